#include "console/TerminalBackend.h"

std::unique_ptr<ConsoleBackend> MakeTerminalBackend() { return nullptr; }
