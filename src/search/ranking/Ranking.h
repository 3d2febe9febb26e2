#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "model/Preferences.h"
#include "model/Schedule.h"
#include "search/BigCount.h"
#include "search/StopCheck.h"
#include "search/ranking/PackedSections.h"

namespace ranking {
class FoldedTable;
}

// How a ranking walks the schedules. Fastest first rates every compatible
// schedule in a plain walk when there are few enough (which also counts
// them), and bounds the branches of a larger set; Bounded always bounds.
// Reordered always bounds in an order of the classes other than the table's
// (the one a large set is walked in, else the table's backwards), even
// where a first look has seen enough. All give the same ranking; Bounded
// and Reordered are there to check that they do.
enum class RankingWalk { Fastest, Bounded, Reordered };

// One compatible schedule of a ranking: for every class the index of its
// section, NoSection for none, and its rating (ScheduleRater::Rate).
struct RankedSchedule {
  std::vector<std::uint16_t> Sections;
  double Rating = 0;
};

// The first k of the ranking of every compatible schedule of the table
// (best rating first, equal ratings in the order the search finds them),
// without keeping the others: a depth-first search that leaves out every
// branch whose best possible rating cannot reach the k-th kept one. Exactly
// the first k of RankSchedules over the whole list of compatible schedules.
// When stop says stop, Stopped is set and Best holds the best of those seen.
struct TopSchedules {
  std::vector<RankedSchedule> Best;
  bool Stopped = false;
  bool TooLarge = false;  // a set the search refuses: not ranked
  std::string Refusal;    // then the search's line (SearchSpace::RefusalOf)
};
TopSchedules RankTopSchedules(const ClassTable& table, const Preferences& prefs, std::size_t k,
                              const StopCheck& stop = {}, RankingWalk walk = RankingWalk::Fastest);

// One entry of the ranking the student sees: a timetable. Schedules whose
// chosen sections meet on exactly the same days at the same times are one
// timetable; Sections is the first of them found, and Alternatives[c] lists
// the other sections of class c (0-based) that meet when its section does
// (Alternatives is empty when no class has any).
struct RankedTimetable {
  std::vector<std::uint16_t> Sections;
  double Rating = 0;
  std::vector<std::vector<std::uint16_t>> Alternatives;
  BigCount Schedules;  // how many compatible schedules this timetable stands for
};

// The entries of a ranking kept compactly, for a long list that is written
// one entry at a time: per entry its rating and its sections packed into a
// few words (about 8 bytes and 2 bits a class where a RankedTimetable takes
// some 270 bytes for 50 classes); Entry(i) makes entry i's RankedTimetable,
// its sections and alternatives worked out from the equal sections folded
// together, when it is read.
class RankedEntries {
 public:
  std::size_t Size() const { return ratings_.size(); }
  bool Empty() const { return ratings_.empty(); }
  double Rating(std::size_t i) const { return ratings_[i]; }
  RankedTimetable Entry(std::size_t i) const;

  // Filling it (the ranking): the packing of the sections (of the folded
  // table), then the entries best first.
  void Reset(const ranking::SectionPacking& packing, std::size_t entries = 0);
  void Add(double rating, const std::uint64_t* packed);
  void Add(const RankedSchedule& schedule);
  const ranking::SectionPacking& Packing() const { return packing_; }
  const std::uint64_t* Packed(std::size_t i) const { return &pool_[i * packing_.Words()]; }
  // The equal sections each kept section stands for.
  void SetFolded(std::shared_ptr<const ranking::FoldedTable> folded) { folded_ = std::move(folded); }
  // The entries in the sections of another table: original[c][s] is the
  // section of that table's class c that section s of this one is.
  void SetOriginal(std::vector<std::vector<std::uint16_t>> original) { original_ = std::move(original); }

 private:
  ranking::SectionPacking packing_;
  std::vector<std::uint64_t> pool_;
  std::vector<double> ratings_;
  std::shared_ptr<const ranking::FoldedTable> folded_;
  std::vector<std::vector<std::uint16_t>> original_;
};

// The most sections (all classes together) a ranking takes on: the same
// sets as the search of "[1]" and the count, refused with the same line
// (SearchSpace::RefusalOf), before equal sections are folded.
inline constexpr std::size_t MaxRankedSections = 1'000'000;

struct Ranking {
  std::vector<RankedTimetable> Best;  // the first k timetables, best first, ties in the order found
  RankedEntries Entries;              // the same kept compactly instead, when asked for (Best is then empty)
  BigCount Timetables;                // distinct timetables of all compatible schedules
  BigCount Schedules;                 // all compatible schedules
  bool Stopped = false;               // stopped early: Best covers only what was seen, the counts are 0
  bool TooLarge = false;              // more than MaxRankedSections sections: not ranked
  std::string Refusal;                // then the one-line reason
  std::uint64_t Rated = 0;            // timetables the search rated (those in branches left out are not)
  // Stopped with Bounded: no compatible schedule rates above Bound (the
  // best of those seen, or the most a branch still open could reach).
  bool Bounded = false;
  double Bound = 0;
  // The walk went to its end: the entries are the exact best, even when the
  // count that follows it was stopped (Stopped, no counts).
  bool Proven = false;

  // The entries in either form: how many, the rating of one, one whole.
  std::size_t EntryCount() const { return Best.empty() ? Entries.Size() : Best.size(); }
  double EntryRating(std::size_t i) const { return Best.empty() ? Entries.Rating(i) : Best[i].Rating; }
  RankedTimetable EntryAt(std::size_t i) const { return Best.empty() ? Entries.Entry(i) : Best[i]; }
};

// What a ranking has done so far, for a screen that shows it while it runs:
// written by the ranking, read by the stop check it polls.
struct RankingProgress {
  std::uint64_t Rated = 0;  // ratings made so far
  double Best = 0;          // the best of them (when Rated > 0)
  // Once the bounded walk has begun: no schedule it has not rated can rate
  // above Bound (the highest bound of the branches still open), and so none
  // at all above the larger of Best and Bound.
  bool Bounded = false;
  double Bound = 0;
  // The walk is done, its best proven (Bound is the best's rating): what
  // runs now is the count of the compatible schedules.
  bool Counting = false;
};

// The ranking of "[2]": the first k distinct timetables of all compatible
// schedules of the table, and the exact counts of both. k may be any number
// (it is not a bound on the search, only on what is kept).
// counted: an earlier ranking of the same table and preferences, done (not
// stopped): its counts are taken instead of counted again.
// compact: the entries in Entries (Best left empty), for a long list.
Ranking RankTimetables(const ClassTable& table, const Preferences& prefs, std::size_t k, const StopCheck& stop = {},
                       RankingWalk walk = RankingWalk::Fastest, RankingProgress* progress = nullptr,
                       const Ranking* counted = nullptr, bool compact = false);

// The number of compatible schedules of the table (every one that the search
// of "[1]" would find, without a bound); 0 and Stopped when stop said stop;
// 0 and TooLarge, with the search's refusal, for a set the search refuses.
struct ScheduleCount {
  BigCount Schedules;
  bool Stopped = false;
  bool TooLarge = false;
  std::string Refusal;
};
ScheduleCount CountCompatibleSchedules(const ClassTable& table, const Preferences& prefs, const StopCheck& stop = {});
