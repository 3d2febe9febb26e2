#include "shell/ProcessingCenter.h"

void ProcessingCenter(Console&, ProgramState&) {}
