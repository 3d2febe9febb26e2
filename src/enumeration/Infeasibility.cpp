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

// Whether one section of each listed class can be chosen without a clash.
class FeasibilityCheck {
 public:
  FeasibilityCheck(const ClassTable& table, int lastDay) : table_(table), lastDay_(lastDay) {}

  bool Feasible(const std::vector<int>& classes) {
    chosen_.clear();
    return Extend(classes, 0);
  }
  // The search gives up after a bounded number of steps, so that an
  // explanation never keeps the user waiting; the answer is then unknown.
  bool GaveUp() const { return steps_ > kMaxSteps; }

 private:
  bool Extend(const std::vector<int>& classes, std::size_t depth) {
    if (depth == classes.size()) return true;
    if (++steps_ > kMaxSteps) return true;
    for (const SectionRecord& s : table_.Class(classes[depth]).Sections) {
      const bool fits = std::none_of(chosen_.begin(), chosen_.end(),
                                     [&](const SectionRecord* c) { return SectionsClash(*c, s, lastDay_); });
      if (!fits) continue;
      chosen_.push_back(&s);
      if (Extend(classes, depth + 1)) return true;
      chosen_.pop_back();
    }
    return false;
  }

  static constexpr long kMaxSteps = 2'000'000;
  const ClassTable& table_;
  int lastDay_;
  long steps_ = 0;
  std::vector<const SectionRecord*> chosen_;
};

}  // namespace

Infeasibility ExplainInfeasibility(const ClassTable& table, int lastDay) {
  Infeasibility out;
  std::vector<int> compulsory;
  for (int k = 1; k <= table.ClassCount(); ++k)
    if (table.Class(k).Optional == 0 && !table.Class(k).Sections.empty()) compulsory.push_back(k);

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

  // Drop every class the clash does not need; what is left cannot be taken
  // together, and dropping any one of its classes makes it possible.
  FeasibilityCheck check(table, lastDay);
  std::vector<int> set = compulsory;
  if (check.Feasible(set)) return out;
  for (std::size_t i = set.size(); i-- > 0;) {
    std::vector<int> without = set;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (!check.Feasible(without)) set = std::move(without);
  }
  if (!check.GaveUp()) out.ClashingSet = std::move(set);
  return out;
}
