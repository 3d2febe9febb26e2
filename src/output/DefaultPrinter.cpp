#include "output/DefaultPrinter.h"

// Placeholder until printing is built: no printer is ready.
std::unique_ptr<Printer> MakeDefaultPrinter() { return std::make_unique<NoPrinter>(); }
