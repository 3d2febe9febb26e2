#pragma once
#include <cstdint>

#include "search/StopCheck.h"

namespace ranking {

inline constexpr std::uint64_t StepsPerPoll = 4096;

// Polls the stop check every so many steps.
class Poller {
 public:
  explicit Poller(const StopCheck& stop) : stop_(stop) {}
  bool Continue() {
    if (stopped_) return false;
    if (++steps_ % StepsPerPoll == 0 && StopNow(stop_)) stopped_ = true;
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }
  // Asks at once (for work that counts its own steps).
  bool Now() {
    if (!stopped_ && StopNow(stop_)) stopped_ = true;
    return !stopped_;
  }

 private:
  const StopCheck& stop_;
  std::uint64_t steps_ = 0;
  bool stopped_ = false;
};

}  // namespace ranking
