#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Printer.h"

// A printer for tests: answers Status() from a queue of status bytes (then
// keeps the last one), records every job, and can be told to fail them.
class FakePrinter : public Printer {
 public:
  explicit FakePrinter(std::deque<std::uint8_t> statuses = {0x90}) : statuses_(std::move(statuses)) {}

  std::uint8_t Status() override {
    if (onStatus) onStatus();
    ++statusCalls;
    const std::uint8_t s = statuses_.front();
    if (statuses_.size() > 1) statuses_.pop_front();
    return s;
  }
  Result<> Print(std::string_view utf8Text) override {
    if (onPrint) onPrint();
    if (!failWith.empty()) return Failure{failWith};
    jobs.emplace_back(utf8Text);
    return {};
  }

  std::string NotReadyReason() const override { return notReadyReason; }

  int statusCalls = 0;
  std::string notReadyReason;
  std::function<void()> onStatus;  // called before each status request
  std::vector<std::string> jobs;
  std::string failWith;
  std::function<void()> onPrint;  // called as a job arrives, to look at the screen then

 private:
  std::deque<std::uint8_t> statuses_;
};
