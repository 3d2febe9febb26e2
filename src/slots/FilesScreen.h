/*
 * Declares FilesMenu, which takes the console and program state by reference.
 */
#pragma once
#include "console/Console.h"
#include "shell/ProgramState.h"

void FilesMenu(Console& con, ProgramState& st);
