#include "search/Ranking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_set>
#include <utility>
#include <optional>
#include <tuple>
#include <type_traits>
#include <queue>
#include <random>

#include "model/ClockTime.h"
#include "search/OccupancyGrid.h"
#include "search/Rating.h"
#include "search/ScheduleCounts.h"
#include "search/SearchSpace.h"
#include "search/SweepCount.h"

namespace {

using Word = DomainWord;
constexpr int WordBits = DomainWordBits;
constexpr std::uint64_t StepsPerPoll = 4096;
// Bounds and ratings are computed along different roads; a branch is left
// out only when its bound falls short of the k-th rating by more than the
// rounding either road can make.
constexpr double BoundSlack = 1e-9;
// The counting memo stops growing at about this many bytes; later states
// are counted without it.
constexpr std::size_t MaxMemoBytes = 64u << 20;
// Steps of the memoised counting walk before the sweep over the day is
// tried, and the most states the sweep keeps at once (about 100 bytes each).
constexpr std::uint64_t QuickCountSteps = 200'000;
constexpr std::size_t MaxSweepStates = 1'000'000;
// Branches sampled per level when the order of the bounded walk is chosen,
// and the most bounds that choice may take.
constexpr std::size_t OrderSample = 64;
constexpr std::int64_t OrderBudget = 100'000;
// Random paths down the tree for the estimate of a walk's cost: a quick one,
// and below this many bounds the greedy order is taken as it is; else each
// candidate order is estimated on more paths.
constexpr int QuickPaths = 128;
constexpr double CheapWalk = 1e6;
constexpr int EstimatePaths = 512;
// The most pairs of days whose ratio of minutes the even-spread bound works
// out for one branch, the most promising first.
constexpr std::size_t MaxEvenPairs = 6;
// Steps of the first look at the most promising branches.
constexpr std::int64_t ProbeBudget = 10'000;
// The first look's best schedules improved one section at a time: from how
// many of them, and how many ratings in all.
constexpr std::size_t PolishStarts = 64;
constexpr std::int64_t PolishBudget = 200'000;
// Steps of the plain walk that rates every compatible schedule, tried first:
// on a class set with few schedules it is cheaper than bounding them, and
// it counts them on the way. At least MinRateAllSteps (what the first 1,000
// are given: a set the walk finishes in that many is ranked faster by it
// than by bounds and a count, however few are wanted), and this many per
// schedule wanted.
constexpr std::int64_t MinRateAllSteps = 250'000;
constexpr std::int64_t RateAllStepsPerWanted = 250;
constexpr std::int64_t MaxRateAllSteps = 400'000;
// A subtree of the plain walk without any schedule is remembered when it
// took at least this many steps.
constexpr std::int64_t DeadMemoMinSteps = 32;
// The plain walk keeps up to this many times k candidates before it trims
// them to the best k (the walk has at most MaxRateAllSteps of them).
constexpr std::size_t TrimAt = 4;

constexpr int Days = GridDays;
using DayArray = std::array<int, Days>;

// The choices of every class as the search of "[1]" sees them (SearchSpace:
// sections in list order, then none; choices that fit no schedule already
// removed), and per level k the choices left to every class once classes
// 0..k-1 are chosen. A choice narrows only the later classes it can clash
// with; the others share the domains of the level above.
class ChoiceModel {
 public:
  explicit ChoiceModel(SearchSpace& space) : n(space.ClassCount()), space_(space) {
    const auto un = static_cast<std::size_t>(n);
    domain_.assign((un + 1) * un, nullptr);
    arena_.assign(un, {});
    for (int k = 0; k < n; ++k) {
      At(0, k) = space.Domain(k);
      std::size_t words = 0;
      for (int j : space.LaterNeighbours(k)) words += space.Words(j);
      arena_[static_cast<std::size_t>(k)].assign(words, 0);
    }
  }

  const int n;

  std::span<const Choice> Choices(int k) const { return space_.Choices(k); }
  // Whether two choices can be taken together (SearchSpace::Compatible).
  bool Compatible(int k, std::size_t i, int j, std::size_t b) const { return space_.Compatible(k, i, j, b); }
  bool Live(int level, int k, std::size_t i) const {
    return ((At(level, k)[i / WordBits] >> (i % WordBits)) & 1) != 0;
  }
  // Calls f(i) for each choice i of class k still open at level k, in
  // order, until f returns false; false then. Goes by the set bits, so the
  // choices an earlier one ruled out cost nothing.
  template <typename F>
  bool ForEachLive(int k, F&& f) const {
    const Word* words = At(k, k);
    const std::size_t count = space_.Words(k);
    for (std::size_t w = 0; w < count; ++w)
      for (Word bits = words[w]; bits != 0; bits &= bits - 1)
        if (!f(w * WordBits + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
    return true;
  }
  // Whether an earlier choice has narrowed class k by that level.
  bool Narrowed(int level, int k) const { return At(level, k) != At(0, k); }

  // Level k+1 from level k once choice i of class k is taken (through the
  // search's clash rows when it built them); false when a later class is
  // left without a choice.
  bool Take(int k, std::size_t i) {
    for (int j = k + 1; j < n; ++j) At(k + 1, j) = At(k, j);
    Word* out = arena_[static_cast<std::size_t>(k)].data();
    const auto& later = space_.LaterNeighbours(k);
    for (std::size_t nb = 0; nb < later.size(); ++nb) {
      const int j = later[nb];
      if (!space_.NarrowLater(k, i, nb, At(k, j), out)) return false;
      At(k + 1, j) = out;
      out += space_.Words(j);
    }
    return true;
  }

  // The domains of classes level..n-1 at a level, one after the other.
  void Key(int level, std::vector<Word>& key) const {
    key.clear();
    for (int j = level; j < n; ++j) key.insert(key.end(), At(level, j), At(level, j) + space_.Words(j));
  }

 private:
  const Word*& At(int level, int k) {
    return domain_[static_cast<std::size_t>(level) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)];
  }
  const Word* At(int level, int k) const {
    return domain_[static_cast<std::size_t>(level) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)];
  }

  SearchSpace& space_;
  std::vector<const Word*> domain_;       // per level and class
  std::vector<std::vector<Word>> arena_;  // per level: the words of the classes narrowed there
};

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

// Counts by state (a level and the domains of the classes from it on), the
// states' words in one arena and an open-addressed table of indices, so that
// a lookup allocates nothing. Stops taking states at MaxMemoBytes.
template <typename N>
class CountMemo {
 public:
  const N* Find(int level, const std::vector<Word>& key, std::uint64_t hash) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t s = hash & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      const std::uint32_t e = slots_[s];
      if (e == 0) return nullptr;
      const Stored& st = stored_[e - 1];
      if (st.hash == hash && st.level == level && st.words == key.size() &&
          std::equal(key.begin(), key.end(), words_.begin() + static_cast<std::ptrdiff_t>(st.at)))
        return &st.count;
    }
  }

  void Add(int level, const std::vector<Word>& key, std::uint64_t hash, const N& count) {
    if (bytes_ + key.size() * sizeof(Word) + sizeof(Stored) + 2 * sizeof(std::uint32_t) > MaxMemoBytes) return;
    if (2 * (stored_.size() + 1) > slots_.size()) Grow();
    stored_.push_back({hash, words_.size(), key.size(), level, count});
    words_.insert(words_.end(), key.begin(), key.end());
    bytes_ += key.size() * sizeof(Word) + sizeof(Stored) + 2 * sizeof(std::uint32_t);
    Place(static_cast<std::uint32_t>(stored_.size()));
  }

  static std::uint64_t Hash(int level, const std::vector<Word>& key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(level);
    for (Word w : key) {
      h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xFF51AFD7ED558CCDull;
    }
    return h ^ (h >> 29);
  }

 private:
  struct Stored {
    std::uint64_t hash;
    std::size_t at, words;
    int level;
    N count;
  };
  void Grow() {
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    for (std::uint32_t e = 1; e <= stored_.size(); ++e) Place(e);
  }
  void Place(std::uint32_t e) {
    std::size_t s = stored_[e - 1].hash & (slots_.size() - 1);
    while (slots_[s] != 0) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = e;
  }

  std::vector<Stored> stored_;
  std::vector<Word> words_;
  std::vector<std::uint32_t> slots_;  // 0: empty, else 1 + index into stored_
  std::size_t bytes_ = 0;
};

template <typename N>
class Counter {
 public:
  // Gives up after limit steps (0: no limit).
  Counter(ChoiceModel& m, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll, std::uint64_t limit)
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
    const std::uint64_t hash = CountMemo<N>::Hash(k, key);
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

  ChoiceModel& m_;
  const std::vector<std::vector<std::uint32_t>>& weight_;
  Poller& poll_;
  std::uint64_t limit_, steps_ = 0;
  bool gaveUp_ = false;
  CountMemo<N> memo_;
  std::vector<std::vector<Word>> keys_ = std::vector<std::vector<Word>>(static_cast<std::size_t>(m_.n));  // per level
};

// Both counts of the table's compatible schedules by the memoised walk,
// each choice weighed by weight[class][choice]; nothing when it gave up
// after limit steps (0: no limit).
std::optional<ScheduleCounts> CountBoth(ChoiceModel& m, const std::vector<std::vector<std::uint32_t>>& weight,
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

// Both counts, each way while it stays quick: the memoised walk (quick when
// the schedules are few or the choices left to the later classes repeat),
// then the sweep over the day (quick when the classes are few, however many
// schedules: a large term of 10^13), then the walk to its end (Esc stops it).
ScheduleCounts CountEvery(SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll) {
  ChoiceModel m(space);
  if (auto quick = CountBoth(m, weight, poll, QuickCountSteps)) return *quick;
  if (poll.Stopped()) return {};
  if (auto swept = SweepCount(space, weight, MaxSweepStates, [&poll] { return poll.Now(); })) return *swept;
  if (poll.Stopped()) return {};
  return CountBoth(m, weight, poll, 0).value_or(ScheduleCounts{});
}

std::vector<std::vector<std::uint32_t>> UnitWeights(const SearchSpace& space) {
  std::vector<std::vector<std::uint32_t>> w;
  for (int k = 0; k < space.ClassCount(); ++k) w.emplace_back(space.Choices(k).size(), 1u);
  return w;
}

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// What one choice of a class adds to the numerator and the denominator of a
// ratio the rating takes.
struct RatioTerm {
  int num = 0, den = 0;
};

// The sum over the groups (the terms of one class, group by group up to
// each groupEnd) of each group's least denominator (with Largest: its largest).
template <bool Largest>
long long DenominatorOverGroups(std::span<const RatioTerm> terms, std::span<const std::uint32_t> groupEnd) {
  long long sum = 0;
  std::uint32_t begin = 0;
  for (const std::uint32_t end : groupEnd) {
    if (end > begin) {
      int pick = terms[begin].den;
      for (std::uint32_t i = begin + 1; i < end; ++i)
        pick = Largest ? std::max(pick, terms[i].den) : std::min(pick, terms[i].den);
      sum += pick;
    }
    begin = end;
  }
  return sum;
}

// An upper bound, at most cap, on (num0 + sum of num) / (den0 + sum of den)
// when every group (the terms of one class, group by group up to each
// groupEnd) gives exactly one term; the least denominator must be positive.
// Dinkelbach's iteration: for a trial ratio t, the choice that maximises
// num - t * den gives F(t) >= 0 and the ratio of that choice (at most the
// best, and above t while F(t) > 0); no choice can pass t + F(t) / (least
// denominator), since num - t * den <= F(t) for every choice.
// The first trial ratio is from: any value gives a sound bound; the ratio of
// some choice (or 0 when no numerator is negative) lets the steps climb.
double MaxRatio(int num0, int den0, std::span<const RatioTerm> terms, std::span<const std::uint32_t> groupEnd,
                double cap, double from = 0) {
  const long long least = den0 + DenominatorOverGroups<false>(terms, groupEnd);
  if (least <= 0) return cap;
  double t = from, upper = cap;
  for (int round = 0; round < 8; ++round) {
    long long num = num0, den = den0;
    std::uint32_t begin = 0;
    for (const std::uint32_t end : groupEnd) {
      double best = -std::numeric_limits<double>::infinity();
      RatioTerm pick{};
      for (std::uint32_t i = begin; i < end; ++i) {
        const double v = terms[i].num - t * terms[i].den;
        if (v > best) {
          best = v;
          pick = terms[i];
        }
      }
      num += pick.num;
      den += pick.den;
      begin = end;
    }
    const double f = static_cast<double>(num) - t * static_cast<double>(den);
    upper = std::min(upper, f <= 0 ? t : t + f / static_cast<double>(least));
    const double found = static_cast<double>(num) / static_cast<double>(den);  // den >= least > 0
    if (found <= t || upper - found < 1e-7) break;
    t = found;
  }
  return upper;
}

struct Range {
  double lo = 0, hi = 0;
};

// The best and worst value of a per-day measure of the first start (or the
// last end) when that time may lie anywhere in [a, b].
enum class Shape { Peak, Falling, Rising };
template <typename F>
Range OverInterval(Shape shape, const F& f, int peak, int a, int b) {
  switch (shape) {
    case Shape::Peak: return {std::min(f(a), f(b)), f(std::clamp(peak, a, b))};
    case Shape::Falling: return {f(b), f(a)};
    case Shape::Rising: return {f(a), f(b)};
  }
  return {0, 1};
}

template <RatingTerm T>
using TermOf = std::integral_constant<RatingTerm, T>;

// The values of days that may join an average over days, best first for
// it: the highest when high, else the lowest.
[[gnu::always_inline]] inline void SortBestFirst(std::array<double, GridDays>& extra, int extras, bool high) {
  for (int i = 1; i < extras; ++i)
    for (int j = i; j > 0; --j) {
      auto& x = extra[static_cast<std::size_t>(j - 1)];
      auto& y = extra[static_cast<std::size_t>(j)];
      if (high ? x >= y : x <= y) break;
      std::swap(x, y);
    }
}

// The best an average over days can be (the highest when high, else the
// lowest) when the days that must count add up to sum over count and the
// others (extra, SortBestFirst) may join: they join best first while they
// improve it. Without a day that must count and not high, none joins: a week
// without class days gives 0.
[[gnu::always_inline]] inline double JoinedAverage(double sum, int count, const std::array<double, GridDays>& extra,
                                                   int extras, bool high) {
  double avg = count > 0 ? sum / count : 0;
  for (int i = 0; i < extras; ++i) {
    const double v = extra[static_cast<std::size_t>(i)];
    if (count > 0 && (high ? v <= avg : v >= avg)) break;
    if (count == 0 && !high) break;
    sum += v;
    ++count;
    avg = sum / count;
  }
  return avg;
}

// The largest of a list of values over any range of it, in constant time
// (a sparse table: the largest over every run of 2^j values).
class RangeMax {
 public:
  RangeMax() = default;
  explicit RangeMax(std::vector<double> values) {
    levels_.push_back(std::move(values));
    for (std::size_t width = 1; 2 * width <= levels_[0].size(); width *= 2) {
      const std::vector<double>& below = levels_.back();
      std::vector<double> level(below.size() - width);
      for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::max(below[i], below[i + width]);
      levels_.push_back(std::move(level));
    }
  }
  // The largest value from a to b (both included, clamped to the list).
  double Max(int a, int b) const {
    const int last = static_cast<int>(levels_[0].size()) - 1;
    const auto lo = static_cast<std::size_t>(std::clamp(std::min(a, b), 0, last));
    const auto hi = static_cast<std::size_t>(std::clamp(std::max(a, b), 0, last));
    const auto j = static_cast<std::size_t>(std::bit_width(hi - lo + 1) - 1);
    return std::max(levels_[j][lo], levels_[j][hi + 1 - (std::size_t{1} << j)]);
  }

 private:
  std::vector<std::vector<double>> levels_;
};

// The search space of the table, on the days the preferences consider.
SearchSpace::Status BuildSpace(SearchSpace& space, const ClassTable& table, const Preferences& prefs,
                               const KeepGoing& keepGoing) {
  return space.Build(table, std::min<int>(prefs.LastDay, GridDays - 1),
                     [&keepGoing] { return keepGoing && !keepGoing(); });
}

// The depth-first search for the best k schedules. For a partial schedule
// (classes 0..k-1 chosen) it bounds what the rating of any completion can
// reach, from what the classes still to come can add at most (credits,
// minutes per day, the earliest start and latest end per day, the least
// break cost), and leaves the branch out when the bound stays below the
// k-th rating kept so far: in the table's order of the classes everything in
// it is found later, so even an equal rating would rank behind. A large set
// is walked in another order of the classes (WalkOrder), on a copy of the
// table in that order; there equal ratings rank by their sections in the
// table's order, and a branch whose bound equals the k-th is kept.
class TopSearch {
 public:
  // weight[class][choice]: how many schedules a choice stands for (folded
  // sections), for the count of schedules; none: one each.
  TopSearch(const ClassTable& table, const Preferences& prefs, SearchSpace& space, std::size_t k, Poller& poll,
            RankingWalk walk, const std::vector<std::vector<std::uint32_t>>* weight = nullptr,
            RankingProgress* progress = nullptr)
      : progress_(progress),
        walk_(walk),
        weight_(weight),
        table_(table),
        prefs_(prefs),
        rater_(table, prefs),
        m_(space),
        k_(k),
        poll_(poll),
        preferredStart_(MinuteIndex(prefs.PreferredStart)),
        preferredEnd_(MinuteIndex(prefs.PreferredEnd)),
        leastCount_(std::popcount(static_cast<unsigned>(prefs.LeastHoursDays & DaysUpTo(rater_.LastDay())))) {
    for (const RatingTerm t : TimeTerms) timeTerms_ += rater_.Weights()[static_cast<std::size_t>(t)] != 0 ? 1 : 0;
    if (timeTerms_ >= 2) {
      // The weighted sum of the start terms at every minute of the day, and
      // of the end terms.
      const auto w = [&](RatingTerm t) { return rater_.Weights()[static_cast<std::size_t>(t)]; };
      std::vector<double> starts(GridMinutes), ends(GridMinutes);
      for (int x = 0; x < GridMinutes; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        for (const RatingTerm t : StartTerms)
          starts[ux] += w(t) * TimeTermMeasure(t, x, preferredStart_, preferredEnd_);
        for (const RatingTerm t : EndTerms) ends[ux] += w(t) * TimeTermMeasure(t, x, preferredStart_, preferredEnd_);
      }
      startsAt_ = RangeMax(std::move(starts));
      endsAt_ = RangeMax(std::move(ends));
    }
  }

  std::vector<RankedSchedule> Run() {
    const int n = m_.n;
    if (k_ == 0) return {};
    if (n == 0) return {RankedSchedule{{}, rater_.Rate(ScheduleRecord())}};
    current_.assign(static_cast<std::size_t>(n), NoSection);
    partial_.assign(static_cast<std::size_t>(n) + 1, Partial{});
    order_.assign(static_cast<std::size_t>(n), {});
    if (walk_ == RankingWalk::Fastest && TryRateAll()) return Collect(kept_, keptPool_);
    if (rest_.empty()) BuildRest();
    // A short look at the most promising branches first finds k good
    // schedules: the walk in the order found can then leave out from the
    // start whatever must rate below the k-th of them.
    probeBudget_ = ProbeBudget;
    Probe(0);
    if (probeBudget_ > 0 && walk_ != RankingWalk::Reordered) {
      // The look ended before its budget: it saw every schedule that can be
      // among the first k (what it left out rates below k it rated), so the
      // walk would find nothing more: the best it saw, in found order.
      return BestSeen();
    }
    Polish();
    if (probe_.size() >= k_) floor_ = probe_.top();
    std::vector<int> order = WalkOrder();
    if (poll_.Stopped()) return BestSeen();
    const bool own = std::is_sorted(order.begin(), order.end());
    if (own && walk_ == RankingWalk::Reordered) std::reverse(order.begin(), order.end());
    if (!own || walk_ == RankingWalk::Reordered) return InOrder(order);
    std::fill(current_.begin(), current_.end(), NoSection);
    Descend(0);
    if (poll_.Stopped()) return BestSeen();
    FinishKept();
    return Collect(kept_, keptPool_);
  }
  // The ratings made of the schedules the answer is the best of (those in
  // branches left out are not rated): when stopped, the one count that the
  // progress showed last.
  std::uint64_t Rated() const { return ratings_; }

  // The bounded walk alone, on a table whose classes are those of another
  // in the order given (order[j]: the other table's class at place j), with
  // that table's floor and its count of ratings so far: sections and ties
  // as in the other table.
  std::vector<RankedSchedule> RunReordered(const std::vector<int>& order, double floor, std::uint64_t ratedBefore) {
    const int n = m_.n;
    ratings_ = ratedBefore;
    perm_ = order;
    walkPos_.assign(order.size(), 0);
    for (std::size_t j = 0; j < order.size(); ++j) walkPos_[static_cast<std::size_t>(order[j])] = static_cast<int>(j);
    floor_ = floor;
    current_.assign(static_cast<std::size_t>(n), NoSection);
    partial_.assign(static_cast<std::size_t>(n) + 1, Partial{});
    order_.assign(static_cast<std::size_t>(n), {});
    BuildRest();
    Descend(0);
    if (!poll_.Stopped()) FinishKept();
    return Collect(kept_, keptPool_);
  }
  // Both counts (timetables, and schedules by weight) when the walk rated
  // every compatible schedule and so counted them.
  const std::optional<ScheduleCounts>& Counts() const { return counts_; }

 private:
  // A rated schedule: its rating, its place in the order found, and where
  // its sections lie in a pool of n per schedule.
  struct Entry {
    double rating;
    std::uint64_t seq;
    std::size_t at;
  };
  // Ahead in the ranking: the higher rating, and of equal ones the one the
  // search of "[1]" finds first. A walk in the classes' own order finds them
  // in that order (seq); a walk in another order compares their sections
  // class by class in the table's order (the order of their numbers, "none"
  // the largest).
  bool Better(const Entry& a, const Entry& b) const {
    if (a.rating != b.rating) return a.rating > b.rating;
    if (perm_.empty()) return a.seq < b.seq;
    return EarlierFound(&keptPool_[a.at], &keptPool_[b.at]);
  }
  bool EarlierFound(const std::uint16_t* a, const std::uint16_t* b) const {
    for (const int at : walkPos_) {
      const auto u = static_cast<std::size_t>(at);
      if (a[u] != b[u]) return a[u] < b[u];
    }
    return false;
  }
  auto Ahead() const {
    return [this](const Entry& a, const Entry& b) { return Better(a, b); };
  }

  // What the chosen sections hold, as the rating counts it.
  // The rater's day facts, and the class minutes in all, on the MOST days and
  // on the LEAST days.
  struct Partial : ScheduleRater::DayStats {
    int total = 0, most = 0, least = 0;
  };
  // A choice of a class still to come: its days and minutes, and per day
  // the latest end of a choice of the classes from this level on that ends
  // before it starts (-1: none), and the earliest start of one that starts
  // after it ends (NoneAfter: none).
  static constexpr std::int16_t NoneAfter = std::numeric_limits<std::int16_t>::max();
  struct Option {
    DaySet days = 0;
    std::int16_t start = 0, end = 0;
    int total = 0, most = 0, least = 0;  // its class minutes: all, on the MOST days, on the LEAST days
    double breakCost = 0;
    int klass = 0;
    std::uint32_t choice = 0;  // its class and its index there
    std::array<std::int16_t, Days> prevEnd{}, nextStart{};
  };
  // What the classes from k on can add at most (or at least).
  struct Rest {
    int minCredits = 0, maxCredits = 0;
    double minBreak = 0, maxBreak = 0;
    DayArray addBusy{};  // most minutes they can add on each day
    DayArray shortest{};  // per day they reach, the fewest minutes of a section of theirs there
    DayArray minStart{}, maxStart{}, minEnd{}, maxEnd{};
    DaySet reach = 0;  // days on which some section of theirs meets
    int addTotal = 0, addMost = 0, addLeast = 0;
    int minTotal = 0;  // the fewest class minutes they add
    // The latest of the earliest ends of the classes that must meet on a
    // day that counts: some day ends at it or later (-1: none).
    int mandatoryEnd = -1;
    // Class by class (each up to its groupEnd), every choice of the classes
    // from k on, for the bounds that weigh each class's days and times
    // together; empty when the class set is too large to keep them.
    std::vector<Option> options;
    std::vector<std::uint32_t> groupEnd;
    int level = 0;
    // Per day, the most idle time one choice is counted with on a day no
    // earlier class uses (the first class of such a day has none before it).
    DayArray newDayGap{};
  };
  // At most this many options are kept over all levels (the deepest levels
  // first); levels without them are bounded without.
  static constexpr std::size_t MaxOptions = std::size_t{1} << 18;

  void BuildRest() {
    const int n = m_.n;
    rest_.assign(static_cast<std::size_t>(n) + 1, Rest{});
    jointUse_.assign(static_cast<std::size_t>(n) + 1, BoundUse{});
    timesUse_.assign(static_cast<std::size_t>(n) + 1, BoundUse{});
    Rest r = NoRest();
    rest_[static_cast<std::size_t>(n)] = r;
    for (int k = n - 1; k >= 0; --k) {
      AddToRest(r, k);
      rest_[static_cast<std::size_t>(k)] = r;
    }
    BuildOptions();
  }

  // An empty Rest: nothing to add.
  static Rest NoRest() {
    Rest r;
    r.minStart.fill(std::numeric_limits<int>::max());
    r.minEnd.fill(std::numeric_limits<int>::max());
    r.shortest.fill(std::numeric_limits<int>::max());
    r.maxStart.fill(std::numeric_limits<int>::min());
    r.maxEnd.fill(std::numeric_limits<int>::min());
    return r;
  }

  // What the classes of two Rests add together.
  static void Merge(Rest& r, const Rest& o) {
    r.minCredits += o.minCredits;
    r.maxCredits += o.maxCredits;
    r.minBreak += o.minBreak;
    r.maxBreak += o.maxBreak;
    for (std::size_t d = 0; d < Days; ++d) {
      r.addBusy[d] += o.addBusy[d];
      r.shortest[d] = std::min(r.shortest[d], o.shortest[d]);
      r.minStart[d] = std::min(r.minStart[d], o.minStart[d]);
      r.maxStart[d] = std::max(r.maxStart[d], o.maxStart[d]);
      r.minEnd[d] = std::min(r.minEnd[d], o.minEnd[d]);
      r.maxEnd[d] = std::max(r.maxEnd[d], o.maxEnd[d]);
    }
    r.reach = static_cast<DaySet>(r.reach | o.reach);
    r.addTotal += o.addTotal;
    r.minTotal += o.minTotal;
    r.addMost += o.addMost;
    r.addLeast += o.addLeast;
    r.mandatoryEnd = std::max(r.mandatoryEnd, o.mandatoryEnd);
  }

  // What class k adds to the classes still to come, its choices open at the
  // start.
  void AddToRest(Rest& r, int k) const {
    const DaySet mostDays = prefs_.MostHoursDays & DaysUpTo(rater_.LastDay());
    const DaySet leastDays = prefs_.LeastHoursDays & DaysUpTo(rater_.LastDay());
    const int credits = table_.Class(k + 1).Credits;
    int minC = std::numeric_limits<int>::max(), maxC = std::numeric_limits<int>::min();
    double minB = std::numeric_limits<double>::max(), maxB = 0;
    DayArray add{};
    int addTotal = 0, addMost = 0, addLeast = 0;
    int fewest = std::numeric_limits<int>::max();
    int earliestEnd = std::numeric_limits<int>::max();
    const auto choices = m_.Choices(k);
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (!m_.Live(0, k, i)) continue;
      const Choice& c = choices[i];
      const int end = c.Section == NoSection ? -1 : rater_.Facts(static_cast<std::size_t>(k), c.Section).meeting.end;
      const bool meets = c.Section != NoSection && rater_.Facts(static_cast<std::size_t>(k), c.Section).days != 0;
      earliestEnd = std::min(earliestEnd, meets ? end : -1);
      if (c.Section == NoSection) {
        fewest = 0;
        minC = std::min(minC, 0);
        maxC = std::max(maxC, 0);
        minB = std::min(minB, 0.0);
        continue;
      }
      minC = std::min(minC, credits);
      maxC = std::max(maxC, credits);
      const auto& f = rater_.Facts(static_cast<std::size_t>(k), c.Section);
      minB = std::min(minB, f.breakCost);
      maxB = std::max(maxB, f.breakCost);
      const int len = f.meeting.end - f.meeting.start;
      int total = 0, most = 0, least = 0;
      for (int d = 0; d < Days; ++d) {
        if (!(f.days & (1u << d))) continue;
        const auto ud = static_cast<std::size_t>(d);
        add[ud] = std::max(add[ud], len);
        r.shortest[ud] = std::min(r.shortest[ud], len);
        total += len;
        if (mostDays & (1u << d)) most += len;
        if (leastDays & (1u << d)) least += len;
        r.reach = static_cast<DaySet>(r.reach | (1u << d));
        r.minStart[ud] = std::min<int>(r.minStart[ud], f.meeting.start);
        r.maxStart[ud] = std::max<int>(r.maxStart[ud], f.meeting.start);
        r.minEnd[ud] = std::min<int>(r.minEnd[ud], f.meeting.end);
        r.maxEnd[ud] = std::max<int>(r.maxEnd[ud], f.meeting.end);
      }
      addTotal = std::max(addTotal, total);
      fewest = std::min(fewest, total);
      addMost = std::max(addMost, most);
      addLeast = std::max(addLeast, least);
    }
    // A class without a choice left has no schedule at all: nothing to add.
    if (minC > maxC) {
      minC = maxC = 0;
      minB = 0;
    }
    r.minCredits += minC;
    r.maxCredits += maxC;
    r.minBreak += minB;
    r.maxBreak += maxB;
    for (std::size_t d = 0; d < Days; ++d) r.addBusy[d] += add[d];
    r.addTotal += addTotal;
    r.minTotal += fewest == std::numeric_limits<int>::max() ? 0 : fewest;
    r.addMost += addMost;
    r.addLeast += addLeast;
    r.mandatoryEnd = std::max(r.mandatoryEnd, earliestEnd == std::numeric_limits<int>::max() ? -1 : earliestEnd);
  }

  // The options of every level, from the deepest up, while they fit.
  void BuildOptions() {
    const int n = m_.n;
    const DaySet mostDays = prefs_.MostHoursDays & DaysUpTo(rater_.LastDay());
    const DaySet leastDays = prefs_.LeastHoursDays & DaysUpTo(rater_.LastDay());
    std::vector<std::vector<Option>> classes;  // of classes k..n-1, the last first
    std::size_t kept = 0, count = 0;
    for (int k = n - 1; k >= 0; --k) {
      std::vector<Option> mine;
      const auto choices = m_.Choices(k);
      for (std::size_t i = 0; i < choices.size(); ++i) {
        if (!m_.Live(0, k, i)) continue;
        Option o;
        o.klass = k;
        o.choice = static_cast<std::uint32_t>(i);
        if (choices[i].Section != NoSection) {
          const auto& f = rater_.Facts(static_cast<std::size_t>(k), choices[i].Section);
          o.days = f.days;
          o.start = f.meeting.start;
          o.end = f.meeting.end;
          const int len = o.end - o.start;
          o.total = len * std::popcount(static_cast<unsigned>(o.days));
          o.most = len * std::popcount(static_cast<unsigned>(o.days & mostDays));
          o.least = len * std::popcount(static_cast<unsigned>(o.days & leastDays));
          o.breakCost = f.breakCost;
        }
        mine.push_back(o);
      }
      count += mine.size();
      classes.push_back(std::move(mine));
      if (kept + count > MaxOptions) return;
      kept += count;
      std::array<std::vector<std::int16_t>, Days> ends, starts;
      for (const auto& c : classes)
        for (const Option& o : c)
          for (int d = 0; d < Days; ++d)
            if (o.days & (1u << d)) {
              ends[static_cast<std::size_t>(d)].push_back(o.end);
              starts[static_cast<std::size_t>(d)].push_back(o.start);
            }
      for (int d = 0; d < Days; ++d) {
        std::sort(ends[static_cast<std::size_t>(d)].begin(), ends[static_cast<std::size_t>(d)].end());
        std::sort(starts[static_cast<std::size_t>(d)].begin(), starts[static_cast<std::size_t>(d)].end());
      }
      Rest& r = rest_[static_cast<std::size_t>(k)];
      r.level = k;
      r.options.reserve(count);
      for (auto c = classes.rbegin(); c != classes.rend(); ++c) {
        for (Option o : *c) {
          for (int d = 0; d < Days; ++d) {
            const auto ud = static_cast<std::size_t>(d);
            o.prevEnd[ud] = -1;
            o.nextStart[ud] = NoneAfter;
            if (!(o.days & (1u << d))) continue;
            const auto before = std::lower_bound(ends[ud].begin(), ends[ud].end(), o.start);
            if (before != ends[ud].begin()) o.prevEnd[ud] = *(before - 1);
            const auto after = std::upper_bound(starts[ud].begin(), starts[ud].end(), o.end);
            if (after != starts[ud].end()) o.nextStart[ud] = *after;
            if (o.prevEnd[ud] >= 0) r.newDayGap[ud] = std::max(r.newDayGap[ud], o.start - o.prevEnd[ud]);
          }
          r.options.push_back(o);
        }
        r.groupEnd.push_back(static_cast<std::uint32_t>(r.options.size()));
      }
    }
  }

  void Take(const Partial& from, Partial& to, int k, const Choice& c) const {
    to = from;
    if (c.Section == NoSection) return;
    rater_.AddSection(to, static_cast<std::size_t>(k), c.Section);
    // The section's days are the considered ones only.
    const auto& f = rater_.Facts(static_cast<std::size_t>(k), c.Section);
    const int len = f.meeting.end - f.meeting.start;
    for (unsigned days = f.days; days != 0; days &= days - 1) {
      const unsigned day = 1u << std::countr_zero(days);
      to.total += len;
      if (prefs_.MostHoursDays & day) to.most += len;
      if (prefs_.LeastHoursDays & day) to.least += len;
    }
  }

  // Contribution of weight w when the measure lies in r.
  static double Best(double w, Range r) { return w > 0 ? w * r.hi : w < 0 ? w * r.lo : 0; }

  // The compactness of any completion of p is at most its class minutes over
  // a lower bound of its span, summed class by class over the choices each
  // class can take (MaxRatio): what a choice adds to the class minutes is
  // exact, and its idle time is counted from below. On a day of p, a choice
  // inside p's span fills idle time with its minutes; one after p's last
  // end (before p's first start) leaves idle at least the minutes from the
  // latest end of p or of any choice still to come before it (up to the
  // earliest start after it), and those stretches of different choices do
  // not overlap. On a day p does not use, each choice but the first of the
  // day leaves idle at least the minutes since the latest end of a choice
  // before it; the first is counted the same and taken off again by the
  // day's newDayGap (the most any choice is counted there). Fills terms, one
  // per option still open (live_), and gives the denominator's start.
  int CompactTerms(const Partial& p, const Rest& r, DaySet used, int span, std::vector<RatioTerm>& terms) const {
    terms.resize(live_.size());
    int den0 = span;
    for (int d = 0; d <= rater_.LastDay(); ++d)
      if (!(used & (1u << d))) den0 -= r.newDayGap[static_cast<std::size_t>(d)];
    RatioTerm* out = terms.data();
    for (const std::uint32_t index : live_) {
      const Option& o = r.options[index];
      const int len = o.end - o.start;
      int num = 0, idle = 0;
      for (unsigned days = o.days; days != 0; days &= days - 1) {
        const int d = std::countr_zero(days);
        const auto ud = static_cast<std::size_t>(d);
        num += len;
        if (!(used & (1u << d))) {
          if (o.prevEnd[ud] >= 0) idle += o.start - o.prevEnd[ud];
        } else if (o.start > p.last[ud]) {
          idle += o.start - std::max<int>(p.last[ud], o.prevEnd[ud]);
        } else if (o.end < p.first[ud]) {
          idle += std::min<int>(p.first[ud], o.nextStart[ud]) - o.end;
        } else {
          idle -= len;
        }
      }
      *out++ = {num, num + idle};
    }
    return den0;
  }

  // The compactness of any completion of p is at least its class minutes
  // over an upper bound of its span, summed class by class: on a day of p a
  // choice stretches the span by at most what it lies outside it (what the
  // choices together stretch it is at most the sum), and on a day p does not
  // use the span is at most the sum over its choices of their end less the
  // earliest start still to come that day. Fills terms with the minutes and
  // the stretch of every option still open, and gives the span of p.
  int CompactLowTerms(const Partial& p, const Rest& r, DaySet used, int span, std::vector<RatioTerm>& terms) const {
    terms.resize(live_.size());
    RatioTerm* out = terms.data();
    for (const std::uint32_t index : live_) {
      const Option& o = r.options[index];
      const int len = o.end - o.start;
      int num = 0, stretch = 0;
      for (unsigned days = o.days; days != 0; days &= days - 1) {
        const int d = std::countr_zero(days);
        const auto ud = static_cast<std::size_t>(d);
        num += len;
        if (used & (1u << d)) {
          stretch += std::max(0, o.end - p.last[ud]) + std::max(0, p.first[ud] - o.start);
        } else {
          stretch += o.end - std::min<int>(o.start, r.minStart[ud]);
        }
      }
      *out++ = {num, stretch};
    }
    return span;
  }

  // The least rating a branch must be able to reach to be kept.
  double Cut() const {
    double cut = std::max(floor_, bar_);
    if (probe_.size() >= k_) cut = std::max(cut, probe_.top());
    return cut;
  }

  // The most the rating of any completion of p by the classes from k on can
  // reach; quick: from the terms bounded one by one only, none weighed
  // together.
  double Bound(const Partial& p, const Rest& r, bool quick = false) const {
    const auto& w = rater_.Weights();
    auto W = [&](RatingTerm t) { return w[static_cast<std::size_t>(t)]; };
    double bound = 0;

    const int optimum = prefs_.OptimumCredits;
    const int cMin = p.credits + r.minCredits, cMax = p.credits + r.maxCredits;
    bound += Best(W(RatingTerm::ExactCredits),
                  {cMin == optimum && cMax == optimum ? 1.0 : 0.0, cMin <= optimum && optimum <= cMax ? 1.0 : 0.0});
    bound += Best(W(RatingTerm::FewerCredits), {Clamp01((optimum - cMax) / RatingCreditScale),
                                                Clamp01((optimum - cMin) / RatingCreditScale)});
    bound += Best(W(RatingTerm::MoreCredits), {Clamp01((cMin - optimum) / RatingCreditScale),
                                               Clamp01((cMax - optimum) / RatingCreditScale)});
    bound += Best(W(RatingTerm::WantedBreaks), {p.breakCost + r.minBreak, p.breakCost + r.maxBreak});

    const DaySet considered = DaysUpTo(rater_.LastDay());
    const DaySet used = p.used & considered;
    int span = 0, busy = 0, maxBusy = 0, usedDays = 0, add = 0, gapFill = 0;
    int fillable = std::numeric_limits<int>::max();
    // Per day that has classes or can still get some: whether p uses it, and
    // the earliest and latest its first start and its last end can still be.
    struct DayWindow {
      bool open, used;
      int startLo, startHi, endLo, endHi;
    };
    std::array<DayWindow, Days> window;
    for (int d = 0; d <= rater_.LastDay(); ++d) {
      const auto ud = static_cast<std::size_t>(d);
      add += r.addBusy[ud];
      const bool isUsed = (used & (1u << d)) != 0, reachable = (r.reach & (1u << d)) != 0;
      if (isUsed && reachable) {
        window[ud] = {true, true, std::min<int>(p.first[ud], r.minStart[ud]), p.first[ud], p.last[ud],
                      std::max<int>(p.last[ud], r.maxEnd[ud])};
      } else if (isUsed) {
        window[ud] = {true, true, p.first[ud], p.first[ud], p.last[ud], p.last[ud]};
      } else if (reachable) {
        window[ud] = {true, false, r.minStart[ud], r.maxStart[ud], r.minEnd[ud], r.maxEnd[ud]};
      } else {
        window[ud].open = false;
      }
      if (!isUsed) continue;
      ++usedDays;
      span += p.last[ud] - p.first[ud];
      busy += p.busy[ud];
      maxBusy = std::max(maxBusy, p.busy[ud]);
      fillable = std::min(fillable, p.busy[ud] + r.addBusy[ud]);
      // Idle time of the day is filled only by what still meets between its
      // first start and its last end.
      if (r.reach & (1u << d)) {
        const int within = std::min<int>(p.last[ud], r.maxEnd[ud]) - std::max<int>(p.first[ud], r.minStart[ud]);
        gapFill += std::max(0, std::min({p.last[ud] - p.first[ud] - p.busy[ud], r.addBusy[ud], within}));
      }
    }
    // No class adds more than its largest choice, whatever the days.
    add = std::min(add, r.addTotal);
    const std::span<const DayWindow> windows(window.data(), static_cast<std::size_t>(rater_.LastDay()) + 1);
    double compactHi = 0, compactLo = 0, evenHi = 0;
    // Compact: idle time can only be filled by what is still to come, and
    // time added outside the spans of p adds at least as much span.
    {
      double hi = 1;
      if (span > 0) {
        const int fill = std::min(gapFill, add);
        hi = std::min(1.0, static_cast<double>(busy + add) / (span + add - fill));
      }
      // At least the fewest class minutes over the widest the days can
      // become (a week of no class day at all is 0).
      if (W(RatingTerm::Compact) < 0 && usedDays > 0) {
        int widest = 0;
        for (const DayWindow& day : windows)
          if (day.open) widest += day.endHi - day.startLo;
        compactLo = widest > 0 ? std::min(1.0, static_cast<double>(busy + r.minTotal) / widest) : 1.0;
      }
      bound += Best(W(RatingTerm::Compact), {compactLo, hi});
      compactHi = hi;
    }
    // Even spread: the lightest day of p can grow by what can still be added
    // on it, the heaviest cannot shrink.
    {
      double hi = 1;
      if (usedDays >= 2 && maxBusy > 0) {
        hi = std::min(1.0, static_cast<double>(fillable) / maxBusy);
      }
      // At least the least any class day can hold (a day of p its minutes
      // now, a day that joins its shortest section) over the most any day
      // can reach.
      double lo = 0;
      if (W(RatingTerm::EvenSpread) < 0 && usedDays >= 2) {
        int lightest = std::numeric_limits<int>::max(), heaviest = 0;
        for (int d = 0; d <= rater_.LastDay(); ++d) {
          const auto ud = static_cast<std::size_t>(d);
          if (used & (1u << d)) {
            lightest = std::min(lightest, p.busy[ud]);
            heaviest = std::max(heaviest, p.busy[ud] + r.addBusy[ud]);
          } else if (r.reach & (1u << d)) {
            // A day that joins holds at least its shortest section.
            lightest = std::min(lightest, r.shortest[ud]);
            heaviest = std::max(heaviest, r.addBusy[ud]);
          }
        }
        if (heaviest > 0) lo = std::min(1.0, static_cast<double>(lightest) / heaviest);
      }
      bound += Best(W(RatingTerm::EvenSpread), {lo, hi});
      evenHi = hi;
    }
    auto share = [](int part, int whole, int addPart, int addWhole) -> Range {
      if (whole == 0) return {0, addPart > 0 ? 1.0 : 0.0};
      return {static_cast<double>(part) / (whole + addWhole), static_cast<double>(part + addPart) / (whole + addPart)};
    };
    const Range mostShare = share(p.most, p.total, r.addMost, r.addTotal);
    bound += Best(W(RatingTerm::MostHoursDays), mostShare);
    const int leastCount = leastCount_;
    const double stretch = leastCount > 0 ? static_cast<double>(rater_.LastDay() + 1) / leastCount : 1;
    auto stretched = [&](double x) { return stretch * x / (1 + (stretch - 1) * x); };
    const Range leastShare = share(p.least, p.total, r.addLeast, r.addTotal);
    if (leastCount > 0)
      bound += Best(W(RatingTerm::LeastHoursDays), {stretched(leastShare.lo), stretched(leastShare.hi)});

    const int ps = preferredStart_, pe = preferredEnd_;
    // An average over the days with classes: the days of p stay (each at
    // best as good as it can still become), and of the days p does not use
    // yet the best ones join as long as they raise the average.
    // The term comes as a type, so that its measure is worked out inline.
    auto averaged = [&](auto term, Shape shape) {
      constexpr RatingTerm t = decltype(term)::value;
      const double weight = W(t);
      if (weight == 0) return 0.0;
      const bool high = weight > 0;
      constexpr bool ofStart = std::find(StartTerms.begin(), StartTerms.end(), t) != StartTerms.end();
      const int peak = ofStart ? ps : pe;
      const auto f = [ps, pe](int x) { return TimeTermMeasure(t, x, ps, pe); };
      double sum = 0;
      int count = 0;
      std::array<double, Days> extra{};
      int extras = 0;
      double minUsed = std::numeric_limits<double>::max();
      for (const DayWindow& day : windows) {
        if (!day.open) continue;
        const Range range = ofStart ? OverInterval(shape, f, peak, day.startLo, day.startHi)
                                    : OverInterval(shape, f, peak, day.endLo, day.endHi);
        const double v = high ? range.hi : range.lo;
        if (day.used) {
          sum += v;
          ++count;
          minUsed = std::min(minUsed, v);
        } else {
          extra[static_cast<std::size_t>(extras++)] = v;
        }
      }
      SortBestFirst(extra, extras, high);
      const auto greedy = [&](double s0, int c0) { return JoinedAverage(s0, c0, extra, extras, high); };
      double avg = greedy(sum, count);
      // A class still to come that must meet ends some day at
      // mandatoryEnd or later: that day is worth at most g.
      if (!ofStart && high && r.mandatoryEnd >= 0) {
        const double g = OverInterval(shape, f, peak, r.mandatoryEnd, 24 * 60).hi;
        if (count == 0 || minUsed > g) {
          double best = extras > 0 || count == 0 ? greedy(sum + g, count + 1) : -1;
          if (count > 0) best = std::max(best, greedy(sum - minUsed + g, count));
          avg = std::min(avg, best);
        }
      }
      return weight * avg;
    };
    double times = averaged(TermOf<RatingTerm::StartAt>{}, Shape::Peak);
    times += averaged(TermOf<RatingTerm::StartBefore>{}, Shape::Falling);
    times += averaged(TermOf<RatingTerm::StartAfter>{}, Shape::Rising);
    times += averaged(TermOf<RatingTerm::EndAt>{}, Shape::Peak);
    times += averaged(TermOf<RatingTerm::EndBefore>{}, Shape::Falling);
    times += averaged(TermOf<RatingTerm::EndAfter>{}, Shape::Rising);
    times += averaged(TermOf<RatingTerm::EndAsSoonAsPossible>{}, Shape::Falling);
    // The start and end terms are averages over the same days: weighed
    // together, each day is worth the best of their weighted sum at one first
    // start and one last end, and one set of days joins. Worked out only for
    // a branch the separate bounds keep, and where it seldom cuts one only
    // now and then.
    const double cut = Cut();
    BoundUse& timesUse = timesUse_[static_cast<std::size_t>(r.level)];
    if (!quick && timeTerms_ >= 2 && bound + times + BoundSlack >= cut && timesUse.Worth()) {
      double sum = 0;
      int count = 0;
      std::array<double, Days> extra{};
      int extras = 0;
      for (const DayWindow& day : windows) {
        if (!day.open) continue;
        const double v = startsAt_.Max(day.startLo, day.startHi) + endsAt_.Max(day.endLo, day.endHi);
        if (day.used) {
          sum += v;
          ++count;
        } else {
          extra[static_cast<std::size_t>(extras++)] = v;
        }
      }
      SortBestFirst(extra, extras, true);
      // A week of no class day at all is worth 0.
      double avg = JoinedAverage(sum, count, extra, extras, true);
      if (used == 0) avg = std::max(avg, 0.0);
      timesUse.Count(bound + avg + BoundSlack < cut);
      times = std::min(times, avg);
    }
    bound += times;
    // The bound that weighs each class's choices together costs more: only
    // for a branch the sum above would keep.
    if (quick || r.options.empty() || cut == -std::numeric_limits<double>::infinity() || bound + BoundSlack < cut)
      return bound;
    // Where it seldom cuts a branch (shallow levels, many options), it is
    // tried only now and then.
    BoundUse& use = jointUse_[static_cast<std::size_t>(r.level)];
    if (!use.Worth()) return bound;
    const double joint = Joint(p, r, bound, cut,
                               JointInput{used, busy, span, usedDays, maxBusy, compactHi, compactLo, evenHi, mostShare,
                                          leastShare, stretch});
    use.Count(joint + BoundSlack < cut);
    return std::min(bound, joint);
  }

  struct JointInput {
    DaySet used;
    int busy, span, usedDays, maxBusy;
    double compactHi, compactLo, evenHi;
    Range mostShare, leastShare;
    double stretch;
  };

  // The terms that add up over the classes still to come, weighed together:
  // each is bounded by a sum over the classes of what one choice of the
  // class adds, so a class adds to all of them through the same choice
  // (the bound is the best choice of each class). A ratio N/D (the measure,
  // or a bound of it) whose best over the completions is at most L has
  // N - L*D <= 0 for every completion, so N/D <= L + (N - L*D)/Dmax with
  // Dmax the largest D; N and D add up over the classes. The share on the
  // LEAST days is bounded from below the same way (N - l*D >= 0 for its
  // least l), and its stretch, concave, lies above its chord. The other
  // terms keep their separate bounds.
  double Joint(const Partial& p, const Rest& r, double bound, double cut, const JointInput& in) const {
    const auto& w = rater_.Weights();
    auto W = [&](RatingTerm t) { return w[static_cast<std::size_t>(t)]; };
    // The options still open on this path (the domains of the level), class
    // by class.
    live_.clear();
    liveEnd_.clear();
    {
      std::uint32_t begin = 0;
      for (const std::uint32_t end : r.groupEnd) {
        const std::size_t before = live_.size();
        const bool narrowed = end > begin && m_.Narrowed(r.level, r.options[begin].klass);
        for (std::uint32_t i = begin; i < end; ++i)
          if (!narrowed || m_.Live(r.level, r.options[i].klass, r.options[i].choice)) live_.push_back(i);
        if (live_.size() > before) liveEnd_.push_back(static_cast<std::uint32_t>(live_.size()));
        begin = end;
      }
    }
    const std::span<const std::uint32_t> groupEnd = liveEnd_;
    bool withEven = false, withMost = false, withLeast = false;
    double total = bound;
    // Even spread: the lightest day's final minutes over the heaviest's are
    // at most those of any day a of p over those of any other day b, and
    // the most that ratio can reach, each class adding its minutes on a and
    // on b through the same choice, is worked out (MaxRatio) for the pairs
    // most likely to give the least; the least found is L.
    int heavy = -1, light = -1;
    double eL = 0, eDmax = 0;
    if (W(RatingTerm::EvenSpread) > 0 && in.usedDays >= 2 && in.maxBusy > 0) {
      struct Pair {
        double cheap;
        int a, b;
      };
      std::array<Pair, Days * Days> pairs{};
      std::size_t count = 0;
      for (int a = 0; a <= rater_.LastDay(); ++a) {
        if (!(in.used & (1u << a))) continue;
        for (int b = 0; b <= rater_.LastDay(); ++b) {
          if (b == a || !(in.used & (1u << b)) || p.busy[static_cast<std::size_t>(b)] <= 0) continue;
          const double cheap = static_cast<double>(p.busy[static_cast<std::size_t>(a)] + r.addBusy[static_cast<std::size_t>(a)]) /
                               p.busy[static_cast<std::size_t>(b)];
          pairs[count++] = {cheap, a, b};
        }
      }
      std::sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(count),
                [](const Pair& x, const Pair& y) { return x.cheap < y.cheap; });
      std::vector<RatioTerm>& onDays = evenScratch_;
      double least = std::numeric_limits<double>::infinity();
      for (std::size_t i = 0; i < count && i < MaxEvenPairs; ++i) {
        const Pair& pair = pairs[i];
        if (pair.cheap >= least) break;
        onDays.resize(live_.size());
        for (std::size_t j = 0; j < live_.size(); ++j) {
          const Option& o = r.options[live_[j]];
          const int len = o.end - o.start;
          onDays[j] = {(o.days >> pair.a) & 1u ? len : 0, (o.days >> pair.b) & 1u ? len : 0};
        }
        const double ratio = MaxRatio(p.busy[static_cast<std::size_t>(pair.a)], p.busy[static_cast<std::size_t>(pair.b)],
                                      onDays, groupEnd, pair.cheap);
        if (ratio < least) {
          least = ratio;
          light = pair.a;
          heavy = pair.b;
          eDmax = p.busy[static_cast<std::size_t>(pair.b)] +
                  static_cast<double>(DenominatorOverGroups<true>(onDays, groupEnd));
        }
      }
      // Only below 1: past it (the pair can come out even or the other way
      // round) a linear bound of min(1, N/D) can pass 1 and loosen the rest.
      if (heavy >= 0 && least <= 1) {
        withEven = true;
        eL = least;
        total -= W(RatingTerm::EvenSpread) * in.evenHi;
        total += W(RatingTerm::EvenSpread) *
                 (eL + (p.busy[static_cast<std::size_t>(light)] - eL * p.busy[static_cast<std::size_t>(heavy)]) / eDmax);
      }
    }
    // Shares of the MOST and the LEAST days: N = their minutes, D = all.
    const double tDmax = static_cast<double>(p.total) + r.addTotal;
    const double mL = in.mostShare.hi;
    if (W(RatingTerm::MostHoursDays) > 0 && p.total > 0) {
      withMost = true;
      total -= W(RatingTerm::MostHoursDays) * mL;
      total += W(RatingTerm::MostHoursDays) * (mL + (p.most - mL * p.total) / tDmax);
    }
    const double lL = in.leastShare.lo;
    const auto g = [&](double x) { return in.stretch * x / (1 + (in.stretch - 1) * x); };
    double chord = 0;
    if (W(RatingTerm::LeastHoursDays) < 0 && leastCount_ > 0 && p.total > 0) {
      withLeast = true;
      const double hi = in.leastShare.hi;
      chord = hi > lL ? (g(hi) - g(lL)) / (hi - lL) : 0;
      total -= W(RatingTerm::LeastHoursDays) * g(lL);
      total += W(RatingTerm::LeastHoursDays) * (g(lL) + chord * (p.least - lL * p.total) / tDmax);
    }
    const bool withBreaks = W(RatingTerm::WantedBreaks) != 0;
    if (withBreaks) {
      total -= Best(W(RatingTerm::WantedBreaks), {p.breakCost + r.minBreak, p.breakCost + r.maxBreak});
      total += W(RatingTerm::WantedBreaks) * p.breakCost;
    }
    const bool compactCounts = W(RatingTerm::Compact) > 0 && in.span > 0;
    const bool compactCosts = W(RatingTerm::Compact) < 0 && in.usedDays > 0 && in.compactLo < 1;
    if (!compactCounts && !compactCosts && !withEven && !withMost && !withLeast && !withBreaks) return bound;
    const double ew = withEven ? W(RatingTerm::EvenSpread) / eDmax : 0;
    const double mw = withMost ? W(RatingTerm::MostHoursDays) / tDmax : 0;
    const double lw = withLeast ? W(RatingTerm::LeastHoursDays) * chord / tDmax : 0;
    const double bw = withBreaks ? W(RatingTerm::WantedBreaks) : 0;
    std::vector<RatioTerm>& compact = scratch_;
    double cL = 0, cw = 0;
    // The sum over the classes of their best choice.
    const auto sumBest = [&](bool withCompact) {
      double sum = 0;
      std::uint32_t begin = 0;
      for (const std::uint32_t end : groupEnd) {
        double best = -std::numeric_limits<double>::infinity();
        for (std::uint32_t i = begin; i < end; ++i) {
          const Option& o = r.options[live_[i]];
          const int len = o.end - o.start;
          double v = bw * o.breakCost + mw * (o.most - mL * o.total) + lw * (o.least - lL * o.total);
          if (withCompact) v += cw * (compact[i].num - cL * compact[i].den);
          if (withEven)
            v += ew * (((o.days >> light) & 1 ? len : 0) - eL * ((o.days >> heavy) & 1 ? len : 0));
          best = std::max(best, v);
        }
        if (end > begin) sum += best;
        begin = end;
      }
      return sum;
    };
    // First without compactness, the costly one: often already below the cut.
    const double first = total + sumBest(false);
    if ((!compactCounts && !compactCosts) || first + BoundSlack < cut) return first;
    int den0 = 0;
    if (compactCounts) {
      // Compact counts for the rating: N = class minutes, D = the lower
      // bound of the span, and the measure is at most cL + (N - cL*D)/Dmax.
      den0 = CompactTerms(p, r, in.used, in.span, compact);
      cL = MaxRatio(in.busy, den0, compact, groupEnd, std::numeric_limits<double>::infinity());
    } else {
      // Compact costs: N = class minutes, D = the upper bound of the span;
      // N - cL*D >= 0 for the least ratio cL (the most of -N/D), so the
      // measure is at least cL + (N - cL*D)/Dmax, and the weight is below 0.
      den0 = CompactLowTerms(p, r, in.used, in.span, compact);
      negated_.resize(compact.size());
      for (std::size_t j = 0; j < compact.size(); ++j) negated_[j] = {-compact[j].num, compact[j].den};
      cL = -MaxRatio(-in.busy, den0, negated_, groupEnd, 0.0, -1.0);
      if (cL <= in.compactLo) return first;
    }
    const long long dmax = den0 + DenominatorOverGroups<true>(compact, groupEnd);
    if (dmax <= 0 || !std::isfinite(cL)) return first;
    const double cDmax = static_cast<double>(dmax);
    cw = W(RatingTerm::Compact) / cDmax;
    total -= W(RatingTerm::Compact) * (compactCounts ? in.compactHi : in.compactLo);
    total += W(RatingTerm::Compact) * (cL + (in.busy - cL * den0) / cDmax);
    return std::min(first, total + sumBest(true));
  }

  // Counts a rating made of a schedule the answer draws from, and tells the
  // progress.
  void Saw(double rating) {
    ++ratings_;
    if (!progress_) return;
    if (progress_->Rated == 0 || rating > progress_->Best) progress_->Best = rating;
    progress_->Rated = ratings_;
  }

  // The rating of the whole schedule p completes with choice c of the last
  // class k, gathered straight into the rater's facts.
  double RateWith(const Partial& p, int k, const Choice& c) const {
    if (!perm_.empty() && !prefs_.WantedBreaks.empty()) {
      // The break costs summed in the table's order, as the rater sums them.
      ScheduleRater::DayStats st = p;
      if (c.Section != NoSection) rater_.AddSection(st, static_cast<std::size_t>(k), c.Section);
      st.breakCost = 0;
      for (const int at : walkPos_) {
        const std::uint16_t s = current_[static_cast<std::size_t>(at)];
        if (s != NoSection) st.breakCost += rater_.Facts(static_cast<std::size_t>(at), s).breakCost;
      }
      return rater_.RateStats(st);
    }
    if (c.Section == NoSection) return rater_.RateStats(p);
    return rater_.RateWith(p, static_cast<std::size_t>(k), c.Section);
  }

  // The kept schedules: at most TrimAt x k candidates in any order; whenever
  // there are that many (and once at k) the best k stay and the k-th rating becomes the
  // bar a schedule must pass (strictly: an equal rating found later ranks
  // behind). Cheaper than a heap when many schedules improve on the bar.
  void Keep(double rating) {
    const std::uint64_t seq = seq_++;
    if (!(rating > bar_)) return;
    std::size_t at = 0;
    if (!freeSlots_.empty()) {
      at = freeSlots_.back();
      freeSlots_.pop_back();
      std::copy(current_.begin(), current_.end(), keptPool_.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      at = Store(keptPool_);
    }
    kept_.push_back({rating, seq, at});
    if (kept_.size() == TrimAt * k_ || (kept_.size() == k_ && bar_ == -std::numeric_limits<double>::infinity())) Trim();
  }

  // The same for the bounded walk, whose bounds want the bar as high as it
  // can be at every moment: the kept schedules as a heap, the worst on top.
  void Offer(double rating) {
    const std::uint64_t seq = seq_++;
    if (perm_.empty() ? !(rating > bar_) : rating < bar_) return;
    if (kept_.size() >= k_) {
      // An equal rating found later (in the table's order) ranks behind.
      if (rating == bar_ && !EarlierFound(current_.data(), &keptPool_[kept_.front().at])) return;
      std::pop_heap(kept_.begin(), kept_.end(), Ahead());
      kept_.back().rating = rating;
      kept_.back().seq = seq;
      std::copy(current_.begin(), current_.end(), keptPool_.begin() + static_cast<std::ptrdiff_t>(kept_.back().at));
    } else {
      kept_.push_back({rating, seq, Store(keptPool_)});
    }
    std::push_heap(kept_.begin(), kept_.end(), Ahead());
    if (kept_.size() >= k_) bar_ = kept_.front().rating;
  }

  // The best k of the candidates, and their k-th rating as the bar.
  void Trim() {
    if (kept_.size() < k_) return;
    if (kept_.size() == k_) {
      // Exactly k: the bar is the worst of them, found without reordering.
      bar_ = std::max_element(kept_.begin(), kept_.end(), Ahead())->rating;
      return;
    }
    const auto kth = kept_.begin() + static_cast<std::ptrdiff_t>(k_ - 1);
    std::nth_element(kept_.begin(), kth, kept_.end(), Ahead());
    bar_ = kth->rating;
    for (auto it = kth + 1; it != kept_.end(); ++it) freeSlots_.push_back(it->at);
    kept_.erase(kth + 1, kept_.end());
  }

  // The kept schedules as the answer: the best k, best first.
  void FinishKept() {
    Trim();
    std::sort(kept_.begin(), kept_.end(), Ahead());
  }

  // The first look's k best ratings take one more (of a schedule not seen
  // before).
  void LookedAt(double rating) {
    if (probe_.size() < k_) {
      probe_.push(rating);
    } else if (rating > probe_.top()) {
      probe_.pop();
      probe_.push(rating);
    }
  }

  // Whether choice i of class k clashes with none of the choices picked for
  // the other classes (pick[j]: the index of class j's choice, negative for
  // none yet).
  template <typename Index>
  bool FitsPicked(int k, std::size_t i, const std::vector<Index>& pick) const {
    for (int j = 0; j < m_.n; ++j) {
      const Index at = pick[static_cast<std::size_t>(j)];
      if (j == k || std::cmp_less(at, 0)) continue;
      if (!m_.Compatible(k, i, j, static_cast<std::size_t>(at))) return false;
    }
    return true;
  }

  // The first look goes by bounds, which on a large set say little about
  // which branches hold the best schedules. Starting from its best few, this
  // changes one class's section at a time while the rating improves; every
  // schedule it rates joins what the first look found (each once), so the
  // k-th of them, below which nothing can rank, is found higher, and a walk
  // stopped early offers these too.
  void Polish() {
    const int n = m_.n;
    std::unordered_set<std::string> known;
    const auto keyOf = [n](const std::uint16_t* sections) {
      return std::string(reinterpret_cast<const char*>(sections), static_cast<std::size_t>(n) * sizeof(std::uint16_t));
    };
    for (const Entry& e : seen_) known.insert(keyOf(&seenPool_[e.at]));
    std::vector<std::size_t> starts(seen_.size());
    std::iota(starts.begin(), starts.end(), std::size_t{0});
    const std::size_t count = std::min<std::size_t>(PolishStarts, starts.size());
    std::partial_sort(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(count), starts.end(),
                      [this](std::size_t a, std::size_t b) { return seen_[a].rating > seen_[b].rating; });
    starts.resize(count);
    std::vector<std::uint16_t> sections(static_cast<std::size_t>(n));
    std::vector<std::size_t> pick(static_cast<std::size_t>(n));
    const auto rate = [&] {
      ScheduleRater::DayStats st;
      for (int k = 0; k < n; ++k)
        if (sections[static_cast<std::size_t>(k)] != NoSection)
          rater_.AddSection(st, static_cast<std::size_t>(k), sections[static_cast<std::size_t>(k)]);
      return rater_.RateStats(st);
    };
    std::int64_t budget = PolishBudget;
    for (const std::size_t start : starts) {
      const std::size_t at = seen_[start].at;
      double rating = seen_[start].rating;
      for (int k = 0; k < n; ++k) {
        sections[static_cast<std::size_t>(k)] = seenPool_[at + static_cast<std::size_t>(k)];
        const auto choices = m_.Choices(k);
        for (std::size_t i = 0; i < choices.size(); ++i)
          if (choices[i].Section == sections[static_cast<std::size_t>(k)]) pick[static_cast<std::size_t>(k)] = i;
      }
      for (bool improved = true; improved && budget > 0;) {
        improved = false;
        for (int k = 0; k < n && budget > 0; ++k) {
          const auto uk = static_cast<std::size_t>(k);
          const std::size_t was = pick[uk];
          std::size_t best = was;
          double bestRating = rating;
          for (std::size_t i = 0; i < m_.Choices(k).size() && budget > 0; ++i) {
            if (i == was || !m_.Live(0, k, i) || !FitsPicked(k, i, pick)) continue;
            --budget;
            sections[uk] = m_.Choices(k)[i].Section;
            const double r = rate();
            if (known.insert(keyOf(sections.data())).second) {
              Saw(r);
              seen_.push_back({r, probeRated_++, seenPool_.size()});
              seenPool_.insert(seenPool_.end(), sections.begin(), sections.end());
              LookedAt(r);
            }
            if (r > bestRating) {
              bestRating = r;
              best = i;
            }
          }
          pick[uk] = best;
          sections[uk] = m_.Choices(k)[best].Section;
          if (best != was) {
            rating = bestRating;
            improved = true;
          }
        }
      }
    }
  }

  // The plain walk first, within its budget: true when it rated every
  // compatible schedule (the best k are in kept_, sorted, and the counts
  // known) or was stopped; otherwise everything it kept is dropped.
  bool TryRateAll() {
    const auto wanted = static_cast<std::int64_t>(std::min<std::size_t>(k_, MaxRateAllSteps));
    rateAllBudget_ = std::clamp(wanted * RateAllStepsPerWanted, MinRateAllSteps, MaxRateAllSteps);
    pathWeight_.assign(static_cast<std::size_t>(m_.n) + 1, 1);
    deadAtLevel_.assign(static_cast<std::size_t>(m_.n) + 1, 0);
    const std::size_t room = std::min<std::size_t>(TrimAt * k_, 4096);
    kept_.reserve(room);
    keptPool_.reserve(room * static_cast<std::size_t>(m_.n));
    const bool done = RateAll(0);
    if (done || poll_.Stopped()) {
      FinishKept();
      if (done && !weightOverflow_) counts_ = ScheduleCounts{BigCount(seq_), BigCount(weighted_)};
      return true;
    }
    kept_.clear();
    keptPool_.clear();
    freeSlots_.clear();
    bar_ = -std::numeric_limits<double>::infinity();
    seq_ = 0;
    // What it rated is dropped and rated again by the walk that follows.
    ratings_ = 0;
    if (progress_) *progress_ = RankingProgress{};
    std::fill(current_.begin(), current_.end(), NoSection);
    return false;
  }

  // Rates every compatible schedule below level k in the order found,
  // keeping the best k_; false when the budget ran out or a stop was asked
  // for. Dead subtrees that took long are remembered by their state and
  // left out when met again.
  bool RateAll(int k) {
    const int n = m_.n;
    const auto mine = m_.Choices(k);
    const Partial& here = partial_[static_cast<std::size_t>(k)];
    const std::uint64_t weightHere = pathWeight_[static_cast<std::size_t>(k)];
    const auto weightOf = [&](std::size_t i) {
      const std::uint64_t w = weight_ ? (*weight_)[static_cast<std::size_t>(k)][i] : 1u;
      std::uint64_t product = 0;
      weightOverflow_ = weightOverflow_ || __builtin_mul_overflow(weightHere, w, &product);
      return product;
    };
    // Above the last class, once the bar is set, the bound of the branch
    // may show that no choice of the last class passes it: they are counted
    // without a rating. Tried while it cuts often enough to pay.
    bool rate = true;
    if (k == n - 1 && bar_ > -std::numeric_limits<double>::infinity() && leafBound_.Worth()) {
      if (rest_.empty()) BuildRest();
      rate = Bound(here, rest_[static_cast<std::size_t>(k)], true) + BoundSlack >= bar_;
      leafBound_.Count(!rate);
    }
    const bool completed = m_.ForEachLive(k, [&](std::size_t i) {
      if (!poll_.Continue() || --rateAllBudget_ < 0) return false;
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (k == n - 1) {
        if (rate) {
          const double rating = RateWith(here, k, mine[i]);
          Saw(rating);
          Keep(rating);
        } else {
          ++seq_;
        }
        weightOverflow_ = weightOverflow_ || __builtin_add_overflow(weighted_, weightOf(i), &weighted_);
        return true;
      }
      return Below(k, i, weightOf(i));
    });
    if (!completed) return false;
    current_[static_cast<std::size_t>(k)] = NoSection;
    return true;
  }

  // The bounds cut a branch only once the classes that decide its rating
  // are chosen, so the bounded walk branches on the classes in an order
  // that cuts early. Class by class, this picks the one whose choices leave
  // the fewest branches above the cut (of equal counts, the one whose
  // branches lie the least above it), tried on a sample of at most that
  // many of the branches the classes picked so far leave. The classes left
  // when the sample is cut entirely or the work budget is spent follow in
  // the table's order.
  std::vector<int> GreedyOrder(double cut, std::size_t sample) const {
    const int n = m_.n;
    std::vector<int> order;
    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    if (std::isfinite(cut)) {
      // What each class alone can add, merged for the classes still to come.
      std::vector<Rest> alone(static_cast<std::size_t>(n), NoRest());
      for (int k = 0; k < n; ++k) AddToRest(alone[static_cast<std::size_t>(k)], k);
      struct Branch {
        std::vector<std::int32_t> pick;  // per class its choice, -1: not chosen yet
        Partial p;
      };
      std::vector<Branch> branches{{std::vector<std::int32_t>(static_cast<std::size_t>(n), -1), Partial{}}};
      std::vector<Branch> next, bestNext;
      std::int64_t budget = OrderBudget;

      while (!branches.empty() && budget > 0) {
        int best = -1;
        std::size_t bestCount = 0;
        double bestExcess = 0;
        for (int k = 0; k < n && budget > 0; ++k) {
          if (placed[static_cast<std::size_t>(k)]) continue;
          Rest r = NoRest();
          for (int j = n - 1; j >= 0; --j)
            if (j != k && !placed[static_cast<std::size_t>(j)]) Merge(r, alone[static_cast<std::size_t>(j)]);
          next.clear();
          double excess = 0;
          for (const Branch& b : branches)
            for (std::size_t i = 0; i < m_.Choices(k).size(); ++i) {
              if (!m_.Live(0, k, i) || !FitsPicked(k, i, b.pick)) continue;
              if (!poll_.Continue()) return {};
              --budget;
              Branch child = b;
              Take(b.p, child.p, k, m_.Choices(k)[i]);
              const double bound = Bound(child.p, r);
              if (bound + BoundSlack < cut) continue;
              excess += bound - cut;
              child.pick[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(i);
              next.push_back(std::move(child));
            }
          if (best < 0 || next.size() < bestCount || (next.size() == bestCount && excess < bestExcess)) {
            best = k;
            bestCount = next.size();
            bestExcess = excess;
            std::swap(bestNext, next);
          }
        }
        if (best < 0) break;
        order.push_back(best);
        placed[static_cast<std::size_t>(best)] = true;
        // Every so many of them, in their order, when there are too many.
        branches.clear();
        const std::size_t stride = (bestNext.size() + sample - 1) / sample;
        for (std::size_t i = 0; i < bestNext.size(); i += stride) branches.push_back(std::move(bestNext[i]));
      }
    }
    for (int k = 0; k < n; ++k)
      if (!placed[static_cast<std::size_t>(k)]) order.push_back(k);
    return order;
  }

  // The order of the classes for the bounded walk: the greedy one when the
  // walk in it looks cheap, else the one of a few candidates (the greedy
  // one on other samples, the table's) whose walk looks cheapest. One
  // class in the wrong place can cost a hundred times more (an optional
  // class last: every branch above it stays open while leaving it out or
  // taking a section could each still make up for something), which the
  // greedy choice, one level at a time, does not always see. The cut is
  // the best rating seen, near which the k-th ends on a large set.
  std::vector<int> WalkOrder() const {
    const int n = m_.n;
    std::vector<int> own(static_cast<std::size_t>(n));
    std::iota(own.begin(), own.end(), 0);
    double cut = Cut();
    for (const Entry& e : seen_) cut = std::max(cut, e.rating);
    if (!std::isfinite(cut)) return own;
    // Esc stops the choice too (then the table's order, which is not walked).
    std::vector<int> first = GreedyOrder(cut, OrderSample);
    if (poll_.Stopped()) return own;
    const double quick = WalkCost(first, cut, QuickPaths);
    if (poll_.Stopped()) return own;
    if (quick < CheapWalk) return first;
    std::vector<std::vector<int>> candidates{first};
    for (const std::size_t sample : {OrderSample / 2, OrderSample * 2}) {
      candidates.push_back(GreedyOrder(cut, sample));
      if (poll_.Stopped()) return own;
    }
    candidates.push_back(own);
    std::vector<int> best;
    double bestCost = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      if (std::find(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(c), candidates[c]) !=
          candidates.begin() + static_cast<std::ptrdiff_t>(c))
        continue;
      const double cost = WalkCost(candidates[c], cut, EstimatePaths);
      if (poll_.Stopped()) return own;
      if (best.empty() || cost < bestCost) {
        best = candidates[c];
        bestCost = cost;
      }
    }
    return best;
  }

  // An estimate of how many bounds the walk in that order takes against the
  // cut: Knuth's estimate, the mean over random paths down the tree of the
  // branches bounded at each level times the branches kept above it.
  double WalkCost(const std::vector<int>& order, double cut, int paths) const {
    const int n = m_.n;
    std::vector<Rest> after(static_cast<std::size_t>(n), NoRest());
    for (int j = n - 2; j >= 0; --j) {
      after[static_cast<std::size_t>(j)] = after[static_cast<std::size_t>(j) + 1];
      AddToRest(after[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(j) + 1]);
    }
    std::mt19937_64 rng(7);
    std::vector<std::int32_t> pick(static_cast<std::size_t>(n));
    std::vector<std::pair<std::size_t, Partial>> kept;
    double total = 0;
    for (int path = 0; path < paths; ++path) {
      std::fill(pick.begin(), pick.end(), -1);
      Partial p{};
      double width = 1;
      for (int j = 0; j < n; ++j) {
        const int k = order[static_cast<std::size_t>(j)];
        kept.clear();
        std::size_t tried = 0;
        for (std::size_t i = 0; i < m_.Choices(k).size(); ++i) {
          if (!m_.Live(0, k, i) || !FitsPicked(k, i, pick)) continue;
          if (!poll_.Continue()) return total / paths;
          ++tried;
          if (j == n - 1) continue;
          Partial child;
          Take(p, child, k, m_.Choices(k)[i]);
          if (Bound(child, after[static_cast<std::size_t>(j)]) + BoundSlack < cut) continue;
          kept.emplace_back(i, child);
        }
        total += width * static_cast<double>(tried);
        if (kept.empty()) break;
        width *= static_cast<double>(kept.size());
        const auto& [i, child] = kept[std::uniform_int_distribution<std::size_t>(0, kept.size() - 1)(rng)];
        pick[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(i);
        p = child;
      }
    }
    return total / paths;
  }

  // The bounded walk in another order of the classes: on a copy of the table
  // with the classes in that order and its own search space, the floor and
  // what the first look rated kept from here.
  std::vector<RankedSchedule> InOrder(const std::vector<int>& order) {
    ClassTable reordered = table_;
    reordered.Classes.clear();
    for (const int c : order) reordered.Classes.push_back(table_.Classes[static_cast<std::size_t>(c)]);
    SearchSpace space;
    if (BuildSpace(space, reordered, prefs_, [this] { return poll_.Now(); }) != SearchSpace::Status::Ready)
      return BestSeen();
    TopSearch walk(reordered, prefs_, space, k_, poll_, RankingWalk::Bounded, nullptr, progress_);
    std::vector<RankedSchedule> best = walk.RunReordered(order, floor_, ratings_);
    ratings_ = walk.Rated();
    if (!poll_.Stopped()) return best;
    return BestSeen(std::move(best));
  }

  // The plain walk below choice i of class k (not the last class), its path
  // of that weight; false when it was cut short.
  bool Below(int k, std::size_t i, std::uint64_t weight) {
    if (!m_.Take(k, i)) return true;
    if (deadAtLevel_[static_cast<std::size_t>(k) + 1] > 0) {
      m_.Key(k + 1, deadKey_);
      if (dead_.Find(k + 1, deadKey_, CountMemo<Counts64>::Hash(k + 1, deadKey_))) return true;
    }
    Take(partial_[static_cast<std::size_t>(k)], partial_[static_cast<std::size_t>(k) + 1], k, m_.Choices(k)[i]);
    pathWeight_[static_cast<std::size_t>(k) + 1] = weight;
    const std::uint64_t rated = seq_;
    const std::int64_t budget = rateAllBudget_;
    if (!RateAll(k + 1)) return false;
    if (seq_ == rated && budget - rateAllBudget_ >= DeadMemoMinSteps) {
      m_.Key(k + 1, deadKey_);
      dead_.Add(k + 1, deadKey_, CountMemo<Counts64>::Hash(k + 1, deadKey_), Counts64{});
      ++deadAtLevel_[static_cast<std::size_t>(k) + 1];
    }
    return true;
  }

  // The sections of the current path at the end of a pool.
  std::size_t Store(std::vector<std::uint16_t>& pool) const {
    const std::size_t at = pool.size();
    pool.insert(pool.end(), current_.begin(), current_.end());
    return at;
  }

  // The best k of what the first look and the walk rated, each schedule
  // once, equal ratings in found order (the sections of a class in list
  // order, "none" last, are the order of their numbers: NoSection is the
  // largest). For a walk stopped early this offers the first look's too,
  // which went for the most promising branches and so often beat what the
  // walk in found order has reached.
  std::vector<RankedSchedule> BestSeen(std::optional<std::vector<RankedSchedule>> walked = std::nullopt) {
    std::vector<RankedSchedule> all = walked ? std::move(*walked) : Collect(kept_, keptPool_);
    std::vector<RankedSchedule> looked = Collect(seen_, seenPool_);
    all.insert(all.end(), std::make_move_iterator(looked.begin()), std::make_move_iterator(looked.end()));
    std::sort(all.begin(), all.end(), [](const RankedSchedule& a, const RankedSchedule& b) {
      return a.Rating > b.Rating || (a.Rating == b.Rating && a.Sections < b.Sections);
    });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const RankedSchedule& a, const RankedSchedule& b) { return a.Sections == b.Sections; }),
              all.end());
    if (all.size() > k_) all.resize(k_);
    return all;
  }

  std::vector<RankedSchedule> Collect(const std::vector<Entry>& entries, const std::vector<std::uint16_t>& pool) const {
    std::vector<RankedSchedule> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) {
      const auto from = pool.begin() + static_cast<std::ptrdiff_t>(e.at);
      out.push_back({std::vector<std::uint16_t>(from, from + m_.n), e.rating});
      if (!perm_.empty())
        for (std::size_t c = 0; c < perm_.size(); ++c)
          out.back().Sections[c] = from[walkPos_[c]];
    }
    return out;
  }

  // Branches by their bound, highest first, equal bounds in list order.
  static bool HighestBoundFirst(const std::pair<double, std::size_t>& a, const std::pair<double, std::size_t>& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  }

  // Best first by bound, until the budget is spent; the ratings found go to
  // probe_ (the k best of them).
  void Probe(int k) {
    const int n = m_.n;
    const auto mine = m_.Choices(k);
    const Partial& here = partial_[static_cast<std::size_t>(k)];
    Partial& there = partial_[static_cast<std::size_t>(k) + 1];
    auto& order = order_[static_cast<std::size_t>(k)];
    order.clear();
    for (std::size_t i = 0; i < mine.size() && probeBudget_ > 0; ++i) {
      if (!m_.Live(k, k, i)) continue;
      --probeBudget_;
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (k == n - 1) {
        const double rating = RateWith(here, k, mine[i]);
        Saw(rating);
        seen_.push_back({rating, probeRated_++, Store(seenPool_)});
        LookedAt(rating);
        continue;
      }
      if (!m_.Take(k, i)) continue;
      Take(here, there, k, mine[i]);
      order.emplace_back(Bound(there, rest_[static_cast<std::size_t>(k) + 1]), i);
    }
    std::sort(order.begin(), order.end(), HighestBoundFirst);
    for (const auto& [bound, i] : order) {
      if (probeBudget_ <= 0) return;
      if (probe_.size() >= k_ && bound + BoundSlack < probe_.top()) return;
      m_.Take(k, i);
      Take(here, there, k, mine[i]);
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      Probe(k + 1);
    }
    current_[static_cast<std::size_t>(k)] = NoSection;
  }

  // The walk in another order than the table's need not find the schedules
  // in the table's order (ties go by their sections): it takes the branches
  // of a level by their bounds, highest first, so that the bar rises early,
  // and ends the level at the first bound below it.
  bool DescendBest(int k) {
    const auto mine = m_.Choices(k);
    const Partial& here = partial_[static_cast<std::size_t>(k)];
    Partial& there = partial_[static_cast<std::size_t>(k) + 1];
    auto& order = order_[static_cast<std::size_t>(k)];
    order.clear();
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (!poll_.Continue()) return false;
      if (!m_.Live(k, k, i) || !m_.Take(k, i)) continue;
      Take(here, there, k, mine[i]);
      const double bound = Bound(there, rest_[static_cast<std::size_t>(k) + 1]) + BoundSlack;
      if (bound < floor_ || bound < bar_) continue;
      order.emplace_back(bound, i);
    }
    std::sort(order.begin(), order.end(), HighestBoundFirst);
    for (std::size_t at = 0; at < order.size(); ++at) {
      const auto [bound, i] = order[at];
      if (bound < floor_ || bound < bar_) break;
      m_.Take(k, i);
      Take(here, there, k, mine[i]);
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (!Descend(k + 1)) return false;
    }
    current_[static_cast<std::size_t>(k)] = NoSection;
    return true;
  }

  bool Descend(int k) {
    const int n = m_.n;
    if (!perm_.empty() && k < n - 1) return DescendBest(k);
    const auto mine = m_.Choices(k);
    const Partial& here = partial_[static_cast<std::size_t>(k)];
    Partial& there = partial_[static_cast<std::size_t>(k) + 1];
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (!poll_.Continue()) return false;
      if (!m_.Live(k, k, i)) continue;
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (k == n - 1) {
        // A whole schedule is rated from what the path gathered; no schedule
        // rated below the first look's k-th can be among the first k.
        const double rating = RateWith(here, k, mine[i]);
        Saw(rating);
        if (rating >= floor_) Offer(rating);
        continue;
      }
      if (!m_.Take(k, i)) continue;
      Take(here, there, k, mine[i]);
      const double bound = Bound(there, rest_[static_cast<std::size_t>(k) + 1]) + BoundSlack;
      if (bound < floor_ || (perm_.empty() ? bound <= bar_ : bound < bar_)) continue;
      if (!Descend(k + 1)) return false;
    }
    current_[static_cast<std::size_t>(k)] = NoSection;
    return true;
  }

  RankingProgress* progress_;
  RankingWalk walk_;
  const std::vector<std::vector<std::uint32_t>>* weight_;
  const ClassTable& table_;
  const Preferences& prefs_;
  ScheduleRater rater_;
  ChoiceModel m_;
  std::size_t k_;
  Poller& poll_;
  int preferredStart_, preferredEnd_, leastCount_;
  int timeTerms_ = 0;  // start and end terms of a weight other than 0
  RangeMax startsAt_, endsAt_;  // their weighted sums by minute, when two or more weigh
  std::vector<Rest> rest_;
  // The bounds' working space.
  mutable std::vector<RatioTerm> scratch_, evenScratch_, negated_;
  mutable std::vector<std::uint32_t> live_, liveEnd_;
  // How often a costly bound has cut a branch: it is tried every time at
  // first and while it cuts one branch in 16, else one time in 32.
  struct BoundUse {
    std::uint64_t tries = 0, cuts = 0, skipped = 0;
    bool Worth() { return tries < 64 || cuts * 16 >= tries || (++skipped & 31) == 0; }
    void Count(bool cut) {
      ++tries;
      cuts += cut ? 1 : 0;
    }
  };
  mutable std::vector<BoundUse> jointUse_, timesUse_;  // per level
  // How often the plain walk's bound above the last class has cut lately
  // (the counts halve every 1,024 tries, as the bar rises); while it cuts
  // fewer than one branch in four it is tried one time in 16.
  struct LeafBound {
    std::uint64_t tries = 0, cuts = 0, skipped = 0;
    bool Worth() { return tries < 256 || cuts * 4 >= tries || (++skipped & 15) == 0; }
    void Count(bool cut) {
      ++tries;
      cuts += cut ? 1 : 0;
      if (tries == 1024) {
        tries /= 2;
        cuts /= 2;
      }
    }
  };
  LeafBound leafBound_;
  std::vector<Partial> partial_;
  std::vector<std::uint16_t> current_;
  std::vector<Entry> kept_;
  std::vector<std::uint16_t> keptPool_;
  std::vector<std::size_t> freeSlots_;  // places in keptPool_ of schedules no longer kept
  // The k-th rating once k are kept: nothing rated at or below it can enter.
  double bar_ = -std::numeric_limits<double>::infinity();
  std::vector<std::vector<std::pair<double, std::size_t>>> order_;  // per level: the first look's branches
  // The k best ratings of the first look, the least on top, and the least
  // of them once there are k: no schedule rated below it can be among the
  // first k.
  std::priority_queue<double, std::vector<double>, std::greater<>> probe_;
  std::int64_t probeBudget_ = 0;
  // Every schedule the first look rated, for when the look saw them all.
  std::vector<Entry> seen_;
  std::vector<std::uint16_t> seenPool_;
  std::uint64_t probeRated_ = 0;
  double floor_ = -std::numeric_limits<double>::infinity();
  std::uint64_t seq_ = 0;
  std::uint64_t ratings_ = 0;
  // The plain walk: its budget, the weight of the path to each level, the
  // weighted count so far, the dead states it remembered.
  std::int64_t rateAllBudget_ = 0;
  std::vector<std::uint64_t> pathWeight_;
  std::uint64_t weighted_ = 0;
  bool weightOverflow_ = false;
  CountMemo<Counts64> dead_;
  std::vector<std::size_t> deadAtLevel_;
  std::vector<Word> deadKey_;
  std::optional<ScheduleCounts> counts_;
  // A walk in another order than the table's: perm_[j] is the class of the
  // table the ranking is for at place j, walkPos_ the place of each of its
  // classes (both empty in the table's own order).
  std::vector<int> perm_, walkPos_;
};

// A class table with one section for each group of equal sections of a
// class (same days, same start and end): the first of the group, which
// keeps the order of the search. A table without equal sections is used as
// it is, not copied.
class FoldedTable {
 public:
  explicit FoldedTable(const ClassTable& original) : original_(original) {
    bool folds = false;
    for (const ClassRecord& cls : original.Classes) {
      const SectionList& sections = cls.Sections;
      std::vector<std::tuple<DaySet, int, int>> meeting;
      meeting.reserve(sections.size());
      for (const SectionRecord& sec : sections)
        meeting.emplace_back(sec.Days, MinuteIndex(sec.StartTime), MinuteIndex(sec.EndTime));
      // The sections by meeting, equal ones in list order: each run of
      // equal meetings is one group, led by its first section.
      std::vector<std::uint16_t>& order = members_.emplace_back(sections.size());
      std::iota(order.begin(), order.end(), std::uint16_t{0});
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return meeting[a] < meeting[b]; });
      std::vector<std::pair<std::size_t, std::size_t>> runOf(sections.size());  // a leader's run: start, length
      std::vector<char> leads(sections.size(), 0);
      for (std::size_t r = 0; r < order.size();) {
        std::size_t end = r + 1;
        while (end < order.size() && meeting[order[end]] == meeting[order[r]]) ++end;
        leads[order[r]] = 1;
        runOf[order[r]] = {r, end - r};
        folds = folds || end - r > 1;
        r = end;
      }
      auto& groups = groups_.emplace_back();
      for (std::size_t s = 0; s < sections.size(); ++s)
        if (leads[s]) groups.push_back(runOf[s]);
    }
    if (!folds) return;
    folded_ = original;
    for (std::size_t c = 0; c < groups_.size(); ++c) {
      SectionList kept;
      for (std::size_t g = 0; g < groups_[c].size(); ++g)
        kept.push_back(original.Classes[c].Sections[Group(c, g).front()]);
      folded_->Classes[c].Sections = std::move(kept);
    }
  }

  const ClassTable& Table() const { return folded_ ? *folded_ : original_; }
  // The original sections (0-based, in list order) that kept section s of
  // class c (0-based) stands for: the kept one first.
  std::span<const std::uint16_t> Group(std::size_t c, std::size_t s) const {
    return std::span(members_[c]).subspan(groups_[c][s].first, groups_[c][s].second);
  }

 private:
  const ClassTable& original_;
  std::optional<ClassTable> folded_;
  std::vector<std::vector<std::uint16_t>> members_;  // [class]: its sections, group after group
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> groups_;  // [class][kept section]: where in members_
};

}  // namespace

std::vector<RankedSchedule> RankTopSchedules(const ClassTable& table, const Preferences& prefs, std::size_t k,
                                             const KeepGoing& keepGoing, bool* stopped, RankingWalk walk) {
  Poller poll(keepGoing);
  SearchSpace space;
  std::vector<RankedSchedule> best;
  const SearchSpace::Status status = BuildSpace(space, table, prefs, keepGoing);
  if (status == SearchSpace::Status::Ready) best = TopSearch(table, prefs, space, k, poll, walk).Run();
  if (stopped) *stopped = poll.Stopped() || status == SearchSpace::Status::Stopped;
  return best;
}

BigCount CountCompatibleSchedules(const ClassTable& table, const Preferences& prefs, const KeepGoing& keepGoing,
                                  bool* stopped) {
  Poller poll(keepGoing);
  SearchSpace space;
  const SearchSpace::Status status = BuildSpace(space, table, prefs, keepGoing);
  if (stopped) *stopped = status == SearchSpace::Status::Stopped;
  if (status != SearchSpace::Status::Ready) return BigCount();
  const BigCount count = CountEvery(space, UnitWeights(space), poll).Timetables;
  if (stopped) *stopped = poll.Stopped();
  return count;
}

Ranking RankTimetables(const ClassTable& table, const Preferences& prefs, std::size_t k, const KeepGoing& keepGoing,
                       RankingWalk walk, RankingProgress* progress, const Ranking* counted) {
  const FoldedTable folded(table);
  Ranking ranking;
  SearchSpace space;
  switch (BuildSpace(space, folded.Table(), prefs, keepGoing)) {
    case SearchSpace::Status::TooLarge:
      ranking.TooLarge = true;
      ranking.Refusal = space.Refusal();
      return ranking;
    case SearchSpace::Status::Stopped:
      ranking.Stopped = true;
      return ranking;
    case SearchSpace::Status::Ready:
      break;
  }
  Poller poll(keepGoing);
  // Each kept section stands for the equal sections folded into it.
  std::vector<std::vector<std::uint32_t>> weight(static_cast<std::size_t>(space.ClassCount()));
  for (int c = 0; c < space.ClassCount(); ++c)
    for (const Choice& ch : space.Choices(c))
      weight[static_cast<std::size_t>(c)].push_back(
          ch.Section == NoSection
              ? 1u
              : static_cast<std::uint32_t>(folded.Group(static_cast<std::size_t>(c), ch.Section).size()));
  // The best first: a search stopped early still offers the best it saw.
  TopSearch search(folded.Table(), prefs, space, k, poll, walk, &weight, progress);
  std::vector<RankedSchedule> best = search.Run();
  ranking.Rated = search.Rated();
  if (!poll.Stopped()) {
    ScheduleCounts counts;
    if (search.Counts()) {
      counts = *search.Counts();
    } else if (counted && !counted->Stopped) {
      counts = ScheduleCounts{counted->Timetables, counted->Schedules};
    } else {
      counts = CountEvery(space, weight, poll);
    }
    ranking.Timetables = counts.Timetables;
    ranking.Schedules = counts.Schedules;
  }
  ranking.Stopped = poll.Stopped();
  ranking.Best.reserve(best.size());
  const BigCount one(1);
  for (RankedSchedule& r : best) {
    RankedTimetable t;
    t.Rating = r.Rating;
    t.Schedules = one;
    t.Sections = std::move(r.Sections);
    for (std::size_t c = 0; c < t.Sections.size(); ++c) {
      std::uint16_t& kept = t.Sections[c];
      if (kept == NoSection) continue;
      const auto group = folded.Group(c, kept);
      kept = group.front();
      if (group.size() == 1) continue;
      t.Alternatives.resize(t.Sections.size());
      t.Alternatives[c].assign(group.begin() + 1, group.end());
      t.Schedules.MultiplyBy(static_cast<std::uint32_t>(group.size()));
    }
    ranking.Best.push_back(std::move(t));
  }
  return ranking;
}
