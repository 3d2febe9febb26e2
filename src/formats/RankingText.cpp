#include "formats/RankingText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Text.h"
#include "formats/RatingReasons.h"
#include "formats/TextOutput.h"

namespace {

std::string Plural(const BigCount& n, const char* one, const char* many) {
  return GroupedCount(n) + " " + (n == BigCount(1) ? one : many);
}

// Whether section number b is the one after a: the same text before their
// last digits, and those digits one more ("09" then "10", "L4" then "L5").
bool NumberFollows(const std::string& a, const std::string& b) {
  auto split = [](const std::string& n) {
    std::size_t at = n.size();
    while (at > 0 && n[at - 1] >= '0' && n[at - 1] <= '9') --at;
    return at;
  };
  const std::size_t ia = split(a), ib = split(b);
  if (ia == a.size() || ib == b.size() || a.compare(0, ia, b, 0, ib) != 0) return false;
  if (a.size() - ia > 9 || b.size() - ib > 9) return false;
  return std::stol(a.substr(ia)) + 1 == std::stol(b.substr(ib));
}

std::string CompatibleCount(const Ranking& ranking) {
  return Plural(ranking.Schedules, "compatible schedule", "compatible schedules");
}

}  // namespace

BigCount RankedOutOf(const Ranking& ranking) { return ranking.Stopped ? BigCount(ranking.Rated) : ranking.Timetables; }

std::string RankedHeading(std::size_t number, const BigCount& of, double rating, std::size_t tiedWith) {
  std::string h = "BEST #" + PadLeft(std::to_string(number), 2) + " OF " + PadLeft(GroupedCount(of), 2) + " : rating " +
                  SignedRating(rating);
  if (tiedWith != 0) h += ", tie with #" + std::to_string(tiedWith);
  return h;
}

std::string TimetableCount(const Ranking& ranking) {
  return Plural(ranking.Timetables, "distinct timetable", "distinct timetables");
}

std::string RankingCountLine(const Ranking& ranking) {
  if (ranking.Stopped)
    return Plural(BigCount(ranking.Rated), "schedule", "schedules") + " rated before the search was stopped";
  return TimetableCount(ranking) + " of " + CompatibleCount(ranking);
}

std::vector<std::string> RankingHeadLines(const Ranking& ranking) {
  const std::string head = "RANKING: ";
  const std::string line = head + RankingCountLine(ranking);
  if (line.size() <= static_cast<std::size_t>(PaperColumns) || ranking.Stopped) return {line};
  return {head + TimetableCount(ranking), std::string(head.size(), ' ') + "of " + CompatibleCount(ranking)};
}

std::vector<std::string> AlsoItems(const SectionList& sections, const std::vector<std::uint16_t>& alternatives) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < alternatives.size();) {
    std::size_t last = i;
    while (last + 1 < alternatives.size() && alternatives[last + 1] == alternatives[last] + 1 &&
           NumberFollows(sections[alternatives[last]].SectionNumber, sections[alternatives[last + 1]].SectionNumber))
      ++last;
    const std::string& first = sections[alternatives[i]].SectionNumber;
    if (last >= i + 2) {
      items.push_back(first + "-" + sections[alternatives[last]].SectionNumber);
    } else {
      last = i;
      items.push_back(first);
    }
    i = last + 1;
  }
  return items;
}

// The items after lead, a blank between two, each line at most a page wide
// and broken only between items, the next lines indented as far as lead.
std::vector<std::string> Wrapped(const std::string& lead, const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  std::string line = lead;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && line.size() + 1 + items[i].size() > static_cast<std::size_t>(PaperColumns)) {
      lines.push_back(line);
      line = std::string(lead.size(), ' ') + items[i];
    } else {
      line += (i == 0 ? "" : " ") + items[i];
    }
  }
  lines.push_back(line);
  return lines;
}

std::vector<std::string> AlsoLines(const ClassTable& table, const RankedTimetable& entry) {
  std::vector<std::string> lines;
  for (std::size_t c = 0; c < entry.Alternatives.size(); ++c) {
    if (entry.Alternatives[c].empty()) continue;
    const ClassRecord& cls = table.Classes[c];
    std::vector<std::string> items = AlsoItems(cls.Sections, entry.Alternatives[c]);
    // Each item carries the comma after it, and the last its "or", so a
    // line breaks only between items.
    for (std::size_t i = 0; i + 2 < items.size(); ++i) items[i] += ",";
    if (items.size() > 1) items.back() = "or " + items.back();
    for (std::string& line : Wrapped("  also: " + cls.CourseCode + " section ", items))
      lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> FilterLines(const std::vector<std::string>& filters) {
  if (filters.empty()) return {};
  std::vector<std::string> items = filters;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i] += ",";
  return Wrapped("FILTERS: ", items);
}

std::size_t TiedWith(const Ranking& ranking, std::size_t i) {
  const double rating = ranking.EntryRating(i);
  if (i == 0 || ranking.EntryRating(i - 1) != rating) return 0;
  // The entries are in order of rating, so the run of equal ratings before i
  // starts where the better ones end: a binary search, not a walk back over
  // the run.
  std::size_t first = 0;
  for (std::size_t last = i; first < last;) {
    const std::size_t mid = first + (last - first) / 2;
    if (ranking.EntryRating(mid) > rating) {
      first = mid + 1;
    } else {
      last = mid;
    }
  }
  return first + 1;
}

void ListRanked(const Ranking& ranking, int classCount, ScheduleList& list) {
  list.Reset(classCount);
  for (const RankedTimetable& e : ranking.Best) list.Append(ScheduleRecord(e.Sections));
}

std::string BoundRating(double bound) {
  // Up, so that no rating shown can pass it; what the bound's slack for
  // rounding adds does not count.
  return SignedRating(std::ceil(std::max(bound, -1e9) * 100 - 1e-6) / 100);
}

std::string UnprovenNote(double best, bool bounded, double bound) {
  std::string note = "best " + SignedRating(best) + " found";
  if (bounded) note += "; no schedule can rate above " + BoundRating(std::max(best, bound));
  return note;
}
