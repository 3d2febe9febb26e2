#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/Printer.h"

// PRN on this platform: the user's default CUPS destination, asked afresh at
// every call so that a printer switched on or set as default in the meantime
// is seen. The scheduler is the one libcups is pointed at (CUPS_SERVER,
// client.conf or cupsSetServer).
class CupsPrinter : public Printer {
 public:
  // 0x90 (selected, not busy) when the default destination exists and takes
  // jobs; 0x08 (I/O error) when there is none, the scheduler cannot be
  // reached, or the destination is stopped or rejecting jobs.
  std::uint8_t Status() override;
  // Sends the text as one plain-text job to the default destination.
  bool Print(std::string_view utf8Text, std::string& error) override;
};
