/*
 * Defines FilesMenu with an empty body, so it returns at once.
 */
#include "slots/FilesScreen.h"

void FilesMenu(Console&, ProgramState&) {}
