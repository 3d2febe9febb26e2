#pragma once
#include <functional>
#include <memory>

#include "console/Printer.h"

// The printer behind PRN: the user's default print destination. stop is
// asked while the printer waits for the print system; true ends the wait.
std::unique_ptr<Printer> MakeDefaultPrinter(std::function<bool()> stop = {});
