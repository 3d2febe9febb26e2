#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"

// One print job whose text (UTF-8) is handed over piece by piece as it is
// written, so a long job never has to be held whole. Nothing is printed
// before Finish() succeeds: a job dropped before then (or cancelled) is
// withdrawn.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // A one-line reason when the piece could not be handed over; the job is
  // then withdrawn and takes nothing more.
  virtual Result<> Send(std::string_view utf8) = 0;
  virtual Result<> Finish() = 0;
};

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
  // Opens a job sent in pieces. This one gathers the pieces and prints them
  // with Print() on Finish(), for printers that take a job only whole.
  virtual std::unique_ptr<PrintJob> StartJob();
};

// The job of a printer that takes only whole jobs.
class GatheredJob : public PrintJob {
 public:
  explicit GatheredJob(Printer& printer) : printer_(printer) {}
  Result<> Send(std::string_view utf8) override {
    text_ += utf8;
    return {};
  }
  Result<> Finish() override { return printer_.Print(text_); }

 private:
  Printer& printer_;
  std::string text_;
};

inline std::unique_ptr<PrintJob> Printer::StartJob() { return std::make_unique<GatheredJob>(*this); }

// Stands in when no printer is configured: always reports an I/O error.
class NoPrinter : public Printer {
 public:
  std::uint8_t Status() override { return 0x08; }
  Result<> Print(std::string_view) override { return Failure{"No printer is available."}; }
};
