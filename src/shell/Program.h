#pragma once
#include <string>

#include "base/Version.h"
#include "console/Console.h"
#include "screens/ProgramState.h"

void InitProgram(Console& con, ProgramState& st);
void TitleScreen(Console& con, ProgramState& st);
void MainMenu(Console& con, ProgramState& st);
// Leaves key as '0' when the program may end, or sets it to ' ' when the user
// takes the choice back.
void ConfirmQuit(Console& con, ProgramState& st, char& key);
void ExitProgram(Console& con, ProgramState& st);
// The whole run; returns the process exit code.
int RunProgram(Console& con, ProgramState& st);

// The 80-character farewell line.
std::string FarewellLine();
