#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "model/Schedule.h"
#include "search/ranking/Ranking.h"

// "BEST # 3 OF 41,070 : rating +1.84", and ", tie with # 2" when the entry
// has the same rating as the one before it (tiedWith: the first entry of
// that rating; 0 when none).
std::string RankedHeading(std::size_t number, const BigCount& of, double rating, std::size_t tiedWith);

// What the headings count the entries out of: all distinct timetables, or,
// for a ranking stopped before its end (whose counts are 0), the schedules it
// rated.
BigCount RankedOutOf(const Ranking& ranking);

// "41,070 distinct timetables of 123,456 compatible schedules"; for a
// stopped ranking "1,444 schedules rated before the search was stopped".
std::string RankingCountLine(const Ranking& ranking);
// What a ranking stopped before it was proven has: "best +0.09 found; no
// schedule can rate above +0.12" (the bound rounded up to the hundredth),
// "best +0.09 found" when it had no bound yet; best: the best rating seen,
// bound as RankingProgress and Ranking hold it (bounded: whether there is one).
std::string UnprovenNote(double best, bool bounded, double bound);
// The bound as a rating, rounded up to the hundredth: "+0.12".
std::string BoundRating(double bound);

// "41,070 distinct timetables" ("1 distinct timetable").
std::string TimetableCount(const Ranking& ranking);

// The first lines of a ranking in a file or on paper: "RANKING: " and the
// count line, the compatible schedules on a line of their own when the whole
// is wider than a page.
std::vector<std::string> RankingHeadLines(const Ranking& ranking);

// Under an entry that stands for several schedules, one line per class with
// equal sections: "  also: CS 101 section 02 or 05". A run of three or more
// sections that follow each other both in the class's list and in number
// (the same text before the last digits, those one more each time: "02",
// "03", "04" or "L4", "L5", "L6") is one range, "02-40". A line longer than
// a page's 80 columns breaks between two items, the next line indented to
// the first item.
std::vector<std::string> AlsoLines(const ClassTable& table, const RankedTimetable& entry);

// The items of an "also:" line: the numbers of the given sections (indices
// into sections, in their list order), runs as ranges.
std::vector<std::string> AlsoItems(const SectionList& sections, const std::vector<std::uint16_t>& alternatives);

// The active filters under the counts of a file and under every heading on
// the screen: "FILTERS: F free, starts at 10:00 AM or later", broken between
// items at a page's 80 columns; nothing when there are none.
std::vector<std::string> FilterLines(const std::vector<std::string>& filters);

// The place of entry i (0-based) of the ranking (in either form), for its
// heading: the first entry before it of the same rating, counted from 1, or
// 0. Logarithmic in the
// place, so a long run of ties costs no more than its entries.
std::size_t TiedWith(const Ranking& ranking, std::size_t i);

// The entries of the ranking, best first, as a list of schedules of
// classCount classes (what was in the list before is dropped).
void ListRanked(const Ranking& ranking, int classCount, ScheduleList& list);
