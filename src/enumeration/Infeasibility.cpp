#include "enumeration/Infeasibility.h"

#include <algorithm>

#include "catalogue/ClockTime.h"

bool SectionsClash(const SectionRecord& a, const SectionRecord& b, int lastDay) {
  if ((a.Days & b.Days & DaysUpTo(lastDay)) == 0) return false;
  // A section takes the minutes from its start to its end, both included,
  // and at least its first minute.
  const int aStart = MinuteIndex(a.StartTime), aEnd = std::max(aStart, MinuteIndex(a.EndTime));
  const int bStart = MinuteIndex(b.StartTime), bEnd = std::max(bStart, MinuteIndex(b.EndTime));
  return aStart <= bEnd && bStart <= aEnd;
}

namespace {

// A section as its minute range on the considered days, so that the clash
// test inside the search below is a few integer comparisons.
struct Span {
  DaySet Days = 0;
  int First = 0;
  int Last = 0;
};

Span SpanOf(const SectionRecord& s, int lastDay) {
  const int first = MinuteIndex(s.StartTime);
  return {static_cast<DaySet>(s.Days & DaysUpTo(lastDay)), first, std::max(first, MinuteIndex(s.EndTime))};
}

bool Clash(const Span& a, const Span& b) { return (a.Days & b.Days) != 0 && a.First <= b.Last && b.First <= a.Last; }

// Whether one section of each listed class can be chosen without a clash.
class FeasibilityCheck {
 public:
  explicit FeasibilityCheck(const std::vector<std::vector<Span>>& spans) : spans_(spans) {}

  bool Feasible(const std::vector<std::size_t>& classes) {
    chosen_.clear();
    return Extend(classes, 0);
  }
  // The search gives up after a bounded number of steps, so that an
  // explanation never keeps the user waiting; the answer is then unknown.
  bool GaveUp() const { return steps_ > kMaxSteps; }

 private:
  bool Extend(const std::vector<std::size_t>& classes, std::size_t depth) {
    if (depth == classes.size()) return true;
    if (++steps_ > kMaxSteps) return true;
    for (const Span& s : spans_[classes[depth]]) {
      const bool fits = std::none_of(chosen_.begin(), chosen_.end(), [&](const Span* c) { return Clash(*c, s); });
      if (!fits) continue;
      chosen_.push_back(&s);
      if (Extend(classes, depth + 1)) return true;
      chosen_.pop_back();
    }
    return false;
  }

  static constexpr long kMaxSteps = 2'000'000;
  const std::vector<std::vector<Span>>& spans_;
  long steps_ = 0;
  std::vector<const Span*> chosen_;
};

}  // namespace

Infeasibility ExplainInfeasibility(const ClassTable& table, int lastDay) {
  Infeasibility out;
  std::vector<int> compulsory;
  for (int k = 1; k <= table.ClassCount(); ++k)
    // Only the value 1 lets the search leave a class out.
    if (!table.Class(k).Optional && !table.Class(k).Sections.empty()) compulsory.push_back(k);

  for (std::size_t i = 0; i < compulsory.size(); ++i)
    for (std::size_t j = i + 1; j < compulsory.size(); ++j) {
      const auto& a = table.Class(compulsory[i]).Sections;
      const auto& b = table.Class(compulsory[j]).Sections;
      const bool always = std::all_of(a.begin(), a.end(), [&](const SectionRecord& sa) {
        return std::all_of(b.begin(), b.end(), [&](const SectionRecord& sb) { return SectionsClash(sa, sb, lastDay); });
      });
      if (always) out.ClashingPairs.emplace_back(compulsory[i], compulsory[j]);
    }
  if (!out.ClashingPairs.empty()) return out;

  std::vector<std::vector<Span>> spans(compulsory.size());
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    for (const SectionRecord& s : table.Class(compulsory[i]).Sections) spans[i].push_back(SpanOf(s, lastDay));
  // How many section pairs of a class clash with those of the others. A
  // class that clashes with nothing can join any schedule, so it is never
  // part of the cause; the most entangled classes are tried first, so that
  // the search meets the clash early instead of behind every free class.
  std::vector<long> clashes(compulsory.size(), 0);
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    for (std::size_t j = i + 1; j < compulsory.size(); ++j)
      for (const Span& a : spans[i])
        for (const Span& b : spans[j])
          if (Clash(a, b)) {
            ++clashes[i];
            ++clashes[j];
          }
  std::vector<std::size_t> set;
  for (std::size_t i = 0; i < compulsory.size(); ++i)
    if (clashes[i] > 0) set.push_back(i);
  std::stable_sort(set.begin(), set.end(), [&](std::size_t a, std::size_t b) { return clashes[a] > clashes[b]; });

  // Drop every class the clash does not need; what is left cannot be taken
  // together, and dropping any one of its classes makes it possible.
  FeasibilityCheck check(spans);
  if (check.Feasible(set)) return out;
  for (std::size_t i = set.size(); i-- > 0;) {
    std::vector<std::size_t> without = set;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (!check.Feasible(without)) set = std::move(without);
  }
  if (check.GaveUp()) return out;
  for (std::size_t i : set) out.ClashingSet.push_back(compulsory[i]);
  std::sort(out.ClashingSet.begin(), out.ClashingSet.end());
  return out;
}
