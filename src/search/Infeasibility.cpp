#include "search/Infeasibility.h"

#include <algorithm>
#include <array>

namespace {

constexpr long PollSteps = 1 << 16;
// Above this many section pairs the classes are ordered by how many others
// they can clash with instead of by the clashing pairs counted one by one.
constexpr long long MaxCountedPairs = 20'000'000;

using Span = Choice;

// Whether one section of each listed class can be chosen without a clash.
class FeasibilityCheck {
 public:
  FeasibilityCheck(const std::vector<std::vector<Span>>& spans, const StopCheck& stop) : spans_(spans), stop_(stop) {}

  bool Feasible(const std::vector<std::size_t>& classes) {
    chosen_.clear();
    return Extend(classes, 0);
  }
  // The search gives up after a bounded number of steps, so that an
  // explanation never keeps the user waiting; the answer is then unknown.
  bool GaveUp() const { return steps_ > kMaxSteps || stopped_; }
  bool Stopped() const { return stopped_; }

 private:
  bool Extend(const std::vector<std::size_t>& classes, std::size_t depth) {
    if (depth == classes.size()) return true;
    if (++steps_ > kMaxSteps || stopped_) return true;
    if (steps_ % PollSteps == 0 && stop_ && stop_()) {
      stopped_ = true;
      return true;
    }
    for (const Span& s : spans_[classes[depth]]) {
      const bool fits = std::none_of(chosen_.begin(), chosen_.end(), [&](const Span* c) { return ChoicesClash(*c, s); });
      if (!fits) continue;
      chosen_.push_back(&s);
      if (Extend(classes, depth + 1)) return true;
      chosen_.pop_back();
    }
    return false;
  }

  static constexpr long kMaxSteps = 2'000'000;
  const std::vector<std::vector<Span>>& spans_;
  const StopCheck& stop_;
  long steps_ = 0;
  bool stopped_ = false;
  std::vector<const Span*> chosen_;
};

}  // namespace

Infeasibility ExplainInfeasibility(const ClassTable& table, int lastDay, const StopCheck& stop) {
  Infeasibility out;
  std::vector<int> compulsory;
  for (int k = 1; k <= table.ClassCount(); ++k)
    // Only the value 1 lets the search leave a class out.
    if (!table.Class(k).Optional && !table.Class(k).Sections.empty()) compulsory.push_back(k);

  std::vector<std::vector<Span>> spans(compulsory.size());
  for (std::size_t i = 0; i < compulsory.size(); ++i) {
    const auto& sections = table.Class(compulsory[i]).Sections;
    for (std::size_t s = 0; s < sections.size(); ++s)
      spans[i].push_back(ChoiceOf(sections[s], static_cast<std::uint16_t>(s), lastDay));
  }
  long polls = 0;
  auto stopNow = [&](long work) {
    polls += work;
    if (polls < PollSteps) return false;
    polls = 0;
    out.Stopped = stop && stop();
    // A stopped look names nothing rather than a part of the answer.
    if (out.Stopped) out.ClashingPairs.clear();
    return out.Stopped;
  };

  // A pair always clashes when no section of the first fits any of the
  // second: one look at the second's summary per section.
  std::vector<ChoiceSummary> summaries(compulsory.size());
  std::vector<DomainWord> all;
  for (std::size_t j = 0; j < compulsory.size(); ++j) {
    all.assign((spans[j].size() + DomainWordBits - 1) / DomainWordBits, ~DomainWord{0});
    summaries[j].Build(spans[j], all.data());
  }
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    for (std::size_t j = i + 1; j < compulsory.size(); ++j) {
      if (stopNow(static_cast<long>(spans[i].size()))) return out;
      const bool always = std::none_of(spans[i].begin(), spans[i].end(),
                                       [&](const Span& a) { return summaries[j].HasPartner(a); });
      if (always) out.ClashingPairs.emplace_back(compulsory[i], compulsory[j]);
    }
  if (!out.ClashingPairs.empty()) return out;

  // How many section pairs of a class clash with those of the others. A
  // class that clashes with nothing can join any schedule, so it is never
  // part of the cause; the most entangled classes are tried first, so that
  // the search meets the clash early instead of behind every free class.
  long long pairs = 0;
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    for (std::size_t j = i + 1; j < compulsory.size(); ++j)
      pairs += static_cast<long long>(spans[i].size()) * static_cast<long long>(spans[j].size());
  std::vector<long> clashes(compulsory.size(), 0);
  // The earliest start and the latest end of a class's sections per day.
  std::vector<std::array<std::pair<int, int>, DaysInWeek>> reaches(compulsory.size());
  for (std::size_t i = 0; i < compulsory.size(); ++i) {
    reaches[i].fill({1 << 20, -1});
    for (const Span& a : spans[i])
      for (std::size_t d = 0; d < DaysInWeek; ++d)
        if ((a.Days >> d) & 1) {
          reaches[i][d].first = std::min<int>(reaches[i][d].first, a.First);
          reaches[i][d].second = std::max<int>(reaches[i][d].second, a.Last);
        }
  }
  auto reach = [&](std::size_t i, int d) { return reaches[i][static_cast<std::size_t>(d)]; };
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    for (std::size_t j = i + 1; j < compulsory.size(); ++j) {
      if (pairs > MaxCountedPairs) {
        // Too many to count: classes whose spans of minutes meet on some
        // day count once per such pair.
        bool meet = false;
        for (int d = 0; d < DaysInWeek && !meet; ++d) {
          const auto [af, al] = reach(i, d);
          const auto [bf, bl] = reach(j, d);
          meet = al >= 0 && bl >= 0 && af <= bl && bf <= al;
        }
        if (meet) {
          ++clashes[i];
          ++clashes[j];
        }
        if (stopNow(static_cast<long>(spans[i].size() + spans[j].size()))) return out;
        continue;
      }
      if (stopNow(static_cast<long>(spans[i].size() * spans[j].size()))) return out;
      for (const Span& a : spans[i])
        for (const Span& b : spans[j])
          if (ChoicesClash(a, b)) {
            ++clashes[i];
            ++clashes[j];
          }
    }
  std::vector<std::size_t> set;
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    if (clashes[i] > 0) set.push_back(i);
  std::stable_sort(set.begin(), set.end(), [&](std::size_t a, std::size_t b) { return clashes[a] > clashes[b]; });

  // Drop every class the clash does not need; what is left cannot be taken
  // together, and dropping any one of its classes makes it possible.
  FeasibilityCheck check(spans, stop);
  const bool feasible = check.Feasible(set);
  out.Stopped = check.Stopped();
  if (feasible) return out;
  for (std::size_t i = set.size(); i-- > 0 && !check.GaveUp();) {
    std::vector<std::size_t> without = set;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (!check.Feasible(without)) set = std::move(without);
  }
  out.Stopped = check.Stopped();
  if (check.GaveUp()) return out;
  for (std::size_t i : set) out.ClashingSet.push_back(compulsory[i]);
  std::sort(out.ClashingSet.begin(), out.ClashingSet.end());
  return out;
}
