#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/Printer.h"

class CupsJob;

// PRN on this platform: the user's default CUPS destination, asked afresh at
// every call so that a printer switched on or set as default in the meantime
// is seen. The scheduler is the one libcups is pointed at (CUPS_SERVER,
// client.conf or cupsSetServer).
//
// Every exchange with the scheduler (connecting, each request, each piece of
// a job) is given up after timeout without an answer, so a scheduler that
// accepts the connection and never answers cannot hold the program; stop,
// when given, is asked every tenth of a second while waiting and ends the
// wait at once when it answers true (a termination request). connectTimeout,
// when given, bounds the connection alone (tests give a scheduler that never
// answers a short timeout, and the connection, which the kernel completes, a
// long one).
class CupsPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds DefaultTimeout{5000};

  explicit CupsPrinter(std::chrono::milliseconds timeout = DefaultTimeout, std::function<bool()> stop = {},
                       std::optional<std::chrono::milliseconds> connectTimeout = {});

  // 0x90 (selected, not busy) when the default destination exists and takes
  // jobs; 0x08 (I/O error) when there is none, the scheduler cannot be
  // reached or does not answer, or the destination is stopped or rejecting
  // jobs. NotReadyReason() then says which.
  std::uint8_t Status() override;
  std::string NotReadyReason() const override { return reason_; }
  // Sends the text as one plain-text job to the default destination.
  Result<> Print(std::string_view utf8Text) override;
  // A plain-text job to the default destination whose text goes to the
  // scheduler as it is sent, in pieces of 64 KiB; a job that cannot be
  // opened gives the reason at every call.
  std::unique_ptr<PrintJob> StartJob() override;

  // Called by libcups while it waits for the scheduler: 1 to wait on, 0 to
  // give up.
  int OnWait();

 private:
  friend class CupsJob;
  void StartWait();

  std::chrono::milliseconds timeout_;
  std::chrono::milliseconds connectTimeout_;
  std::function<bool()> stop_;
  std::chrono::steady_clock::time_point deadline_{};
  bool timedOut_ = false;
  bool stopped_ = false;
  std::string reason_;
};
