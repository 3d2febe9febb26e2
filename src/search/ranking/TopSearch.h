#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <queue>
#include <span>
#include <utility>
#include <vector>

#include "model/ClassTable.h"
#include "model/Preferences.h"
#include "search/DomainStack.h"
#include "search/Rating.h"
#include "search/ScheduleCounts.h"
#include "search/SearchSpace.h"
#include "search/StateMemo.h"
#include "search/ranking/BoundMath.h"
#include "search/ranking/Branch.h"
#include "search/ranking/Counting.h"
#include "search/ranking/Poller.h"
#include "search/ranking/Ranking.h"

namespace ranking {

// Bounds and ratings are computed along different roads; a branch is left
// out only when its bound falls short of the k-th rating by more than the
// rounding either road can make.
inline constexpr double BoundSlack = 1e-9;

// The search space of the table (a clash counts on every day, whatever
// days the preferences consider).
SearchSpace::Status BuildSpace(SearchSpace& space, const ClassTable& table, const Preferences& prefs,
                               const StopCheck& stop);

// The inputs of the bound that weighs the classes' choices together, from
// the separate bounds (JointBound.cpp).
struct JointInput {
  DaySet used;
  int busy, span, usedDays, maxBusy;
  double compactHi, compactLo, evenHi;
  Range mostShare, leastShare;
  double stretch;
};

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
//
// Its parts, one file each: the strategy (TopSearch.cpp), the kept
// schedules (KeptSchedules), the plain walk that rates every schedule
// (PlainWalk.cpp), the first look at the most promising branches
// (FirstLook.cpp), the order of the classes (WalkOrder.cpp), the bounded
// walk (BoundedWalk.cpp), what the classes still to come can add (Rest.cpp),
// the bound of a branch (Bound.cpp, JointBound.cpp) made of one bound per
// family of terms (CreditsBound.h, BreaksBound.h, CompactnessBound.h,
// EvenSpreadBound.h, TimeTermsBound.h, DayShareBound.h).
class TopSearch {
 public:
  // weight[class][choice]: how many schedules a choice stands for (folded
  // sections), for the count of schedules; none: one each.
  TopSearch(const ClassTable& table, const Preferences& prefs, SearchSpace& space, std::size_t k, Poller& poll,
            RankingWalk walk, const std::vector<std::vector<std::uint32_t>>* weight = nullptr,
            RankingProgress* progress = nullptr);

  std::vector<RankedSchedule> Run();
  // The ratings made of the schedules the answer is the best of (those in
  // branches left out are not rated): when stopped, the one count that the
  // progress showed last.
  std::uint64_t Rated() const { return ratings_; }

  // The bounded walk alone, on a table whose classes are those of another
  // in the order given (order[j]: the other table's class at place j), with
  // that table's floor and its count of ratings so far: sections and ties
  // as in the other table.
  std::vector<RankedSchedule> RunReordered(const std::vector<int>& order, double floor, std::uint64_t ratedBefore);
  // Both counts (timetables, and schedules by weight) when the walk rated
  // every compatible schedule and so counted them.
  const std::optional<ScheduleCounts>& Counts() const { return counts_; }
  // The answer of Run (and of the walks it hands over to) in out, packed,
  // instead of in the list it returns.
  void KeepIn(RankedEntries& out) { packedOut_ = &out; }

 private:
  // A rated schedule: its rating, its place in the order found, and where
  // its sections lie in a pool of n per schedule.
  struct Entry {
    double rating;
    std::uint64_t seq;
    std::size_t at;
  };
  // At most this many options are kept over all levels (the deepest levels
  // first); levels without them are bounded without.
  static constexpr std::size_t MaxOptions = std::size_t{1} << 18;

  // The kept schedules (KeptSchedules.h, KeptSchedules.cpp).
  bool Better(const Entry& a, const Entry& b) const;
  bool EarlierFound(const std::uint64_t* a, const std::uint64_t* b) const;
  template <typename SectionAt>
  bool AfterKth(SectionAt sectionAt) const;
  auto Ahead() const {
    return [this](const Entry& a, const Entry& b) { return Better(a, b); };
  }
  void Keep(double rating);
  void Offer(double rating);
  void Trim();
  void FinishKept();
  std::size_t Store(std::vector<std::uint16_t>& pool) const;
  void PackCurrent(std::size_t at);
  // The place in the walk of the class at place c of the table.
  std::size_t WalkPlace(std::size_t c) const { return perm_.empty() ? c : static_cast<std::size_t>(walkPos_[c]); }
  void EnsurePacking();
  std::size_t StoreKept();
  std::vector<RankedSchedule> BestSeen(std::optional<std::vector<RankedSchedule>> walked = std::nullopt);
  std::vector<RankedSchedule> Collect(const std::vector<Entry>& entries, const std::vector<std::uint16_t>& pool) const;
  std::vector<RankedSchedule> Collect(std::vector<Entry>& entries, std::vector<std::uint64_t>& pool);
  std::vector<RankedSchedule> BestPacked(bool walked);

  // What the classes still to come can add (Rest.cpp).
  void BuildRest();
  void AddToRest(Rest& r, int k) const;
  void BuildOptions();
  void Take(const Partial& from, Partial& to, int k, const Choice& c) const;

  // The bound of a branch (Bound.cpp, JointBound.cpp).
  void BuildByCredits();
  double ByCreditsBound(int lo, int hi) const;
  bool FoundAfterKth(int k) const;
  double Slack() const;
  double Cut() const;
  double Bound(const Partial& p, const Rest& r, bool quick = false) const;
  double Joint(const Partial& p, const Rest& r, double bound, double cut, const JointInput& in) const;
  void BuildBusySums();  // BusyDaysBound.cpp
  std::array<double, Days> DayTimes(std::span<const DayWindow> windows) const;
  double BusyTermsBest(const Partial& p, const Rest& r, std::span<const DayWindow> windows, Range compact,
                       double need) const;

  // Ratings (TopSearch.cpp).
  void Saw(double rating);
  double RateWith(const Partial& p, int k, const Choice& c) const;
  template <typename SectionAt>
  double RateInTableOrder(ScheduleRater::DayStats& st, SectionAt sectionAt) const;

  // The first look (FirstLook.cpp).
  void LookedAt(double rating);
  template <typename Index>
  bool FitsPicked(int k, std::size_t i, const std::vector<Index>& pick) const;
  void Probe(int k);
  void Polish();

  // Ties at the top (Ties.cpp).
  double RatingCap() const;
  std::uint16_t FirstOpen(int level, int j) const;
  // Whether k are kept at the most any schedule can rate: then none can
  // pass them, and only one found earlier can take the place of the k-th.
  bool AtCap() const { return kept_.size() >= k_ && bar_ == cap_; }
  // Whether a branch that rates at most `most` has nothing the kept ones let
  // in: below the first look's floor or the k-th, or in the table's order
  // equal to the k-th (everything in the branch is found after what is kept).
  bool BelowKept(double most) const { return most < floor_ || (perm_.empty() ? most <= bar_ : most < bar_); }

  // The plain walk (PlainWalk.cpp).
  bool TryRateAll();
  bool RateAll(int k);
  bool Below(int k, std::size_t i, std::uint64_t weight);

  // The order of the classes (WalkOrder.cpp).
  struct OrderBranch;
  std::vector<int> GreedyOrder(double cut, std::size_t sample) const;
  std::optional<double> BranchesAbove(int k, const Rest& rest, double cut, const std::vector<OrderBranch>& branches,
                                      std::vector<OrderBranch>& next, std::int64_t& budget) const;
  std::vector<int> WalkOrder() const;
  double WalkCost(const std::vector<int>& order, double cut, int paths) const;

  // Classes that can no longer change a branch's rating (Settled.cpp).
  void BuildSettled();
  bool SettledSplit(int level) const;
  double SettledRating(int level) const;
  std::uint16_t SettledAt(int level, int j) const;
  bool SettledAfterKth(int level) const;
  std::optional<double> SettledMost(int level) const;
  bool SettledOut(int level) const;

  // The bounded walk (BoundedWalk.cpp).
  std::vector<RankedSchedule> InOrder(const std::vector<int>& order);
  // Whether the set has links and two classes of one course code.
  bool SharedCodeWithLinks() const;
  bool DescendBest(int k);
  bool Descend(int k);
  void ReportOpen(int k, double here, double later);

  RankingProgress* progress_;
  RankingWalk walk_;
  const std::vector<std::vector<std::uint32_t>>* weight_;
  const ClassTable& table_;
  const Preferences& prefs_;
  ScheduleRater rater_;
  DomainStack m_;
  std::size_t k_;
  Poller& poll_;
  int preferredStart_, preferredEnd_, leastCount_;
  int timeTerms_ = 0;  // start and end terms of a weight other than 0
  // When the rating of a schedule depends on its credits alone and comes
  // out the same, bit for bit, for any schedule of those credits (the other
  // terms weigh nothing or cancel: the two day sets equal and empty or
  // every day): the rating of credits byCreditsFrom_ + i at i. A branch's
  // bound is then exact (the most of them over the credits it can reach),
  // so one equal to the k-th rating can only tie it: it is left out when it
  // comes after the k-th in found order. Empty otherwise.
  std::vector<double> byCredits_;
  int byCreditsFrom_ = 0;
  double cap_ = 0;              // no schedule rates above it (RatingCap)
  RangeMax startsAt_, endsAt_;  // their weighted sums by minute, when two or more weigh
  // The same by minute for the bound of the minutes per day, and the
  // minutes where either changes slope (BusyDaysBound.cpp).
  std::vector<double> startSum_, endSum_;
  std::vector<int> startKinks_, endKinks_;
  std::vector<Rest> rest_;
  // Per class whether its sections meet alike (Settled.cpp), and whether
  // enough classes do to look for those that no longer matter.
  std::vector<std::uint8_t> alike_;
  bool settled_ = false;
  mutable BoundUse settledUse_;
  mutable bool settledTiesAfter_ = true;  // of the last SettledMost: its ties come after the k-th
  mutable std::vector<int> settledMatter_;
  mutable std::vector<std::uint16_t> settledFixed_;
  // The live sections of the classes of settledMatter_ one after another,
  // and where each class's ones end.
  mutable std::vector<std::uint16_t> settledLive_;
  mutable std::vector<std::size_t> settledEnds_;
  mutable std::vector<std::size_t> settledAt_;
  // The bounds' working space.
  mutable std::vector<RatioTerm> scratch_, evenScratch_, negated_;
  mutable std::vector<std::uint32_t> live_, liveEnd_;
  mutable std::vector<BoundUse> jointUse_, timesUse_, busyUse_;  // per level
  LeafBound leafBound_;
  std::vector<Partial> partial_;
  std::vector<std::uint16_t> current_;
  std::vector<Entry> kept_;
  std::vector<std::uint64_t> keptPool_;  // their sections packed (packing_), in the table's order of the classes
  std::vector<std::size_t> freeSlots_;   // places in keptPool_ of schedules no longer kept
  SectionPacking packing_;
  RankedEntries* packedOut_ = nullptr;  // KeepIn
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
  StateMemo<Counts64> dead_{MaxMemoBytes};
  std::vector<std::size_t> deadAtLevel_;
  std::vector<DomainWord> deadKey_;
  std::optional<ScheduleCounts> counts_;
  // A walk in another order than the table's: perm_[j] is the class of the
  // table the ranking is for at place j, walkPos_ the place of each of its
  // classes (both empty in the table's own order).
  std::vector<int> perm_, walkPos_;
  // Per level of the bounded walk, the highest bound of the branches there
  // that it has not entered yet, for the progress.
  std::vector<double> openAt_;
};

// Branches by their bound, highest first, equal bounds in list order.
inline bool HighestBoundFirst(const std::pair<double, std::size_t>& a, const std::pair<double, std::size_t>& b) {
  return a.first > b.first || (a.first == b.first && a.second < b.second);
}

// Counts a rating made of a schedule the answer draws from, and tells the
// progress.
inline void TopSearch::Saw(double rating) {
  ++ratings_;
  if (!progress_) return;
  if (progress_->Rated == 0 || rating > progress_->Best) progress_->Best = rating;
  progress_->Rated = ratings_;
}

// In a walk in another order than the table's, with k kept: whether the
// schedule of section sectionAt(j) for each class j (of the walk's order)
// comes after the k-th kept in found order, or is it. Always in the table's
// own order (no walkPos_).
template <typename SectionAt>
bool TopSearch::AfterKth(SectionAt sectionAt) const {
  const std::uint64_t* kth = &keptPool_[kept_.front().at];
  for (std::size_t c = 0; c < walkPos_.size(); ++c) {
    const std::uint16_t here = sectionAt(walkPos_[c]);
    const std::uint16_t kthHere = packing_.At(kth, c);
    if (here != kthHere) return here > kthHere;
  }
  return true;
}

// The rating of st with its break costs summed again class by class in the
// table's order, as the rater sums them: sectionAt(j) is the section of
// class j (of the walk's order).
template <typename SectionAt>
double TopSearch::RateInTableOrder(ScheduleRater::DayStats& st, SectionAt sectionAt) const {
  st.breakCost = 0;
  for (const int at : walkPos_) {
    const std::uint16_t s = sectionAt(at);
    if (s != NoSection) st.breakCost += rater_.Facts(static_cast<std::size_t>(at), s).breakCost;
  }
  return rater_.RateStats(st);
}

// The rating of the whole schedule p completes with choice c of the last
// class k, gathered straight into the rater's facts.
inline double TopSearch::RateWith(const Partial& p, int k, const Choice& c) const {
  if (!perm_.empty() && !prefs_.WantedBreaks.empty()) {
    ScheduleRater::DayStats st = p;
    if (c.Section != NoSection) rater_.AddSection(st, static_cast<std::size_t>(k), c.Section);
    return RateInTableOrder(st, [this](int at) { return current_[static_cast<std::size_t>(at)]; });
  }
  if (c.Section == NoSection) return rater_.RateStats(p);
  return rater_.RateWith(p, static_cast<std::size_t>(k), c.Section);
}

// The branch p and choice c of class k.
inline void TopSearch::Take(const Partial& from, Partial& to, int k, const Choice& c) const {
  to = from;
  if (c.Section == NoSection) return;
  rater_.AddSection(to, static_cast<std::size_t>(k), c.Section);
  // The section's days are the considered ones only.
  const auto& f = rater_.Facts(static_cast<std::size_t>(k), c.Section);
  if (f.several) {
    // Day by day: its class minutes differ from day to day.
    for (unsigned days = f.days; days != 0; days &= days - 1) {
      const auto d = static_cast<std::size_t>(std::countr_zero(days));
      const unsigned day = 1u << d;
      const int len = f.BusyOn(d);
      to.total += len;
      if (prefs_.MostHoursDays & day) to.most += len;
      if (prefs_.LeastHoursDays & day) to.least += len;
    }
    return;
  }
  const int len = f.meeting.end - f.meeting.start;
  for (unsigned days = f.days; days != 0; days &= days - 1) {
    const unsigned day = 1u << std::countr_zero(days);
    to.total += len;
    if (prefs_.MostHoursDays & day) to.most += len;
    if (prefs_.LeastHoursDays & day) to.least += len;
  }
}

// What a branch's bound is raised by before it is compared: the rounding
// the bound and the rating can differ by, none when the bound is exact.
inline double TopSearch::Slack() const { return byCredits_.empty() ? BoundSlack : 0; }

// The least rating a branch must be able to reach to be kept.
inline double TopSearch::Cut() const {
  double cut = std::max(floor_, bar_);
  if (probe_.size() >= k_) cut = std::max(cut, probe_.top());
  return cut;
}

// Whether choice i of class k clashes with none of the choices picked for
// the other classes (pick[j]: the index of class j's choice, negative for
// none yet).
template <typename Index>
bool TopSearch::FitsPicked(int k, std::size_t i, const std::vector<Index>& pick) const {
  for (int j = 0; j < m_.n; ++j) {
    const Index at = pick[static_cast<std::size_t>(j)];
    if (j == k || std::cmp_less(at, 0)) continue;
    if (!m_.Compatible(k, i, j, static_cast<std::size_t>(at))) return false;
  }
  return true;
}

}  // namespace ranking

#include "search/ranking/KeptSchedules.h"
