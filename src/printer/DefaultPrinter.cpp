/*
 * Makes the CUPS printer with its default timeout and the caller's stop check.
 */
#include "printer/DefaultPrinter.h"

#include "printer/CupsPrinter.h"

std::unique_ptr<Printer> MakeDefaultPrinter(std::function<bool()> stop) {
  return std::make_unique<CupsPrinter>(CupsPrinter::DefaultTimeout, std::move(stop));
}
