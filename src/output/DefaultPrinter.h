#pragma once
#include <memory>

#include "console/Printer.h"

// The printer behind PRN: the user's default print destination.
std::unique_ptr<Printer> MakeDefaultPrinter();
