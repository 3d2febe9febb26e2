#pragma once
#include <cstdint>

#include "search/ranking/Ranking.h"

namespace ranking {

inline constexpr std::uint64_t StepsPerPoll = 4096;

// Polls keepGoing every so many steps.
class Poller {
 public:
  explicit Poller(const KeepGoing& keepGoing) : keepGoing_(keepGoing) {}
  bool Continue() {
    if (stopped_) return false;
    if (++steps_ % StepsPerPoll == 0 && keepGoing_ && !keepGoing_()) stopped_ = true;
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }
  // Asks at once (for work that counts its own steps).
  bool Now() {
    if (!stopped_ && keepGoing_ && !keepGoing_()) stopped_ = true;
    return !stopped_;
  }

 private:
  const KeepGoing& keepGoing_;
  std::uint64_t steps_ = 0;
  bool stopped_ = false;
};

}  // namespace ranking
