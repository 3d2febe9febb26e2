#include "formats/RankingText.h"

#include <algorithm>

#include "base/Text.h"
#include "formats/RatingReasons.h"
#include "formats/TextOutput.h"

namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += i + 1 == items.size() ? " or " : ", ";
    s += items[i];
  }
  return s;
}

std::string Plural(const BigCount& n, const char* one, const char* many) {
  return GroupedCount(n) + " " + (n == BigCount(1) ? one : many);
}

std::string CompatibleCount(const Ranking& ranking) {
  return Plural(ranking.Schedules, "compatible schedule", "compatible schedules");
}

}  // namespace

std::string GroupedCount(const BigCount& n) {
  const std::string digits = n.ToString();
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

BigCount RankedOutOf(const Ranking& ranking) {
  return ranking.Stopped ? BigCount(ranking.Rated) : ranking.Timetables;
}

std::string RankedHeading(std::size_t number, const BigCount& of, double rating, std::size_t tiedWith) {
  std::string h = "BEST #" + PadLeft(std::to_string(number), 2) + " OF " + PadLeft(GroupedCount(of), 2) +
                  " : rating " + SignedRating(rating);
  if (tiedWith != 0) h += ", tie with #" + std::to_string(tiedWith);
  return h;
}

std::string TimetableCount(const Ranking& ranking) {
  return Plural(ranking.Timetables, "distinct timetable", "distinct timetables");
}

std::string RankingCountLine(const Ranking& ranking) {
  if (ranking.Stopped) return Plural(BigCount(ranking.Rated), "schedule", "schedules") + " rated before the search was stopped";
  return TimetableCount(ranking) + " of " + CompatibleCount(ranking);
}

std::vector<std::string> RankingHeadLines(const Ranking& ranking) {
  const std::string head = "RANKING: ";
  const std::string line = head + RankingCountLine(ranking);
  if (line.size() <= static_cast<std::size_t>(PaperColumns) || ranking.Stopped) return {line};
  return {head + TimetableCount(ranking), std::string(head.size(), ' ') + "of " + CompatibleCount(ranking)};
}

std::vector<std::string> AlsoLines(const ClassTable& table, const RankedTimetable& entry) {
  std::vector<std::string> lines;
  for (std::size_t c = 0; c < entry.Alternatives.size(); ++c) {
    if (entry.Alternatives[c].empty()) continue;
    const ClassRecord& cls = table.Classes[c];
    std::vector<std::string> numbers;
    for (std::uint16_t s : entry.Alternatives[c]) numbers.push_back(cls.Sections[s].SectionNumber);
    lines.push_back("  also: " + cls.CourseCode + " section " + Join(numbers));
  }
  return lines;
}

std::size_t TiedWith(const Ranking& ranking, std::size_t i) {
  const double rating = ranking.Best[i].Rating;
  if (i == 0 || ranking.Best[i - 1].Rating != rating) return 0;
  // Best is in order of rating, so the run of equal ratings before i starts
  // where the better ones end: a binary search, not a walk back over the run.
  const auto before = ranking.Best.begin() + static_cast<std::ptrdiff_t>(i);
  const auto first = std::partition_point(ranking.Best.begin(), before,
                                          [rating](const RankedTimetable& e) { return e.Rating > rating; });
  return static_cast<std::size_t>(first - ranking.Best.begin()) + 1;
}

void ListRanked(const Ranking& ranking, int classCount, ScheduleList& list) {
  list.Reset(classCount);
  for (const RankedTimetable& e : ranking.Best) list.Append(ScheduleRecord(e.Sections));
}
