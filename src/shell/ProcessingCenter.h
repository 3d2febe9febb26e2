#pragma once
#include "console/Console.h"
#include "shell/ProgramState.h"

void ProcessingCenter(Console& con, ProgramState& st);
