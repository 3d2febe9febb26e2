#include "enumeration/Enumeration.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include "enumeration/OccupancyGrid.h"

namespace {

// The keyboard and the screen are looked at every so many steps of the
// search, and then at most once per PollInterval.
constexpr std::uint64_t StepsPerPoll = 4096;
constexpr auto PollInterval = std::chrono::milliseconds(25);

using Word = std::uint64_t;
constexpr int WordBits = 64;

// One choice of a class: one of its sections, or no section at all.
struct Choice {
  std::uint16_t Section = NoSection;
  DaySet Days = 0;  // considered days only; none for "no section"
  int First = 0;
  int Last = 0;  // inclusive, never before First
};

bool Clash(const Choice& a, const Choice& b) {
  return (a.Days & b.Days) != 0 && a.First <= b.Last && b.First <= a.Last;
}

// A depth-first walk of the odometer. Each class has a bit set of the
// choices still compatible with everything chosen before it; a choice that
// clashes, or that leaves some later class with no choice at all, is skipped
// together with every combination that extends it, and those combinations
// are counted and given their dots in bulk.
class Search {
 public:
  Search(Console& con, const ClassTable& table, const Preferences& prefs, ScheduleList& list, std::size_t maxSchedules)
      : con_(con), table_(table), prefs_(prefs), list_(list), maxSchedules_(maxSchedules) {}

  EnumerationOutcome Run() {
    const int n = table_.ClassCount();
    list_.Reset(n);
    if (n == 0) return outcome_;
    BuildChoices();
    BuildCompatibility();
    BuildSuffixCounts();
    // Room for as many schedules as there can be, up to the bound: address
    // space only until written, and the list never has to move.
    const std::size_t room = std::min(maxSchedules_, MaxKeptSchedules);
    list_.reserve(suffix_[0] < BigCount(room) ? static_cast<std::size_t>(suffix_[0].Low64()) : room);
    current_.assign(static_cast<std::size_t>(n), NoSection);
    allowed_.assign(static_cast<std::size_t>(n + 1) * words_, 0);
    for (int k = 0; k < n; ++k) {
      const std::size_t c = choices_[static_cast<std::size_t>(k)].size();
      for (std::size_t i = 0; i < c; ++i) allowed_[offset_[k] + i / WordBits] |= Word{1} << (i % WordBits);
    }
    Descend(0);
    WriteDots();
    outcome_.Found = list_.size();
    return outcome_;
  }

 private:
  void BuildChoices() {
    const DaySet considered = DaysUpTo(std::min<int>(prefs_.LastDay, GridDays - 1));
    const int n = table_.ClassCount();
    choices_.resize(static_cast<std::size_t>(n));
    offset_.assign(static_cast<std::size_t>(n) + 1, 0);
    base_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 0; k < n; ++k) {
      const ClassRecord& cls = table_.Class(k + 1);
      auto& list = choices_[static_cast<std::size_t>(k)];
      for (std::size_t s = 0; s < cls.Sections.size(); ++s) {
        const SectionRecord& section = cls.Sections[s];
        const MinuteRange range = SectionMinutes(section);
        list.push_back({static_cast<std::uint16_t>(s), static_cast<DaySet>(section.Days & considered), range.First,
                        std::max(range.First, range.Last)});
      }
      // An optional class is left out after its sections; a class without
      // sections has the one choice of taking none.
      if (cls.Sections.empty() || cls.Optional) list.push_back(Choice{});
      offset_[k + 1] = offset_[k] + (list.size() + WordBits - 1) / WordBits;
      base_[k + 1] = base_[k] + list.size();
    }
    words_ = offset_[static_cast<std::size_t>(n)];
  }

  // For every choice a and every class, the bits of that class's choices
  // that do not clash with a.
  void BuildCompatibility() {
    const int n = table_.ClassCount();
    compatible_.assign(base_[static_cast<std::size_t>(n)] * words_, 0);
    for (int k = 0; k < n; ++k) {
      const auto& mine = choices_[static_cast<std::size_t>(k)];
      for (std::size_t i = 0; i < mine.size(); ++i) {
        Word* row = &compatible_[(base_[k] + i) * words_];
        for (int j = 0; j < n; ++j) {
          const auto& theirs = choices_[static_cast<std::size_t>(j)];
          for (std::size_t b = 0; b < theirs.size(); ++b)
            if (j == k || !Clash(mine[i], theirs[b])) row[offset_[j] + b / WordBits] |= Word{1} << (b % WordBits);
        }
      }
    }
  }

  // suffix_[k]: the number of combinations of classes k..n-1.
  void BuildSuffixCounts() {
    const int n = table_.ClassCount();
    suffix_.assign(static_cast<std::size_t>(n) + 1, BigCount(1));
    suffix64_.assign(static_cast<std::size_t>(n) + 1, 1);
    for (int k = n - 1; k >= 0; --k) {
      suffix_[k] = suffix_[k + 1];
      suffix_[k].MultiplyBy(static_cast<std::uint32_t>(choices_[static_cast<std::size_t>(k)].size()));
      suffix64_[k] = suffix_[k].FitsIn64() ? suffix_[k].Low64() : 0;
    }
  }

  // Returns false when the search must stop.
  bool Descend(int k) {
    const int n = table_.ClassCount();
    const auto& mine = choices_[static_cast<std::size_t>(k)];
    const Word* allow = &allowed_[static_cast<std::size_t>(k) * words_];
    Word* next = &allowed_[static_cast<std::size_t>(k + 1) * words_];
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (++steps_ % StepsPerPoll == 0 && !Poll()) return false;
      if (((allow[offset_[k] + i / WordBits] >> (i % WordBits)) & 1) == 0) {
        Skip(k + 1);
        continue;
      }
      current_[static_cast<std::size_t>(k)] = mine[i].Section;
      if (k == n - 1) {
        if (!Keep()) return false;
        continue;
      }
      if (!NarrowLaterClasses(k, allow, &compatible_[(base_[k] + i) * words_], next)) {
        Skip(k + 1);
        continue;
      }
      if (!Descend(k + 1)) return false;
    }
    return true;
  }

  // Computes the choices of classes after k left by the choice whose
  // compatibility row is given; false when one of them has none left.
  bool NarrowLaterClasses(int k, const Word* allow, const Word* compatible, Word* next) const {
    const int n = table_.ClassCount();
    for (int j = k + 1; j < n; ++j) {
      Word any = 0;
      for (std::size_t w = offset_[j]; w < offset_[j + 1]; ++w) {
        next[w] = allow[w] & compatible[w];
        any |= next[w];
      }
      if (any == 0) return false;
    }
    return true;
  }

  bool Keep() {
    AddPending(1);
    if (list_.size() >= maxSchedules_) {
      outcome_.LimitReached = true;
      return false;
    }
    list_.Append(ScheduleRecord(current_.data(), current_.size()));
    return true;
  }

  // Counts every combination of classes k..n-1 under the current prefix.
  void Skip(int k) {
    if (suffix64_[k] != 0)
      AddPending(suffix64_[k]);
    else
      pendingBig_ += suffix_[k];
  }

  void AddPending(std::uint64_t count) {
    if (count > std::numeric_limits<std::uint64_t>::max() - pending_) {
      pendingBig_ += pending_;
      pending_ = 0;
    }
    pending_ += count;
  }

  void WriteDots() {
    BigCount dots = pendingBig_;
    dots += pending_;
    pending_ = 0;
    pendingBig_ = BigCount();
    if (dots.IsZero()) return;
    outcome_.Tried += dots;
    const TextScreen& screen = con_.Screen();
    con_.WriteRepeated('.', EquivalentRunLength(dots, screen.WindowWidth(), screen.WindowHeight()));
  }

  bool Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (polled_ && now - lastPoll_ < PollInterval) return true;
    polled_ = true;
    lastPoll_ = now;
    WriteDots();
    con_.Flush();
    while (con_.KeyAvailable()) {
      if (con_.ReadBiosKey() == Key::Esc) {
        outcome_.Stopped = true;
        return false;
      }
    }
    return true;
  }

  Console& con_;
  const ClassTable& table_;
  const Preferences& prefs_;
  ScheduleList& list_;
  std::size_t maxSchedules_;
  EnumerationOutcome outcome_;

  std::vector<std::vector<Choice>> choices_;
  std::vector<std::size_t> offset_;  // first word of each class in a bit-set row
  std::vector<std::size_t> base_;    // number of the first choice of each class
  std::size_t words_ = 0;
  std::vector<Word> compatible_;
  std::vector<BigCount> suffix_;
  std::vector<std::uint64_t> suffix64_;  // 0 when the count does not fit
  std::vector<Word> allowed_;            // one row per depth
  std::vector<std::uint16_t> current_;

  std::uint64_t pending_ = 0;  // combinations counted whose dots are not written yet
  BigCount pendingBig_;
  std::uint64_t steps_ = 0;
  bool polled_ = false;
  std::chrono::steady_clock::time_point lastPoll_{};
};

}  // namespace

std::uint64_t EquivalentRunLength(const BigCount& n, int windowWidth, int windowHeight) {
  const auto width = static_cast<std::uint64_t>(windowWidth);
  const std::uint64_t settled = width * (static_cast<std::uint64_t>(windowHeight) + 1);
  if (n.FitsIn64() && n.Low64() <= 2 * settled) return n.Low64();
  return settled + n.Mod(static_cast<std::uint32_t>(width));
}

std::string CountLine(const EnumerationOutcome& outcome) {
  std::string line = outcome.Found == 0 ? "No compatible schedules found! :("
                                        : "Compatible schedules found: " + std::to_string(outcome.Found);
  if (outcome.LimitReached) line += " (search stopped at the memory limit)";
  if (outcome.Stopped) line += " (search stopped by the user)";
  return line;
}

EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list, std::size_t maxSchedules) {
  con.Write("Calculating all possible schedules");
  con.Flush();
  EnumerationOutcome outcome = Search(con, table, prefs, list, maxSchedules).Run();
  con.WriteLine();
  con.WriteLine(CountLine(outcome));
  return outcome;
}

EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list) {
  return FindCompatibleSchedules(con, table, prefs, list, MaxKeptSchedules);
}
