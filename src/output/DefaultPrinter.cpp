/*
 * Binds the Printer interface to CUPS; the caller owns the result.
 */
#include "output/DefaultPrinter.h"

#include "output/CupsPrinter.h"

std::unique_ptr<Printer> MakeDefaultPrinter() { return std::make_unique<CupsPrinter>(); }
