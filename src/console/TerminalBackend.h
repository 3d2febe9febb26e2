#pragma once
#include <memory>

#include "console/ConsoleBackend.h"

// The real terminal through ncursesw.
std::unique_ptr<ConsoleBackend> MakeTerminalBackend();
