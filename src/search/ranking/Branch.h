#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/ClassTable.h"
#include "search/OccupancyGrid.h"
#include "search/Rating.h"

// What the bounds of the ranking work from: a branch (the sections chosen
// so far) and what the classes still to come can add to it.
namespace ranking {

inline constexpr int Days = GridDays;
using DayArray = std::array<int, Days>;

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
inline constexpr std::int16_t NoneAfter = std::numeric_limits<std::int16_t>::max();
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
  DayArray addBusy{};   // most minutes they can add on each day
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
  // The different sums of class minutes per day that one choice of each
  // class from k on adds (BusyDaysBound.cpp), made for the bounded walk;
  // empty when too many.
  std::vector<DayArray> busySums;
};

// An empty Rest: nothing to add.
Rest NoRest();
// What the classes of two Rests add together.
void Merge(Rest& r, const Rest& o);

// Per day that has classes or can still get some: whether the branch uses
// it, and the earliest and latest its first start and its last end can
// still be.
struct DayWindow {
  bool open, used;
  int startLo, startHi, endLo, endHi;
};

}  // namespace ranking
