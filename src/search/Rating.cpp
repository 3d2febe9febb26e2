#include "search/Rating.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "model/ClockTime.h"
#include "search/OccupancyGrid.h"

namespace {

std::size_t Index(RatingTerm t) { return static_cast<std::size_t>(t); }

int DayCount(unsigned days) { return std::popcount(days); }

}  // namespace

int BreakImportance(const SectionRecord& wantedBreak) {
  int value = 0;
  for (char c : wantedBreak.ScheduleText) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return std::min(value, 10);
}

namespace {

// A section's meetings on one day as minute intervals (end = the later of
// its clamped start and end), merged where they overlap, in order.
std::vector<std::pair<int, int>> MeetingsOnDay(const SectionRecord& section, int d) {
  std::vector<std::pair<int, int>> on;
  const auto add = [&](DaySet days, MinuteRange r) {
    if ((days >> d) & 1u) on.emplace_back(r.First, std::max(r.First, r.Last));
  };
  add(section.Days, SectionMinutes(section));
  for (const MeetingRecord& m : section.MoreMeetings) add(m.Days, MeetingMinutes(m));
  std::sort(on.begin(), on.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& [a, b] : on) {
    if (!merged.empty() && a <= merged.back().second)
      merged.back().second = std::max(merged.back().second, b);
    else
      merged.emplace_back(a, b);
  }
  return merged;
}

}  // namespace

double BreakShareTaken(const SectionRecord& section, const SectionRecord& wantedBreak, int lastDay) {
  const DaySet considered = DaysUpTo(lastDay);
  const DaySet breakDays = wantedBreak.Days & considered;
  const MinuteRange breakRange = SectionMinutes(wantedBreak);
  const int bStart = breakRange.First, bEnd = breakRange.Last;
  if (breakDays == 0 || bEnd <= bStart) return 0;
  const auto overlapWith = [&](int start, int end) {
    return std::max(0, std::min(end, bEnd) - std::max(start, bStart));
  };
  int taken = 0;
  if (section.MoreMeetings.empty()) {
    const DaySet days = section.Days & considered;
    const MinuteRange meeting = SectionMinutes(section);
    const int start = meeting.First, end = std::max(start, meeting.Last);
    taken = overlapWith(start, end) * DayCount(days & breakDays);
  } else {
    for (int d = 0; d <= lastDay; ++d)
      if ((breakDays >> d) & 1u)
        for (const auto& [start, end] : MeetingsOnDay(section, d)) taken += overlapWith(start, end);
  }
  return static_cast<double>(taken) / (static_cast<double>(bEnd - bStart) * DayCount(breakDays));
}

const char* RatingTermName(RatingTerm term) {
  switch (term) {
    case RatingTerm::ExactCredits: return "Exact number of credits";
    case RatingTerm::FewerCredits: return "Fewer credits";
    case RatingTerm::MoreCredits: return "More credits";
    case RatingTerm::Compact: return "Compact schedule";
    case RatingTerm::EvenSpread: return "Same hours every day";
    case RatingTerm::MostHoursDays: return "Hours on the MOST days";
    case RatingTerm::LeastHoursDays: return "Hours on the LEAST days";
    case RatingTerm::StartAt: return "Starting at the preferred time";
    case RatingTerm::StartBefore: return "Starting before it";
    case RatingTerm::StartAfter: return "Starting after it";
    case RatingTerm::EndAsSoonAsPossible: return "Ending as soon as possible";
    case RatingTerm::EndAt: return "Ending at the preferred time";
    case RatingTerm::EndBefore: return "Ending before it";
    case RatingTerm::EndAfter: return "Ending after it";
    case RatingTerm::WantedBreaks: return "Classes in wanted breaks";
    case RatingTerm::Count: break;
  }
  return "";
}

ScheduleRater::ScheduleRater(const ClassTable& table, const Preferences& prefs)
    : prefs_(prefs),
      lastDay_(ConsideredLastDay(prefs.LastDay)),
      preferredStart_(MinuteIndex(prefs.PreferredStart)),
      preferredEnd_(MinuteIndex(prefs.PreferredEnd)),
      leastDays_(std::popcount(static_cast<unsigned>(prefs.LeastHoursDays & DaysUpTo(lastDay_)))),
      stretch_(LeastDaysStretch(lastDay_, leastDays_)) {
  const DaySet considered = DaysUpTo(lastDay_);
  for (const ClassRecord& c : table.Classes) {
    credits_.push_back(c.Credits);
    std::vector<SectionFacts> sections;
    for (const SectionRecord& s : c.Sections) {
      SectionFacts f;
      f.days = s.Days & considered;
      // The minutes the search places on its grid (clamped to the day).
      const MinuteRange minutes = SectionMinutes(s);
      f.meeting = {static_cast<std::int16_t>(minutes.First),
                   static_cast<std::int16_t>(std::max(minutes.First, minutes.Last))};
      if (!s.MoreMeetings.empty()) {
        f.several = true;
        f.days = 0;
        for (int d = 0; d <= lastDay_; ++d) {
          const auto on = MeetingsOnDay(s, d);
          if (on.empty()) continue;
          const auto ud = static_cast<std::size_t>(d);
          if (f.days == 0)
            f.meeting = {static_cast<std::int16_t>(on.front().first), static_cast<std::int16_t>(on.back().second)};
          f.days = static_cast<std::uint8_t>(f.days | (1u << d));
          f.onDay[ud] = {static_cast<std::int16_t>(on.front().first), static_cast<std::int16_t>(on.back().second)};
          int busy = 0;
          for (const auto& [a, b] : on) busy += b - a;
          f.busyOn[ud] = static_cast<std::int16_t>(busy);
          f.meeting.start = std::min(f.meeting.start, f.onDay[ud].start);
          f.meeting.end = std::max(f.meeting.end, f.onDay[ud].end);
        }
      }
      for (const SectionRecord& b : prefs.WantedBreaks)
        f.breakCost += BreakImportance(b) / 10.0 * BreakShareTaken(s, b, lastDay_);
      sections.push_back(f);
    }
    facts_.push_back(std::move(sections));
  }

  auto w = [&](RatingTerm t) -> double& { return weights_[Index(t)]; };
  w(RatingTerm::ExactCredits) = prefs.ExactCreditsWeight;
  w(RatingTerm::FewerCredits) = prefs.FewerCreditsWeight;
  w(RatingTerm::MoreCredits) = prefs.MoreCreditsWeight;
  w(RatingTerm::Compact) = prefs.CompactWeight;
  w(RatingTerm::EvenSpread) = prefs.EvenSpreadWeight;
  w(RatingTerm::MostHoursDays) = MostHoursDaysWeight;
  w(RatingTerm::LeastHoursDays) = LeastHoursDaysWeight;
  w(RatingTerm::StartAt) = prefs.StartAtWeight;
  w(RatingTerm::StartBefore) = prefs.StartBeforeWeight;
  w(RatingTerm::StartAfter) = prefs.StartAfterWeight;
  if (prefs.EndAsSoonAsPossible) {
    w(RatingTerm::EndAsSoonAsPossible) = EndAsSoonAsPossibleWeight;
  } else {
    w(RatingTerm::EndAt) = prefs.EndAtWeight;
    w(RatingTerm::EndBefore) = prefs.EndBeforeWeight;
    w(RatingTerm::EndAfter) = prefs.EndAfterWeight;
  }
  w(RatingTerm::WantedBreaks) = prefs.WantedBreaks.empty() ? 0.0 : -1.0;
  for (RatingTerm t : TimeTerms) timesWeighed_ = timesWeighed_ || w(t) != 0;
  for (std::size_t i = 0; i < RatingTermCount; ++i) weighed_[i] = weights_[i] != 0;
  // The credit terms for every total a schedule can reach (no class counts
  // less than nothing; a damaged file's huge credits are divided as they
  // come), looked up instead of divided.
  int mostCredits = 0;
  for (std::int16_t c : credits_) mostCredits += std::max<int>(c, 0);
  mostCredits = std::min(mostCredits, 1023);
  for (int c = 0; c <= mostCredits; ++c) {
    fewerCredits_.push_back(FewerCreditsMeasure(c, prefs.OptimumCredits));
    moreCredits_.push_back(MoreCreditsMeasure(c, prefs.OptimumCredits));
  }
  // The weighted start and end terms at every minute of the grid, so that
  // rating many schedules looks them up instead of dividing.
  for (RatingTerm t : TimeTerms) {
    if (w(t) == 0) continue;
    auto& perMinute = perMinute_[Index(t)];
    perMinute.resize(GridMinutes);
    for (int x = 0; x < GridMinutes; ++x)
      perMinute[static_cast<std::size_t>(x)] = TimeTermMeasure(t, x, preferredStart_, preferredEnd_);
  }
}

double ScheduleRater::TimeMeasureAt(RatingTerm t, int x) const {
  const auto& perMinute = perMinute_[Index(t)];
  if (static_cast<std::size_t>(x) < perMinute.size()) return perMinute[static_cast<std::size_t>(x)];
  return TimeTermMeasure(t, x, preferredStart_, preferredEnd_);
}

ScheduleRater::DayStats ScheduleRater::Gather(ScheduleRecord schedule) const {
  DayStats st;
  for (std::size_t k = 0; k < schedule.size() && k < facts_.size(); ++k) {
    if (schedule[k] != NoSection) AddSection(st, k, schedule[k]);
  }
  return st;
}

RatingBreakdown ScheduleRater::Explain(ScheduleRecord schedule) const { return ExplainStats(Gather(schedule)); }

// The facts of each day of a schedule's sum.
auto ScheduleRater::DaysOf(const DayStats& st) {
  return [&st](std::size_t d) { return DayFacts{st.first[d], st.last[d], st.busy[d]}; };
}

// The week's sums over the days of used, their facts from dayAt(d), in day
// order, each day's first start and last end also handed to eachDay (the
// days with classes in day order, without a branch per day).
template <typename DayAt, typename EachDay>
[[gnu::always_inline]] inline ScheduleRater::WeekTotals ScheduleRater::SumDays(unsigned used, DayAt&& dayAt,
                                                                               EachDay&& eachDay) const {
  WeekTotals t;
  const unsigned mostDays = prefs_.MostHoursDays, leastDays = prefs_.LeastHoursDays;
  for (unsigned days = used & DaysUpTo(lastDay_); days != 0; days &= days - 1) {
    const int d = std::countr_zero(days);
    const auto [first, last, busy] = dayAt(static_cast<std::size_t>(d));
    eachDay(t.classDays, first, last);
    ++t.classDays;
    t.span += last - first;
    t.busy += busy;
    t.maxBusy = std::max(t.maxBusy, busy);
    t.minBusy = std::min(t.minBusy, busy);
    t.most += static_cast<int>((mostDays >> d) & 1u) * busy;
    t.least += static_cast<int>((leastDays >> d) & 1u) * busy;
  }
  return t;
}

ScheduleRater::WeekTotals ScheduleRater::Totals(const DayStats& st) const {
  return SumDays(st.used, DaysOf(st), [](int, int, int) {});
}

// Every measure of a schedule from its day facts, handed to measure(term,
// value) in the order of RatingTerm, value a function that works it out (so
// that a term not wanted costs nothing). The days are those of used, their
// facts from dayAt(d); credits and breakCost are the schedule's. The start
// and end terms of summed are summed over the days; the others give 0.
template <typename DayAt, typename Measure>
[[gnu::always_inline]] inline void ScheduleRater::Measures(unsigned used, int credits, double breakCost, DayAt&& dayAt,
                                                           const std::array<bool, RatingTermCount>& summed,
                                                           Measure&& measure) const {
  // Each day's first start and last end, for the start and end terms.
  std::array<int, DaysInWeek> firsts{}, lasts{};
  const WeekTotals week = SumDays(used, dayAt, [&](int i, int first, int last) {
    firsts[static_cast<std::size_t>(i)] = first;
    lasts[static_cast<std::size_t>(i)] = last;
  });
  const int classDays = week.classDays, totalSpan = week.span, totalBusy = week.busy, most = week.most,
            least = week.least, maxBusy = week.maxBusy, minBusy = week.minBusy;
  // A start or end term summed over the days in day order.
  const auto summedOver = [&](RatingTerm t, const std::array<int, DaysInWeek>& at) {
    double sum = 0;
    if (!summed[Index(t)]) return sum;
    for (std::size_t i = 0; i < static_cast<std::size_t>(classDays); ++i) sum += TimeMeasureAt(t, at[i]);
    return sum;
  };
  const double startAt = summedOver(RatingTerm::StartAt, firsts),
               startBefore = summedOver(RatingTerm::StartBefore, firsts),
               startAfter = summedOver(RatingTerm::StartAfter, firsts), endAt = summedOver(RatingTerm::EndAt, lasts),
               endBefore = summedOver(RatingTerm::EndBefore, lasts), endAfter = summedOver(RatingTerm::EndAfter, lasts),
               asap = summedOver(RatingTerm::EndAsSoonAsPossible, lasts);

  const int optimum = prefs_.OptimumCredits;
  measure(RatingTerm::ExactCredits, [&] { return ExactCreditsMeasure(credits, optimum); });
  const bool creditsListed = credits >= 0 && static_cast<std::size_t>(credits) < moreCredits_.size();
  const auto uc = static_cast<std::size_t>(credits);
  measure(RatingTerm::FewerCredits,
          [&] { return creditsListed ? fewerCredits_[uc] : FewerCreditsMeasure(credits, optimum); });
  measure(RatingTerm::MoreCredits,
          [&] { return creditsListed ? moreCredits_[uc] : MoreCreditsMeasure(credits, optimum); });
  // A week without classes is neither compact nor evenly spread: like the
  // start and end terms, these reward the shape of the classes taken, so
  // leaving every optional class out earns nothing from them.
  measure(RatingTerm::Compact, [&] {
    return classDays == 0 ? 0 : totalSpan > 0 ? Clamp01(static_cast<double>(totalBusy) / totalSpan) : 1;
  });
  measure(RatingTerm::EvenSpread, [&] {
    return classDays == 0 ? 0 : classDays > 1 && maxBusy > 0 ? 1 - static_cast<double>(maxBusy - minBusy) / maxBusy : 1;
  });
  measure(RatingTerm::MostHoursDays, [&] { return totalBusy > 0 ? static_cast<double>(most) / totalBusy : 0; });
  // The share of the week on the days that should carry the fewest hours,
  // stretched (LeastDaysStretch).
  measure(RatingTerm::LeastHoursDays, [&] {
    if (totalBusy == 0 || leastDays_ == 0) return 0.0;
    return StretchedShare(stretch_, static_cast<double>(least) / totalBusy);
  });
  const auto averaged = [&](double sum) { return classDays > 0 ? sum / classDays : 0; };
  measure(RatingTerm::StartAt, [&] { return averaged(startAt); });
  measure(RatingTerm::StartBefore, [&] { return averaged(startBefore); });
  measure(RatingTerm::StartAfter, [&] { return averaged(startAfter); });
  measure(RatingTerm::EndAsSoonAsPossible, [&] { return averaged(asap); });
  measure(RatingTerm::EndAt, [&] { return averaged(endAt); });
  measure(RatingTerm::EndBefore, [&] { return averaged(endBefore); });
  measure(RatingTerm::EndAfter, [&] { return averaged(endAfter); });
  measure(RatingTerm::WantedBreaks, [&] { return breakCost; });
}

RatingBreakdown ScheduleRater::ExplainStats(const DayStats& st) const {
  // Every start and end measure when one of them counts, so that the
  // breakdown shows them all.
  std::array<bool, RatingTermCount> summed{};
  for (RatingTerm t : TimeTerms) summed[Index(t)] = timesWeighed_;
  RatingBreakdown r;
  Measures(st.used, st.credits, st.breakCost, DaysOf(st), summed,
           [&](RatingTerm t, const auto& value) { r.Measure[Index(t)] = value(); });
  r.Weight = weights_;
  for (std::size_t i = 0; i < RatingTermCount; ++i) {
    r.Contribution[i] = r.Weight[i] * r.Measure[i];
    r.Total += r.Contribution[i];
  }
  return r;
}

// The sum of the weighted terms only (a term of weight 0 adds exactly
// nothing), in the order the breakdown adds them.
template <typename DayAt>
[[gnu::always_inline]] inline double ScheduleRater::Weighted(unsigned used, int credits, double breakCost,
                                                             DayAt&& dayAt) const {
  double total = 0;
  Measures(used, credits, breakCost, dayAt, weighed_, [&](RatingTerm t, const auto& value) {
    if (const double w = weights_[Index(t)]; w != 0) total += w * value();
  });
  return total;
}

double ScheduleRater::RateStats(const DayStats& st) const {
  return Weighted(st.used, st.credits, st.breakCost, DaysOf(st));
}

double ScheduleRater::RateWith(const DayStats& st, std::size_t k, std::uint16_t s) const {
  const SectionFacts& f = facts_[k][s];
  if (f.several) {
    DayStats with = st;
    AddSection(with, k, s);
    return RateStats(with);
  }
  const int start = f.meeting.start, end = f.meeting.end, len = end - start;
  // A day of the schedule with the section: as AddSection would leave it.
  const auto dayAt = [&](std::size_t d) {
    const bool had = (st.used >> d) & 1u, on = (f.days >> d) & 1u;
    DayFacts day{st.first[d], st.last[d], st.busy[d]};
    if (on) {
      day.first = had ? std::min(day.first, start) : start;
      day.last = had ? std::max(day.last, end) : end;
      day.busy += len;
    }
    return day;
  };
  return Weighted(st.used | f.days, st.credits + credits_[k], st.breakCost + f.breakCost, dayAt);
}

double ScheduleRater::Rate(ScheduleRecord schedule) const { return Explain(schedule).Total; }

ScheduleList RankSchedules(const ClassTable& table, const Preferences& prefs, const ScheduleList& all) {
  const ScheduleRater rater(table, prefs);
  std::vector<double> rating(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) rating[i] = rater.Rate(all[i]);
  std::vector<std::size_t> order(all.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rating[a] > rating[b]; });
  ScheduleList ranked(all.ClassCount());
  ranked.reserve(all.size());
  for (std::size_t i : order) ranked.Append(all[i]);
  return ranked;
}
