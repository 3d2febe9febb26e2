#include "search/ranking/Counting.h"

#include <optional>

#include "search/DomainStack.h"
#include "search/StateMemo.h"
#include "search/SweepCount.h"

namespace ranking {
namespace {

// Steps of the memoised counting walk before the sweep over the day is
// tried, and the most states the sweep keeps at once (about 100 bytes each).
constexpr std::uint64_t QuickCountSteps = 200'000;
constexpr std::size_t MaxSweepStates = 1'000'000;
// The most the sweep by tables of class sets may keep.
constexpr std::size_t MaxTableBytes = std::size_t{256} << 20;

template <typename N>
class Counter {
 public:
  // Gives up after limit steps (0: no limit).
  Counter(DomainStack& m, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll, std::uint64_t limit)
      : m_(m), weight_(weight), poll_(poll), limit_(limit) {}

  N Run() {
    if (m_.n == 0) return N::Of(1, 1);
    return Count(0);
  }
  bool GaveUp() const { return gaveUp_; }

 private:
  N Count(int k) {
    const auto& weights = weight_[static_cast<std::size_t>(k)];
    const auto choices = m_.Choices(k);
    if (k == m_.n - 1) {
      std::uint64_t n = 0, weighted = 0;
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (m_.Live(k, k, i)) {
          ++n;
          weighted += weights[i];
        }
      return N::Of(n, weighted);
    }
    auto& key = keys_[static_cast<std::size_t>(k)];
    m_.Key(k, key);
    const std::uint64_t hash = StateMemo<N>::Hash(k, key);
    if (const N* known = memo_.Find(k, key, hash)) return *known;
    N total{};
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (!poll_.Continue() || gaveUp_) return total;
      if (limit_ != 0 && ++steps_ > limit_) {
        gaveUp_ = true;
        return total;
      }
      if (!m_.Live(k, k, i) || !m_.Take(k, i)) continue;
      total.AddTimes(Count(k + 1), weights[i]);
    }
    if (!poll_.Stopped() && !gaveUp_) memo_.Add(k, key, hash, total);
    return total;
  }

  DomainStack& m_;
  const std::vector<std::vector<std::uint32_t>>& weight_;
  Poller& poll_;
  std::uint64_t limit_, steps_ = 0;
  bool gaveUp_ = false;
  StateMemo<N> memo_{MaxMemoBytes};
  std::vector<std::vector<DomainWord>> keys_ =
      std::vector<std::vector<DomainWord>>(static_cast<std::size_t>(m_.n));  // per level
};

// Both counts of the table's compatible schedules by the memoised walk,
// each choice weighed by weight[class][choice]; nothing when it gave up
// after limit steps (0: no limit).
std::optional<ScheduleCounts> CountBoth(DomainStack& m, const std::vector<std::vector<std::uint32_t>>& weight,
                                        Poller& poll, std::uint64_t limit) {
  try {
    Counter<Counts64> counter(m, weight, poll, limit);
    const Counts64 c = counter.Run();
    if (counter.GaveUp()) return std::nullopt;
    return c.Exact();
  } catch (const CountOverflow&) {
    Counter<ExactCounts> counter(m, weight, poll, limit);
    const ExactCounts c = counter.Run();
    if (counter.GaveUp()) return std::nullopt;
    return c.Exact();
  }
}

}  // namespace

ScheduleCounts CountEvery(SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll,
                          bool timetablesToo) {
  if (space.Overloaded()) return {};
  DomainStack m(space);
  if (auto quick = CountBoth(m, weight, poll, QuickCountSteps)) return *quick;
  if (poll.Stopped()) return {};
  if (auto swept = TableSweepCount(space, weight, MaxTableBytes, [&poll] { return !poll.Now(); }, timetablesToo)) return *swept;
  if (poll.Stopped()) return {};
  if (auto swept = SweepCount(space, weight, MaxSweepStates, [&poll] { return !poll.Now(); })) return *swept;
  if (poll.Stopped()) return {};
  return CountBoth(m, weight, poll, 0).value_or(ScheduleCounts{});
}

}  // namespace ranking
