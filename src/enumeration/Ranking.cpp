#include "enumeration/Ranking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <queue>
#include <string>
#include <unordered_map>

#include "catalogue/ClockTime.h"
#include "enumeration/OccupancyGrid.h"
#include "enumeration/Rating.h"

namespace {

using Word = std::uint64_t;
constexpr int WordBits = 64;
constexpr std::uint64_t StepsPerPoll = 4096;
// Bounds and ratings are computed along different roads; a branch is left
// out only when its bound falls short of the k-th rating by more than the
// rounding either road can make.
constexpr double BoundSlack = 1e-9;
// The counting memo stops growing here (about 100 MB with long keys); later
// states are counted without it.
constexpr std::size_t MaxMemoEntries = 1'000'000;
// Steps of the first look at the most promising branches.
constexpr std::int64_t ProbeBudget = 10'000;

constexpr int Days = GridDays;
using DayArray = std::array<int, Days>;

// One choice of a class, as the clash test sees it.
struct Choice {
  std::uint16_t Section = NoSection;
  DaySet Days = 0;
  int First = 0;
  int Last = 0;
};

bool Clash(const Choice& a, const Choice& b) {
  return (a.Days & b.Days) != 0 && a.First <= b.Last && b.First <= a.Last;
}

// The choices of every class in the order of the search of "[1]" (sections
// in list order, then none for an optional class or one without sections),
// and for each choice the bits of every class's choices that do not clash
// with it.
struct ChoiceModel {
  int n = 0;
  std::vector<std::vector<Choice>> choices;
  std::vector<std::size_t> offset;  // first word of each class in a bit-set row
  std::vector<std::size_t> base;    // number of the first choice of each class
  std::size_t words = 0;
  std::vector<Word> compatible;

  ChoiceModel(const ClassTable& table, const Preferences& prefs) : n(table.ClassCount()) {
    const DaySet considered = DaysUpTo(std::min<int>(prefs.LastDay, GridDays - 1));
    choices.resize(static_cast<std::size_t>(n));
    offset.assign(static_cast<std::size_t>(n) + 1, 0);
    base.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 0; k < n; ++k) {
      const ClassRecord& cls = table.Class(k + 1);
      auto& list = choices[static_cast<std::size_t>(k)];
      for (std::size_t s = 0; s < cls.Sections.size(); ++s) {
        const MinuteRange range = SectionMinutes(cls.Sections[s]);
        list.push_back({static_cast<std::uint16_t>(s), static_cast<DaySet>(cls.Sections[s].Days & considered),
                        range.First, std::max(range.First, range.Last)});
      }
      if (cls.Sections.empty() || cls.Optional == 1) list.push_back(Choice{});
      offset[k + 1] = offset[k] + (list.size() + WordBits - 1) / WordBits;
      base[k + 1] = base[k] + list.size();
    }
    words = offset[static_cast<std::size_t>(n)];
    compatible.assign(base[static_cast<std::size_t>(n)] * words, 0);
    for (int k = 0; k < n; ++k) {
      const auto& mine = choices[static_cast<std::size_t>(k)];
      for (std::size_t i = 0; i < mine.size(); ++i) {
        Word* row = &compatible[(base[k] + i) * words];
        for (int j = 0; j < n; ++j) {
          const auto& theirs = choices[static_cast<std::size_t>(j)];
          for (std::size_t b = 0; b < theirs.size(); ++b)
            if (j == k || !Clash(mine[i], theirs[b])) row[offset[j] + b / WordBits] |= Word{1} << (b % WordBits);
        }
      }
    }
  }

  std::vector<Word> AllAllowed() const {
    std::vector<Word> allowed(words, 0);
    for (int k = 0; k < n; ++k)
      for (std::size_t i = 0; i < choices[static_cast<std::size_t>(k)].size(); ++i)
        allowed[offset[k] + i / WordBits] |= Word{1} << (i % WordBits);
    return allowed;
  }

  bool Allowed(const Word* allow, int k, std::size_t i) const {
    return ((allow[offset[k] + i / WordBits] >> (i % WordBits)) & 1) != 0;
  }

  const Word* Row(int k, std::size_t i) const { return &compatible[(base[k] + i) * words]; }

  // The choices of classes after k left once choice i of class k is taken;
  // false when one of them has none left.
  bool Narrow(int k, std::size_t i, const Word* allow, Word* next) const {
    const Word* row = Row(k, i);
    for (int j = k + 1; j < n; ++j) {
      Word any = 0;
      for (std::size_t w = offset[j]; w < offset[j + 1]; ++w) {
        next[w] = allow[w] & row[w];
        any |= next[w];
      }
      if (any == 0) return false;
    }
    return true;
  }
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

 private:
  const KeepGoing& keepGoing_;
  std::uint64_t steps_ = 0;
  bool stopped_ = false;
};

// Counts of a subtree: compatible schedules of a table, and those of the
// table they stand for when each choice is weighed by the number of equal
// sections it represents. Plain 64-bit counts first; a count that would
// overflow makes the whole count start again with exact big numbers.
struct Overflow {};

struct Count64 {
  std::uint64_t first = 0, second = 0;
  void Add(const Count64& c, std::uint32_t weight) {
    std::uint64_t w = 0;
    if (__builtin_add_overflow(first, c.first, &first) || __builtin_mul_overflow(c.second, weight, &w) ||
        __builtin_add_overflow(second, w, &second))
      throw Overflow{};
  }
  static Count64 Leaf(std::uint64_t n, std::uint64_t weighted) { return {n, weighted}; }
};

struct CountBig {
  BigCount first, second;
  void Add(const CountBig& c, std::uint32_t weight) {
    first += c.first;
    BigCount w = c.second;
    w.MultiplyBy(weight);
    second += w;
  }
  static CountBig Leaf(std::uint64_t n, std::uint64_t weighted) { return {BigCount(n), BigCount(weighted)}; }
};

template <typename N>
class Counter {
 public:
  Counter(const ChoiceModel& m, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll)
      : m_(m), weight_(weight), poll_(poll), allowed_(static_cast<std::size_t>(m.n + 1) * m.words) {}

  N Run() {
    if (m_.n == 0) return N::Leaf(1, 1);
    const std::vector<Word> all = m_.AllAllowed();
    std::copy(all.begin(), all.end(), allowed_.begin());
    return Count(0);
  }

 private:
  N Count(int k) {
    const Word* allow = &allowed_[static_cast<std::size_t>(k) * m_.words];
    const auto& weights = weight_[static_cast<std::size_t>(k)];
    const std::size_t choices = m_.choices[static_cast<std::size_t>(k)].size();
    if (k == m_.n - 1) {
      std::uint64_t n = 0, weighted = 0;
      for (std::size_t i = 0; i < choices; ++i)
        if (m_.Allowed(allow, k, i)) {
          ++n;
          weighted += weights[i];
        }
      return N::Leaf(n, weighted);
    }
    std::string key(reinterpret_cast<const char*>(allow + m_.offset[k]), (m_.words - m_.offset[k]) * sizeof(Word));
    key.push_back(static_cast<char>(k));
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    N total{};
    Word* next = &allowed_[static_cast<std::size_t>(k + 1) * m_.words];
    for (std::size_t i = 0; i < choices; ++i) {
      if (!poll_.Continue()) return total;
      if (!m_.Allowed(allow, k, i) || !m_.Narrow(k, i, allow, next)) continue;
      total.Add(Count(k + 1), weights[i]);
    }
    if (!poll_.Stopped() && memo_.size() < MaxMemoEntries) memo_.emplace(std::move(key), total);
    return total;
  }

  const ChoiceModel& m_;
  const std::vector<std::vector<std::uint32_t>>& weight_;
  Poller& poll_;
  std::vector<Word> allowed_;
  std::unordered_map<std::string, N> memo_;
};

// Both counts of the table's compatible schedules, each choice weighed by
// weight[class][choice].
CountBig CountBoth(const ChoiceModel& m, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll) {
  try {
    const Count64 c = Counter<Count64>(m, weight, poll).Run();
    return {BigCount(c.first), BigCount(c.second)};
  } catch (const Overflow&) {
    return Counter<CountBig>(m, weight, poll).Run();
  }
}

std::vector<std::vector<std::uint32_t>> UnitWeights(const ChoiceModel& m) {
  std::vector<std::vector<std::uint32_t>> w;
  for (const auto& c : m.choices) w.emplace_back(c.size(), 1u);
  return w;
}

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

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

// The depth-first search for the best k schedules. For a partial schedule
// (classes 0..k-1 chosen) it bounds what the rating of any completion can
// reach, from what the classes still to come can add at most (credits,
// minutes per day, the earliest start and latest end per day, the least
// break cost), and leaves the branch out when the bound stays below the
// k-th rating kept so far: everything in it is found later, so even an equal
// rating would rank behind.
class TopSearch {
 public:
  TopSearch(const ClassTable& table, const Preferences& prefs, std::size_t k, Poller& poll)
      : table_(table),
        prefs_(prefs),
        rater_(table, prefs),
        m_(table, prefs),
        k_(k),
        poll_(poll),
        preferredStart_(MinuteIndex(prefs.PreferredStart)),
        preferredEnd_(MinuteIndex(prefs.PreferredEnd)),
        leastCount_(std::popcount(static_cast<unsigned>(prefs.LeastHoursDays & DaysUpTo(rater_.LastDay())))) {}

  std::vector<RankedSchedule> Run() {
    const int n = m_.n;
    if (k_ == 0) return {};
    if (n == 0) return {RankedSchedule{{}, rater_.Rate(ScheduleRecord())}};
    BuildRest();
    current_.assign(static_cast<std::size_t>(n), NoSection);
    allowed_.assign(static_cast<std::size_t>(n + 1) * m_.words, 0);
    const std::vector<Word> all = m_.AllAllowed();
    std::copy(all.begin(), all.end(), allowed_.begin());
    partial_.assign(static_cast<std::size_t>(n) + 1, Partial{});
    // A short look at the most promising branches first finds k good
    // schedules: the walk in the order found can then leave out from the
    // start whatever must rate below the k-th of them.
    probeBudget_ = ProbeBudget;
    Probe(0);
    if (probe_.size() >= k_) floor_ = probe_.top();
    std::copy(all.begin(), all.end(), allowed_.begin());
    std::fill(current_.begin(), current_.end(), NoSection);
    Descend(0);
    std::sort(heap_.begin(), heap_.end(), Better);
    std::vector<RankedSchedule> out;
    out.reserve(heap_.size());
    for (auto& e : heap_) out.push_back({std::move(e.sections), e.rating});
    return out;
  }
  // The schedules rated so far (those in branches left out are not).
  std::uint64_t Rated() const { return seq_; }

 private:
  struct Entry {
    double rating;
    std::uint64_t seq;
    std::vector<std::uint16_t> sections;
  };
  static bool Better(const Entry& a, const Entry& b) {
    return a.rating > b.rating || (a.rating == b.rating && a.seq < b.seq);
  }

  // What the chosen sections hold, as the rating counts it.
  struct Partial {
    DayArray first{}, last{}, busy{};
    DaySet used = 0;
    int credits = 0;
    int total = 0, most = 0, least = 0;  // class minutes: all, on the MOST days, on the LEAST days
    double breakCost = 0;
  };
  // What the classes from k on can add at most (or at least).
  struct Rest {
    int minCredits = 0, maxCredits = 0;
    double minBreak = 0, maxBreak = 0;
    DayArray addBusy{};  // most minutes they can add on each day
    DayArray minStart{}, maxStart{}, minEnd{}, maxEnd{};
    DaySet reach = 0;  // days on which some section of theirs meets
    int addTotal = 0, addMost = 0, addLeast = 0;
    // The latest of the earliest ends of the classes that must meet on a
    // day that counts: some day ends at it or later (-1: none).
    int mandatoryEnd = -1;
  };

  void BuildRest() {
    const int n = m_.n;
    const DaySet mostDays = prefs_.MostHoursDays & DaysUpTo(rater_.LastDay());
    const DaySet leastDays = prefs_.LeastHoursDays & DaysUpTo(rater_.LastDay());
    rest_.assign(static_cast<std::size_t>(n) + 1, Rest{});
    Rest r;
    r.minStart.fill(std::numeric_limits<int>::max());
    r.minEnd.fill(std::numeric_limits<int>::max());
    r.maxStart.fill(std::numeric_limits<int>::min());
    r.maxEnd.fill(std::numeric_limits<int>::min());
    rest_[static_cast<std::size_t>(n)] = r;
    for (int k = n - 1; k >= 0; --k) {
      const int credits = table_.Class(k + 1).Credits;
      int minC = std::numeric_limits<int>::max(), maxC = std::numeric_limits<int>::min();
      double minB = std::numeric_limits<double>::max(), maxB = 0;
      DayArray add{};
      int addTotal = 0, addMost = 0, addLeast = 0;
      int earliestEnd = std::numeric_limits<int>::max();
      for (const Choice& c : m_.choices[static_cast<std::size_t>(k)]) {
        const int end = c.Section == NoSection ? -1 : rater_.Facts(static_cast<std::size_t>(k), c.Section).meeting.end;
        const bool meets = c.Section != NoSection && rater_.Facts(static_cast<std::size_t>(k), c.Section).days != 0;
        earliestEnd = std::min(earliestEnd, meets ? end : -1);
        if (c.Section == NoSection) {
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
        addMost = std::max(addMost, most);
        addLeast = std::max(addLeast, least);
      }
      r.minCredits += minC;
      r.maxCredits += maxC;
      r.minBreak += minB;
      r.maxBreak += maxB;
      for (std::size_t d = 0; d < Days; ++d) r.addBusy[d] += add[d];
      r.addTotal += addTotal;
      r.addMost += addMost;
      r.addLeast += addLeast;
      r.mandatoryEnd = std::max(r.mandatoryEnd, earliestEnd == std::numeric_limits<int>::max() ? -1 : earliestEnd);
      rest_[static_cast<std::size_t>(k)] = r;
    }
  }

  void Take(const Partial& from, Partial& to, int k, const Choice& c) const {
    to = from;
    if (c.Section == NoSection) return;
    to.credits += table_.Class(k + 1).Credits;
    const auto& f = rater_.Facts(static_cast<std::size_t>(k), c.Section);
    to.breakCost += f.breakCost;
    const int len = f.meeting.end - f.meeting.start;
    const DaySet considered = DaysUpTo(rater_.LastDay());
    for (int d = 0; d < Days; ++d) {
      if (!(f.days & (1u << d))) continue;
      const auto ud = static_cast<std::size_t>(d);
      if (!(to.used & (1u << d))) {
        to.used = static_cast<DaySet>(to.used | (1u << d));
        to.first[ud] = f.meeting.start;
        to.last[ud] = f.meeting.end;
      } else {
        to.first[ud] = std::min<int>(to.first[ud], f.meeting.start);
        to.last[ud] = std::max<int>(to.last[ud], f.meeting.end);
      }
      to.busy[ud] += len;
      if (considered & (1u << d)) {
        to.total += len;
        if (prefs_.MostHoursDays & (1u << d)) to.most += len;
        if (prefs_.LeastHoursDays & (1u << d)) to.least += len;
      }
    }
  }

  // Contribution of weight w when the measure lies in r.
  static double Best(double w, Range r) { return w > 0 ? w * r.hi : w < 0 ? w * r.lo : 0; }

  // The most the rating of any completion of p by the classes from k on can
  // reach.
  double Bound(const Partial& p, const Rest& r) const {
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
    for (int d = 0; d <= rater_.LastDay(); ++d) {
      const auto ud = static_cast<std::size_t>(d);
      add += r.addBusy[ud];
      if (!(used & (1u << d))) continue;
      ++usedDays;
      span += p.last[ud] - p.first[ud];
      busy += p.busy[ud];
      maxBusy = std::max(maxBusy, p.busy[ud]);
      fillable = std::min(fillable, p.busy[ud] + r.addBusy[ud]);
      gapFill += std::min(p.last[ud] - p.first[ud] - p.busy[ud], r.addBusy[ud]);
    }
    // Compact: idle time can only be filled by what is still to come, and
    // time added outside the spans of p adds at least as much span.
    {
      double hi = 1;
      if (span > 0) {
        const int fill = std::min(gapFill, add);
        hi = std::min(1.0, static_cast<double>(busy + add) / (span + add - fill));
      }
      bound += Best(W(RatingTerm::Compact), {0, hi});
    }
    // Even spread: the lightest day of p can grow by what can still be added
    // on it, the heaviest cannot shrink.
    bound += Best(W(RatingTerm::EvenSpread),
                  {0, usedDays >= 2 && maxBusy > 0 ? std::min(1.0, static_cast<double>(fillable) / maxBusy) : 1.0});
    auto share = [](int part, int whole, int addPart, int addWhole) -> Range {
      if (whole == 0) return {0, addPart > 0 ? 1.0 : 0.0};
      return {static_cast<double>(part) / (whole + addWhole), static_cast<double>(part + addPart) / (whole + addPart)};
    };
    bound += Best(W(RatingTerm::MostHoursDays), share(p.most, p.total, r.addMost, r.addTotal));
    const int leastCount = leastCount_;
    if (leastCount > 0) {
      const Range s = share(p.least, p.total, r.addLeast, r.addTotal);
      const double stretch = static_cast<double>(rater_.LastDay() + 1) / leastCount;
      auto g = [&](double x) { return stretch * x / (1 + (stretch - 1) * x); };
      bound += Best(W(RatingTerm::LeastHoursDays), {g(s.lo), g(s.hi)});
    }

    const int ps = preferredStart_, pe = preferredEnd_;
    const auto startAt = [ps](int x) { return Clamp01(1 - std::abs(x - ps) / RatingStartEndScale); };
    const auto startBefore = [ps](int x) { return Clamp01((ps - x) / RatingStartEndScale); };
    const auto startAfter = [ps](int x) { return Clamp01((x - ps) / RatingStartEndScale); };
    const auto endAt = [pe](int x) { return Clamp01(1 - std::abs(x - pe) / RatingStartEndScale); };
    const auto endBefore = [pe](int x) { return Clamp01((pe - x) / RatingStartEndScale); };
    const auto endAfter = [pe](int x) { return Clamp01((x - pe) / RatingStartEndScale); };
    const auto asap = [](int x) {
      return Clamp01(static_cast<double>(RatingLatestEnd - x) / (RatingLatestEnd - RatingEarliestEnd));
    };
    // An average over the days with classes: the days of p stay (each at
    // best as good as it can still become), and of the days p does not use
    // yet the best ones join as long as they raise the average.
    auto averaged = [&](RatingTerm t, Shape shape, const auto& f, int peak, bool ofStart) {
      const double weight = W(t);
      if (weight == 0) return 0.0;
      const bool high = weight > 0;
      double sum = 0;
      int count = 0;
      std::array<double, Days> extra{};
      int extras = 0;
      double minUsed = std::numeric_limits<double>::max();
      for (int d = 0; d <= rater_.LastDay(); ++d) {
        const auto ud = static_cast<std::size_t>(d);
        const bool isUsed = (used & (1u << d)) != 0, reachable = (r.reach & (1u << d)) != 0;
        if (!isUsed && !reachable) continue;
        int a = 0, b = 0;
        if (ofStart) {
          a = isUsed ? (reachable ? std::min(p.first[ud], r.minStart[ud]) : p.first[ud]) : r.minStart[ud];
          b = isUsed ? p.first[ud] : r.maxStart[ud];
        } else {
          a = isUsed ? p.last[ud] : r.minEnd[ud];
          b = isUsed ? (reachable ? std::max(p.last[ud], r.maxEnd[ud]) : p.last[ud]) : r.maxEnd[ud];
        }
        const Range day = OverInterval(shape, f, peak, a, b);
        const double v = high ? day.hi : day.lo;
        if (isUsed) {
          sum += v;
          ++count;
          minUsed = std::min(minUsed, v);
        } else {
          extra[static_cast<std::size_t>(extras++)] = v;
        }
      }
      // Best for the rating: the highest values when the weight rewards,
      // the lowest when it penalises.
      for (int i = 1; i < extras; ++i)
        for (int j = i; j > 0; --j) {
          auto& x = extra[static_cast<std::size_t>(j - 1)];
          auto& y = extra[static_cast<std::size_t>(j)];
          if (high ? x >= y : x <= y) break;
          std::swap(x, y);
        }
      auto greedy = [&](double s0, int c0) {
        double avg = c0 > 0 ? s0 / c0 : 0;
        for (int i = 0; i < extras; ++i) {
          const double v = extra[static_cast<std::size_t>(i)];
          if (c0 > 0 && (high ? v <= avg : v >= avg)) break;
          if (c0 == 0 && !high) break;  // no class day at all gives 0, the least
          s0 += v;
          ++c0;
          avg = s0 / c0;
        }
        return avg;
      };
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
    bound += averaged(RatingTerm::StartAt, Shape::Peak, startAt, ps, true);
    bound += averaged(RatingTerm::StartBefore, Shape::Falling, startBefore, ps, true);
    bound += averaged(RatingTerm::StartAfter, Shape::Rising, startAfter, ps, true);
    bound += averaged(RatingTerm::EndAt, Shape::Peak, endAt, pe, false);
    bound += averaged(RatingTerm::EndBefore, Shape::Falling, endBefore, pe, false);
    bound += averaged(RatingTerm::EndAfter, Shape::Rising, endAfter, pe, false);
    bound += averaged(RatingTerm::EndAsSoonAsPossible, Shape::Falling, asap, 0, false);
    return bound;
  }

  bool Full() const { return heap_.size() >= k_; }

  void Offer(double rating) {
    const std::uint64_t seq = seq_++;
    if (Full()) {
      if (!(rating > heap_.front().rating)) return;
      std::pop_heap(heap_.begin(), heap_.end(), Better);
      heap_.back().rating = rating;
      heap_.back().seq = seq;
      heap_.back().sections = current_;
    } else {
      heap_.push_back({rating, seq, current_});
    }
    std::push_heap(heap_.begin(), heap_.end(), Better);
  }

  // Best first by bound, until the budget is spent; the ratings found go to
  // probe_ (the k best of them).
  void Probe(int k) {
    const int n = m_.n;
    const auto& mine = m_.choices[static_cast<std::size_t>(k)];
    const Word* allow = &allowed_[static_cast<std::size_t>(k) * m_.words];
    Word* next = &allowed_[static_cast<std::size_t>(k + 1) * m_.words];
    const Partial& here = partial_[static_cast<std::size_t>(k)];
    Partial& there = partial_[static_cast<std::size_t>(k) + 1];
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < mine.size() && probeBudget_ > 0; ++i) {
      if (!m_.Allowed(allow, k, i)) continue;
      --probeBudget_;
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (k == n - 1) {
        const double rating = rater_.Rate(ScheduleRecord(current_.data(), current_.size()));
        if (probe_.size() < k_) {
          probe_.push(rating);
        } else if (rating > probe_.top()) {
          probe_.pop();
          probe_.push(rating);
        }
        continue;
      }
      if (!m_.Narrow(k, i, allow, next)) continue;
      Take(here, there, k, mine[i]);
      order.emplace_back(Bound(there, rest_[static_cast<std::size_t>(k) + 1]), i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [bound, i] : order) {
      if (probeBudget_ <= 0) return;
      if (probe_.size() >= k_ && bound + BoundSlack < probe_.top()) return;
      m_.Narrow(k, i, allow, next);
      Take(here, there, k, mine[i]);
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      Probe(k + 1);
    }
    current_[static_cast<std::size_t>(k)] = NoSection;
  }

  bool Descend(int k) {
    const int n = m_.n;
    const auto& mine = m_.choices[static_cast<std::size_t>(k)];
    const Word* allow = &allowed_[static_cast<std::size_t>(k) * m_.words];
    Word* next = &allowed_[static_cast<std::size_t>(k + 1) * m_.words];
    const Partial& here = partial_[static_cast<std::size_t>(k)];
    Partial& there = partial_[static_cast<std::size_t>(k) + 1];
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (!poll_.Continue()) return false;
      if (!m_.Allowed(allow, k, i)) continue;
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (k == n - 1) {
        Offer(rater_.Rate(ScheduleRecord(current_.data(), current_.size())));
        continue;
      }
      if (!m_.Narrow(k, i, allow, next)) continue;
      Take(here, there, k, mine[i]);
      const double bound = Bound(there, rest_[static_cast<std::size_t>(k) + 1]) + BoundSlack;
      if (bound < floor_ || (Full() && bound <= heap_.front().rating)) continue;
      if (!Descend(k + 1)) return false;
    }
    current_[static_cast<std::size_t>(k)] = NoSection;
    return true;
  }

  const ClassTable& table_;
  const Preferences& prefs_;
  ScheduleRater rater_;
  ChoiceModel m_;
  std::size_t k_;
  Poller& poll_;
  int preferredStart_, preferredEnd_, leastCount_;
  std::vector<Rest> rest_;
  std::vector<Partial> partial_;
  std::vector<Word> allowed_;
  std::vector<std::uint16_t> current_;
  std::vector<Entry> heap_;  // the worst kept schedule on top
  // The k best ratings of the first look, the least on top, and the least
  // of them once there are k: no schedule rated below it can be among the
  // first k.
  std::priority_queue<double, std::vector<double>, std::greater<>> probe_;
  std::int64_t probeBudget_ = 0;
  double floor_ = -std::numeric_limits<double>::infinity();
  std::uint64_t seq_ = 0;
};

// A class table with one section for each group of equal sections of a
// class (same days, same start and end): the first of the group, which
// keeps the order of the search.
struct FoldedTable {
  ClassTable table;
  std::vector<std::vector<std::vector<std::uint16_t>>> groups;  // [class][kept section] -> original sections
};

FoldedTable Fold(const ClassTable& original) {
  FoldedTable f;
  f.table = original;
  for (ClassRecord& c : f.table.Classes) {
    const SectionList sections = std::move(c.Sections);
    c.Sections.clear();
    std::vector<std::vector<std::uint16_t>> groups;
    for (std::size_t s = 0; s < sections.size(); ++s) {
      const SectionRecord& sec = sections[s];
      auto same = [&](const SectionRecord& o) {
        return o.Days == sec.Days && MinuteIndex(o.StartTime) == MinuteIndex(sec.StartTime) &&
               MinuteIndex(o.EndTime) == MinuteIndex(sec.EndTime);
      };
      const auto it = std::find_if(c.Sections.begin(), c.Sections.end(), same);
      if (it == c.Sections.end()) {
        c.Sections.push_back(sec);
        groups.push_back({static_cast<std::uint16_t>(s)});
      } else {
        groups[static_cast<std::size_t>(it - c.Sections.begin())].push_back(static_cast<std::uint16_t>(s));
      }
    }
    f.groups.push_back(std::move(groups));
  }
  return f;
}

}  // namespace

std::vector<RankedSchedule> RankTopSchedules(const ClassTable& table, const Preferences& prefs, std::size_t k,
                                             const KeepGoing& keepGoing, bool* stopped) {
  Poller poll(keepGoing);
  std::vector<RankedSchedule> best = TopSearch(table, prefs, k, poll).Run();
  if (stopped) *stopped = poll.Stopped();
  return best;
}

BigCount CountCompatibleSchedules(const ClassTable& table, const Preferences& prefs, const KeepGoing& keepGoing,
                                  bool* stopped) {
  Poller poll(keepGoing);
  const ChoiceModel m(table, prefs);
  const BigCount count = CountBoth(m, UnitWeights(m), poll).first;
  if (stopped) *stopped = poll.Stopped();
  return count;
}

Ranking RankTimetables(const ClassTable& table, const Preferences& prefs, std::size_t k, const KeepGoing& keepGoing) {
  const FoldedTable folded = Fold(table);
  Ranking ranking;
  std::size_t sections = 0;
  for (const ClassRecord& c : folded.table.Classes) sections += c.Sections.size();
  if (sections > MaxRankedSections) {
    ranking.TooLarge = true;
    return ranking;
  }
  Poller poll(keepGoing);
  // The best first: a search stopped early still offers the best it saw.
  TopSearch search(folded.table, prefs, k, poll);
  std::vector<RankedSchedule> best = search.Run();
  ranking.Rated = search.Rated();
  if (!poll.Stopped()) {
    const ChoiceModel m(folded.table, prefs);
    std::vector<std::vector<std::uint32_t>> weight(static_cast<std::size_t>(m.n));
    for (int c = 0; c < m.n; ++c)
      for (const Choice& ch : m.choices[static_cast<std::size_t>(c)])
        weight[static_cast<std::size_t>(c)].push_back(
            ch.Section == NoSection
                ? 1u
                : static_cast<std::uint32_t>(folded.groups[static_cast<std::size_t>(c)][ch.Section].size()));
    CountBig counts = CountBoth(m, weight, poll);
    ranking.Timetables = counts.first;
    ranking.Schedules = counts.second;
  }
  ranking.Stopped = poll.Stopped();
  for (RankedSchedule& r : best) {
    RankedTimetable t;
    t.Rating = r.Rating;
    t.Schedules = BigCount(1);
    t.Alternatives.resize(r.Sections.size());
    for (std::size_t c = 0; c < r.Sections.size(); ++c) {
      const std::uint16_t kept = r.Sections[c];
      if (kept == NoSection) {
        t.Sections.push_back(NoSection);
        continue;
      }
      const auto& group = folded.groups[c][kept];
      t.Sections.push_back(group.front());
      t.Alternatives[c].assign(group.begin() + 1, group.end());
      t.Schedules.MultiplyBy(static_cast<std::uint32_t>(group.size()));
    }
    ranking.Best.push_back(std::move(t));
  }
  return ranking;
}
