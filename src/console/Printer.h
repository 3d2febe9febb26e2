#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

// The printer behind PRN. Status() answers like the printer port's status
// byte: bit 3 (0x08) set means an I/O error, that is, not ready.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::uint8_t Status() = 0;
  // After a Status() that said not ready: one sentence saying why, when the
  // printer can tell ("The print server does not answer."); else empty.
  virtual std::string NotReadyReason() const { return {}; }
  // Prints one job holding the whole text (UTF-8); a one-line reason when
  // it could not.
  virtual Result<> Print(std::string_view utf8Text) = 0;
};

// Stands in when no printer is configured: always reports an I/O error.
class NoPrinter : public Printer {
 public:
  std::uint8_t Status() override { return 0x08; }
  Result<> Print(std::string_view) override { return Failure{"No printer is available."}; }
};
