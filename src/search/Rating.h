#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "model/Preferences.h"
#include "model/Schedule.h"

// How well a compatible schedule matches the preferences. Every preference
// yields a measure between 0 and 1 of what its label says (1: fully so), and
// contributes weight x measure; a wanted break contributes -(importance / 10)
// x the share of it that classes take. The rating is the sum.
enum class RatingTerm : std::uint8_t {
  ExactCredits,
  FewerCredits,
  MoreCredits,
  Compact,
  EvenSpread,
  MostHoursDays,
  LeastHoursDays,
  StartAt,
  StartBefore,
  StartAfter,
  EndAsSoonAsPossible,
  EndAt,
  EndBefore,
  EndAfter,
  WantedBreaks,
  Count
};
inline constexpr std::size_t RatingTermCount = static_cast<std::size_t>(RatingTerm::Count);

// Fixed weights of the two day-set preferences, which have no rating of their
// own, and of ending as soon as possible.
inline constexpr double MostHoursDaysWeight = 0.5;
inline constexpr double LeastHoursDaysWeight = -0.5;
inline constexpr double EndAsSoonAsPossibleWeight = 1.0;

// Scales that turn minutes and credits into measures between 0 and 1.
inline constexpr double RatingStartEndScale = 120.0;  // two hours away counts fully
inline constexpr double RatingCreditScale = 6.0;      // two classes' worth of credits counts fully
inline constexpr int RatingEarliestEnd = 8 * 60;      // ending as soon as possible: 08:00 AM is best,
inline constexpr int RatingLatestEnd = 22 * 60;       // 10:00 PM is worst

// A measure kept between 0 and 1.
inline double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// The credit measures of a schedule of so many credits against the optimum.
inline double ExactCreditsMeasure(int credits, int optimum) { return credits == optimum ? 1.0 : 0.0; }
inline double FewerCreditsMeasure(int credits, int optimum) { return Clamp01((optimum - credits) / RatingCreditScale); }
inline double MoreCreditsMeasure(int credits, int optimum) { return Clamp01((credits - optimum) / RatingCreditScale); }

// The share of the week's class minutes on the LEAST days (leastDays of the
// days 0..lastDay) is stretched so that their even share already counts
// half: the first class on a day the student wants free (a free Friday)
// costs the most. The stretch is 1 (none) without LEAST days.
inline double LeastDaysStretch(int lastDay, int leastDays) {
  return leastDays > 0 ? static_cast<double>(lastDay + 1) / leastDays : 1;
}
inline double StretchedShare(double stretch, double share) { return stretch * share / (1 + (stretch - 1) * share); }

struct RatingBreakdown {
  std::array<double, RatingTermCount> Measure{};
  std::array<double, RatingTermCount> Weight{};
  std::array<double, RatingTermCount> Contribution{};
  double Total = 0;
};

const char* RatingTermName(RatingTerm term);

// The start terms, measured at each day's first start, and the end terms, at
// its last end; both averaged over the days with classes.
inline constexpr std::array StartTerms = {RatingTerm::StartAt, RatingTerm::StartBefore, RatingTerm::StartAfter};
inline constexpr std::array EndTerms = {RatingTerm::EndAt, RatingTerm::EndBefore, RatingTerm::EndAfter,
                                        RatingTerm::EndAsSoonAsPossible};
inline constexpr auto TimeTerms = [] {
  std::array<RatingTerm, StartTerms.size() + EndTerms.size()> all{};
  std::copy(EndTerms.begin(), EndTerms.end(), std::copy(StartTerms.begin(), StartTerms.end(), all.begin()));
  return all;
}();

// The measure of a start term for a day's first start at minute x, or of an
// end term for its last end at x (0 for any other term).
inline double TimeTermMeasure(RatingTerm t, int x, int preferredStart, int preferredEnd) {
  switch (t) {
    case RatingTerm::StartAt: return Clamp01(1 - std::abs(x - preferredStart) / RatingStartEndScale);
    case RatingTerm::StartBefore: return Clamp01((preferredStart - x) / RatingStartEndScale);
    case RatingTerm::StartAfter: return Clamp01((x - preferredStart) / RatingStartEndScale);
    case RatingTerm::EndAt: return Clamp01(1 - std::abs(x - preferredEnd) / RatingStartEndScale);
    case RatingTerm::EndBefore: return Clamp01((preferredEnd - x) / RatingStartEndScale);
    case RatingTerm::EndAfter: return Clamp01((x - preferredEnd) / RatingStartEndScale);
    case RatingTerm::EndAsSoonAsPossible:
      return Clamp01(static_cast<double>(RatingLatestEnd - x) / (RatingLatestEnd - RatingEarliestEnd));
    default: return 0;
  }
}

// A wanted break's importance 0..10 from its typed digits.
int BreakImportance(const SectionRecord& wantedBreak);
// The share (0 to 1) of the wanted break, its minutes on its days up to
// lastDay, that the section takes (all its meetings; a minute two of them
// take counted once).
double BreakShareTaken(const SectionRecord& section, const SectionRecord& wantedBreak, int lastDay);

// Rates many schedules of one class table quickly: everything that depends
// only on a section is worked out once.
class ScheduleRater {
 public:
  ScheduleRater(const ClassTable& table, const Preferences& prefs);
  double Rate(ScheduleRecord schedule) const;
  RatingBreakdown Explain(ScheduleRecord schedule) const;

  struct Meeting {
    std::int16_t start, end;  // minutes, inclusive
  };
  struct SectionFacts {
    std::uint8_t days = 0;  // considered days only, of any of its meetings
    // Its one meeting, the same on each of its days. For a section that
    // meets more than once: the earliest start and the latest end of its
    // meetings over all its considered days.
    Meeting meeting{};
    double breakCost = 0;  // sum over wanted breaks of importance/10 x taken share
    // A section that meets more than once has its days one by one: per
    // considered day its first start, its last end and its class minutes
    // (the minutes of its meetings that day, a minute taken by two of them
    // counted once).
    bool several = false;
    std::array<Meeting, 7> onDay{};
    std::array<std::int16_t, 7> busyOn{};
    Meeting On(std::size_t d) const { return several ? onDay[d] : meeting; }
    int BusyOn(std::size_t d) const { return several ? busyOn[d] : meeting.end - meeting.start; }
  };
  // What the rating knows of section s of class k (0-based), for the bounds
  // of the ranking search.
  const SectionFacts& Facts(std::size_t k, std::uint16_t s) const { return facts_[k][s]; }
  const std::array<double, RatingTermCount>& Weights() const { return weights_; }
  int LastDay() const { return lastDay_; }

  // What a schedule's rating depends on: per considered day the first start,
  // the last end and the class minutes, the days used, the credits and the
  // break cost (summed in class order). A search that builds these along its
  // path rates a whole schedule from them, exactly as Rate does.
  struct DayStats {
    std::array<int, DaysInWeek> first{}, last{}, busy{};
    DaySet used = 0;
    int credits = 0;
    double breakCost = 0;
  };
  // Adds section s of class k (0-based) to the facts: what Gather does for
  // each class of a schedule in turn.
  void AddSection(DayStats& stats, std::size_t k, std::uint16_t s) const {
    stats.credits += credits_[k];
    const SectionFacts& f = facts_[k][s];
    stats.breakCost += f.breakCost;
    const auto add = [&](std::size_t d, Meeting m, int busy) {
      if (!(stats.used & (1u << d))) {
        stats.used = static_cast<DaySet>(stats.used | (1u << d));
        stats.first[d] = m.start;
        stats.last[d] = m.end;
      } else {
        stats.first[d] = std::min<int>(stats.first[d], m.start);
        stats.last[d] = std::max<int>(stats.last[d], m.end);
      }
      stats.busy[d] += busy;
    };
    if (f.several) {
      for (DaySet days = f.days; days != 0; days = static_cast<DaySet>(days & (days - 1))) {
        const auto d = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(days)));
        add(d, f.onDay[d], f.busyOn[d]);
      }
      return;
    }
    for (DaySet days = f.days; days != 0; days = static_cast<DaySet>(days & (days - 1)))
      add(static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(days))), f.meeting,
          f.meeting.end - f.meeting.start);
  }
  // The facts of a whole schedule.
  DayStats Gather(ScheduleRecord schedule) const;
  // The sums over the considered days of a schedule's facts that the
  // measures take: the days with classes, the minutes from each day's first
  // start to its last end, the class minutes (in all, on the MOST days, on
  // the LEAST days) and the most and fewest on one day (24 hours without a
  // day).
  struct WeekTotals {
    int classDays = 0, span = 0, busy = 0, most = 0, least = 0, maxBusy = 0, minBusy = 24 * 60;
  };
  WeekTotals Totals(const DayStats& stats) const;
  RatingBreakdown ExplainStats(const DayStats& stats) const;
  // ExplainStats(stats).Total, bit for bit, without the breakdown: only the
  // terms that weigh anything are worked out (a term of weight 0 adds
  // exactly nothing), summed in the same order.
  double RateStats(const DayStats& stats) const;
  // RateStats of stats once AddSection(stats, k, s), bit for bit, without
  // building that sum: what a search rates for each choice of its last
  // class.
  double RateWith(const DayStats& stats, std::size_t k, std::uint16_t s) const;

 private:
  const Preferences& prefs_;
  int lastDay_;
  std::vector<std::int16_t> credits_;
  std::vector<std::vector<SectionFacts>> facts_;  // [class][section]
  std::array<double, RatingTermCount> weights_{};
  bool timesWeighed_ = false;                    // any start or end preference counts
  std::array<bool, RatingTermCount> weighed_{};  // the terms of a weight other than 0
  int preferredStart_ = 0, preferredEnd_ = 0;
  int leastDays_ = 0;  // LEAST days among the considered ones
  // The fewer and more credits measures by total credits, 0 up to all.
  std::vector<double> fewerCredits_, moreCredits_;
  // How the share of the LEAST days is stretched: their even share counts half.
  double stretch_ = 0;
  // Per weighted start or end term, its measure at every minute of the grid.
  std::array<std::vector<double>, RatingTermCount> perMinute_;
  double TimeMeasureAt(RatingTerm t, int minute) const;
  struct DayFacts {
    int first, last, busy;
  };
  static auto DaysOf(const DayStats& stats);
  template <typename DayAt, typename EachDay>
  WeekTotals SumDays(unsigned used, DayAt&& dayAt, EachDay&& eachDay) const;
  template <typename DayAt, typename Measure>
  void Measures(unsigned used, int credits, double breakCost, DayAt&& dayAt,
                const std::array<bool, RatingTermCount>& summed, Measure&& measure) const;
  template <typename DayAt>
  double Weighted(unsigned used, int credits, double breakCost, DayAt&& dayAt) const;
};

// Orders the schedules from best to worst rating; equal ratings keep the
// order found.
ScheduleList RankSchedules(const ClassTable& table, const Preferences& prefs, const ScheduleList& all);
