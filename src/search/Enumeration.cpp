#include "search/Enumeration.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "search/DomainStack.h"
#include "search/OccupancyGrid.h"
#include "search/SearchSpace.h"
#include "search/StateMemo.h"

namespace {

// The keyboard and the screen are looked at after so much work (a step of
// the walk counts 16, a clash test 1), and then at most once per PollInterval.
constexpr std::uint64_t EffortPerPoll = 65536;
constexpr std::uint64_t EffortPerStep = 16;
constexpr auto PollInterval = std::chrono::milliseconds(25);
// Clash tests the existence check may spend before the walk starts anyway.
constexpr std::uint64_t ExistenceWork = 20'000'000;
// Dead states remembered during the walk: at most about so many bytes, and
// only for subtrees that took at least so many steps to prove dead.
constexpr std::size_t MemoBytes = 32u << 20;
constexpr std::uint64_t MemoMinSteps = 256;
// A dead subtree is blamed on one group of its later classes when an
// existence check of that group alone says No within this much work per
// step the subtree took (and at most MaxBlameWork).
constexpr std::uint64_t BlameWorkPerStep = 16;
constexpr std::uint64_t MaxBlameWork = 1u << 20;

using Word = DomainWord;
constexpr int WordBits = DomainWordBits;

// A depth-first walk of the odometer over the pruned choices (SearchSpace).
// Each choice made narrows only the later classes it can clash with; the
// domains of the others are shared with the level above. A choice that
// leaves some later class with nothing, or whose later classes are exactly
// as they were in a subtree already proved to hold no schedule, is skipped
// with every combination that extends it; those combinations are counted
// and given their dots in bulk. Classes of different groups (see
// SearchSpace::Groups) never clash, so a subtree holds no schedule exactly
// when the later classes of one group cannot be taken together: when that
// group can be named, only its later classes are remembered, and the dead
// end is known again whatever the other groups' classes hold.
class Search {
 public:
  Search(const ClassTable& table, ScheduleSink& sink, SearchProgress& progress, const StopCheck& stop)
      : table_(table), sink_(sink), progress_(progress), stop_(stop) {}

  EnumerationOutcome Run() {
    const int n = table_.ClassCount();
    if (n == 0) return outcome_;
    const StopCheck stop = [this] { return !Poll(); };
    // A clash is a clash on any day: the days the preferences consider
    // decide only what the rating and the timetable look at.
    switch (space_.Build(table_, stop)) {
      case SearchSpace::Status::TooLarge:
        outcome_.TooLarge = true;
        outcome_.Refusal = space_.Refusal();
        return outcome_;
      case SearchSpace::Status::Stopped: return outcome_;
      case SearchSpace::Status::Ready: break;
    }
    BuildSuffixCounts();
    outcome_.Combinations = suffix_[0];
    const SearchSpace::Existence exists = space_.AnySchedule(ExistenceWork, stop);
    if (outcome_.Stopped) return outcome_;
    if (exists == SearchSpace::Existence::No) {
      Skip(0);
      ReportTried();
      return outcome_;
    }
    sink_.Expect(suffix_[0]);
    PrepareLayers();
    Descend(0);
    ReportTried();
    return outcome_;
  }

 private:
  // suffix_[k]: the number of combinations of classes k..n-1.
  void BuildSuffixCounts() {
    const int n = table_.ClassCount();
    suffix_.assign(static_cast<std::size_t>(n) + 1, BigCount(1));
    suffix64_.assign(static_cast<std::size_t>(n) + 1, 1);
    for (int k = n - 1; k >= 0; --k) {
      suffix_[k] = suffix_[k + 1];
      suffix_[k].MultiplyBy(static_cast<std::uint32_t>(space_.Choices(k).size()));
      suffix64_[k] = suffix_[k].FitsIn64() ? suffix_[k].Low64() : 0;
    }
  }

  // The domains of every class per level (DomainStack).
  void PrepareLayers() {
    const auto un = static_cast<std::size_t>(table_.ClassCount());
    layers_.emplace(space_);
    current_.assign(un, NoSection);
    memoAtLevel_.assign(un + 1, 0);
    groups_ = space_.Groups();
    groupMemoAt_.assign(un + 1, {});
    levelDomains_.assign(un, nullptr);
  }

  const Word* DomainAt(int level, int k) const { return layers_->Domain(level, k); }

  // Returns false when the search must stop.
  bool Descend(int k) {
    const int n = table_.ClassCount();
    const auto choices = space_.Choices(k);
    const Word* mine = DomainAt(k, k);
    // The choices ruled out before the first live one and after the last
    // are counted at once (a class narrowed to "no section" has a thousand
    // of them); the loop stays as it is for the others.
    std::size_t first = 0, last = choices.size();
    if (last > WordBits) SkipOutside(k, mine, first, last);
    for (std::size_t i = first; i < last; ++i) {
      ++steps_;
      if (const std::uint64_t effort = steps_ * EffortPerStep + space_.Work(); effort >= nextPoll_) {
        nextPoll_ = effort + EffortPerPoll;
        if (!Poll()) return false;
      }
      if (((mine[i / WordBits] >> (i % WordBits)) & 1) == 0) {
        Skip(k + 1);
        continue;
      }
      current_[static_cast<std::size_t>(k)] = choices[i].Section;
      if (k == n - 1) {
        if (!Keep()) return false;
        continue;
      }
      if (!layers_->Take(k, i) || KnownDead(k + 1)) {
        Skip(k + 1);
        continue;
      }
      const std::uint64_t found = outcome_.Found;
      const std::uint64_t steps = steps_;
      if (!Descend(k + 1)) return false;
      if (outcome_.Found == found && steps_ - steps >= MemoMinSteps) RememberDead(k + 1, steps_ - steps);
    }
    if (last != choices.size()) SkipRun(k, choices.size() - last);
    return true;
  }

  // The classes of group g from level on.
  std::span<const int> LaterOf(std::size_t g, int level) const {
    const auto& group = groups_[g];
    const auto from = std::lower_bound(group.begin(), group.end(), level);
    return {from, group.end()};
  }

  // A dead state of the later classes of one group is tagged 1 + the group,
  // one of all the later classes 0.
  bool KnownDead(int level) {
    for (const std::size_t g : groupMemoAt_[static_cast<std::size_t>(level)]) {
      const int tag = static_cast<int>(g) + 1;
      layers_->Key(level, LaterOf(g, level), key_);
      if (memo_.Find(level, key_, DeadStates::Hash(level, key_, tag), tag)) return true;
    }
    if (memoAtLevel_[static_cast<std::size_t>(level)] == 0) return false;
    layers_->Key(level, key_);
    return memo_.Find(level, key_, DeadStates::Hash(level, key_)) != nullptr;
  }

  // With later classes in more than one group, looks for the one group that
  // has no schedule by itself and remembers only its classes; otherwise
  // (or when no group can be named in the work allowed) the whole state.
  // Seldom called: kept out of Descend, whose loop is measurably slower
  // (a fifth, on the hidden-schedules benchmark) with these inlined into it.
  [[gnu::noinline]] void RememberDead(int level, std::uint64_t steps) {
    std::vector<std::size_t> live;
    for (std::size_t g = 0; g < groups_.size(); ++g)
      if (!LaterOf(g, level).empty()) live.push_back(g);
    if (live.size() > 1 && RememberDeadGroup(level, live, steps)) return;
    layers_->Key(level, key_);
    if (memo_.Add(level, key_, DeadStates::Hash(level, key_), Dead{})) ++memoAtLevel_[static_cast<std::size_t>(level)];
  }

  [[gnu::noinline]] bool RememberDeadGroup(int level, const std::vector<std::size_t>& live, std::uint64_t steps) {
    for (int j = level; j < table_.ClassCount(); ++j) levelDomains_[static_cast<std::size_t>(j)] = DomainAt(level, j);
    const std::uint64_t work = std::min(steps * BlameWorkPerStep, MaxBlameWork);
    const StopCheck stop = [this] { return !Poll(); };
    for (const std::size_t g : live) {
      const auto later = LaterOf(g, level);
      if (space_.AnyScheduleAmong(later, levelDomains_, work, stop) != SearchSpace::Existence::No) {
        if (outcome_.Stopped) return true;
        continue;
      }
      const int tag = static_cast<int>(g) + 1;
      layers_->Key(level, later, key_);
      if (!memo_.Add(level, key_, DeadStates::Hash(level, key_, tag), Dead{}, tag)) return true;
      auto& at = groupMemoAt_[static_cast<std::size_t>(level)];
      if (std::find(at.begin(), at.end(), g) == at.end()) at.push_back(g);
      return true;
    }
    return false;
  }

  bool Keep() {
    AddPending(1);
    if (!sink_.Take(ScheduleRecord(current_.data(), current_.size()))) {
      outcome_.LimitReached = true;
      return false;
    }
    ++outcome_.Found;
    return true;
  }

  // Narrows [first, last) of class k's choices to the first live one in
  // domain and one past the last (an empty range when none is live),
  // counting those before it.
  [[gnu::noinline]] void SkipOutside(int k, const Word* domain, std::size_t& first, std::size_t& last) {
    const std::size_t count = last;
    const std::size_t words = (count + WordBits - 1) / WordBits;
    first = last = 0;
    for (std::size_t w = 0; w < words; ++w)
      if (domain[w] != 0) {
        first = w * WordBits + static_cast<std::size_t>(std::countr_zero(domain[w]));
        break;
      }
    for (std::size_t w = words; w-- > 0;)
      if (domain[w] != 0) {
        last = w * WordBits + WordBits - static_cast<std::size_t>(std::countl_zero(domain[w]));
        break;
      }
    first = std::min(first, last);
    if (first != 0) SkipRun(k, first);
  }

  // Counts run choices of class k ruled out at once, as so many steps.
  [[gnu::noinline]] void SkipRun(int k, std::size_t run) {
    steps_ += run;
    if (suffix64_[k + 1] != 0 && run <= std::numeric_limits<std::uint64_t>::max() / suffix64_[k + 1]) {
      AddPending(suffix64_[k + 1] * run);
      return;
    }
    BigCount all = suffix_[k + 1];
    all.MultiplyBy(static_cast<std::uint32_t>(run));
    pendingBig_ += all;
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

  void ReportTried() {
    BigCount dots = pendingBig_;
    dots += pending_;
    pending_ = 0;
    pendingBig_ = BigCount();
    if (dots.IsZero()) return;
    outcome_.Tried += dots;
    progress_.Tried(dots);
  }

  // Reports the combinations so far and asks whether to stop.
  bool Poll() {
    if (outcome_.Stopped) return false;
    const auto now = std::chrono::steady_clock::now();
    if (polled_ && now - lastPoll_ < PollInterval) return true;
    polled_ = true;
    lastPoll_ = now;
    ReportTried();
    if (!StopNow(stop_)) return true;
    outcome_.Stopped = true;
    return false;
  }

  struct Dead {};
  using DeadStates = StateMemo<Dead>;

  const ClassTable& table_;
  ScheduleSink& sink_;
  SearchProgress& progress_;
  const StopCheck& stop_;
  EnumerationOutcome outcome_;

  SearchSpace space_;
  std::vector<BigCount> suffix_;
  std::vector<std::uint64_t> suffix64_;  // 0 when the count does not fit
  std::optional<DomainStack> layers_;
  std::vector<std::uint16_t> current_;
  DeadStates memo_{MemoBytes};
  std::vector<Word> key_;
  std::vector<std::size_t> memoAtLevel_;               // dead states remembered per level
  std::vector<std::vector<int>> groups_;               // SearchSpace::Groups
  std::vector<std::vector<std::size_t>> groupMemoAt_;  // per level: the groups with dead states remembered
  std::vector<const Word*> levelDomains_;              // per class: its domain at the level being blamed

  std::uint64_t pending_ = 0;  // combinations counted whose dots are not written yet
  BigCount pendingBig_;
  std::uint64_t steps_ = 0;
  std::uint64_t nextPoll_ = EffortPerPoll;
  bool polled_ = false;
  std::chrono::steady_clock::time_point lastPoll_{};
};

// Keeps the schedules in a list, up to a bound.
class ListSink : public ScheduleSink {
 public:
  ListSink(ScheduleList& list, std::size_t maxSchedules) : list_(list), max_(maxSchedules) {}
  bool Take(ScheduleRecord schedule) override {
    if (list_.size() >= max_) return false;
    list_.Append(schedule);
    return true;
  }
  // Room for as many schedules as there can be, up to the bound: address
  // space only until written, and the list never has to move.
  void Expect(const BigCount& atMost) override {
    const std::size_t room = std::min(max_, MaxKeptSchedules);
    list_.reserve(atMost < BigCount(room) ? static_cast<std::size_t>(atMost.Low64()) : room);
  }

 private:
  ScheduleList& list_;
  std::size_t max_;
};

}  // namespace

std::uint64_t EquivalentRunLength(const BigCount& n, int windowWidth, int windowHeight) {
  const auto width = static_cast<std::uint64_t>(windowWidth);
  const std::uint64_t settled = width * (static_cast<std::uint64_t>(windowHeight) + 1);
  if (n.FitsIn64() && n.Low64() <= 2 * settled) return n.Low64();
  return settled + n.Mod(static_cast<std::uint32_t>(width));
}

std::string CountLine(const EnumerationOutcome& outcome) {
  if (outcome.TooLarge) return outcome.Refusal;
  if (outcome.AllFound) return "Compatible schedules found: " + outcome.AllFound->ToString();
  std::string line = outcome.Found == 0 ? "No compatible schedules found! :("
                                        : "Compatible schedules found: " + std::to_string(outcome.Found);
  if (outcome.LimitReached) line += " (search stopped at the memory limit)";
  if (outcome.Stopped) line += " (search stopped by the user)";
  return line;
}

EnumerationOutcome FindCompatibleSchedules(const ClassTable& table, const Preferences& /*prefs*/, ScheduleList& list,
                                           SearchProgress& progress, std::size_t maxSchedules, const StopCheck& stop) {
  list.Reset(table.ClassCount());
  ListSink sink(list, maxSchedules);
  return Search(table, sink, progress, stop).Run();
}

EnumerationOutcome FindCompatibleSchedules(const ClassTable& table, const Preferences& /*prefs*/, ScheduleSink& sink,
                                           SearchProgress& progress, const StopCheck& stop) {
  return Search(table, sink, progress, stop).Run();
}
