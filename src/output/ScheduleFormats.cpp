#include "output/ScheduleFormats.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "catalogue/ClockTime.h"
#include "catalogue/SectionLine.h"
#include "base/Text.h"
#include "enumeration/OccupancyGrid.h"

namespace {

constexpr char Vertical = '\xB3';
constexpr char Horizontal = '\xC4';
constexpr char TopLeft = '\xDA';
constexpr char TopRight = '\xBF';
constexpr char TopTee = '\xC2';
constexpr char Cross = '\xC5';
constexpr char RightTee = '\xB4';
constexpr char BottomLeft = '\xC0';
constexpr char BottomTee = '\xC1';
constexpr char BottomRight = '\xD9';

constexpr int CellWidth = 9;
// Minutes before a class's start and after its end in which it is still shown.
constexpr int Tolerance = 7;
constexpr int MinimumStep = 6;
// Rows a screen keeps for the headings, the bottom line and the status line.
constexpr int ReservedRows = 7;

constexpr const char* DayCaptions[7] = {"  MONDAY ", " TUESDAY ", "WEDNESDAY", " THURSDAY",
                                        "  FRIDAY ", " SATURDAY", " SUNDAY  "};

// The time column followed by one run of nine horizontals per day, the runs
// joined by `between` and closed by `last`.
std::string RuledLine(std::string lead, int days, char between, char last) {
  for (int d = 0; d < days; ++d) {
    lead.append(CellWidth, Horizontal);
    lead += d + 1 < days ? between : last;
  }
  return lead;
}

void AppendTimeLabel(std::string& row, int minute) {
  row += Vertical;
  if (minute % 60 != 0) {
    row += "       ";
  } else {
    const int h = minute / 60;
    row += ' ';
    row += FormatInt(h <= 12 ? h : h - 12, 2);
    row += h <= 11 ? " AM " : " PM ";
  }
  row += Vertical;
}

// A section of the schedule as the grid draws it: the minutes in which its
// code is shown, its days and its code (cut to a cell).
struct Placed {
  int From;
  int To;
  DaySet Days;
  std::string_view Code;
};

// The sections of one schedule, their minutes worked out once.
std::vector<Placed> PlaceSchedule(ScheduleRecord schedule, const ClassTable& table) {
  std::vector<Placed> placed;
  for (int k = 1; k <= table.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table, schedule, k);
    if (s == nullptr) continue;
    const MinuteRange r = SectionMinutes(*s);
    const std::string_view code(table.Class(k).CourseCode);
    placed.push_back({r.First - Tolerance, r.Last + Tolerance, s->Days, code.substr(0, CellWidth)});
  }
  return placed;
}

// One time row into row: the label, the empty cells, then the code of
// every section shown at that minute in each of its days' cells.
void BuildTimeRow(std::string& row, int minute, int days, const std::string& emptyCells,
                  const std::vector<Placed>& placed) {
  row.clear();
  AppendTimeLabel(row, minute);
  row += emptyCells;
  for (const Placed& p : placed) {
    if (minute < p.From || minute > p.To) continue;
    for (int d = 0; d < days; ++d)
      if (p.Days & (1 << d)) row.replace(static_cast<std::size_t>(10 * d + 9), p.Code.size(), p.Code);
  }
}

// GraphStart moved on by the given whole hours, keeping its minutes.
ClockTime HoursLater(ClockTime start, int hours) { return TimeAtMinute(MinuteIndex(start) + 60 * hours); }

}  // namespace

std::string ScheduleHeading(std::uint64_t number, std::uint64_t count) {
  return "SCHEDULE #" + PadLeft(std::to_string(number), 2) + " OF " + PadLeft(std::to_string(count), 2) + " :";
}

void WriteScheduleList(TextOutput& out, ScheduleRecord schedule, const ClassTable& table) {
  // The whole list in one piece, handed over once.
  std::string text;
  long total = 0;
  for (int k = 1; k <= table.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table, schedule, k);
    if (s == nullptr) continue;
    const ClassRecord& c = table.Class(k);
    total += c.Credits;
    text += "  ";
    text += PadLeft(c.CourseCode, 10);
    text += "    ";
    text += c.ClassName;
    text += '\n';
    text.append(11, ' ');
    text += SectionColumns(*s);
    text += '\n';
  }
  text += "\nTotal credits: ";
  text += std::to_string(total);
  text += "\n\n";
  out.Write(text);
}

void WriteTimetable(TextOutput& out, ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs,
                    DisplaySettings& display, int screenRows) {
  // Only the two forms exist; any LastDay other than 6 draws the five days.
  const int days = prefs.LastDay == 6 ? 7 : 5;

  out.WriteLine(RuledLine(std::string(8, ' ') + TopLeft, days, TopTee, TopRight));
  std::string captions = std::string("  TIME  ") + Vertical;
  for (int d = 0; d < days; ++d) captions += std::string(DayCaptions[d]) + Vertical;
  out.WriteLine(captions);
  out.WriteLine(RuledLine(std::string(1, TopLeft) + std::string(7, Horizontal) + Cross, days, Cross, RightTee));

  const int usable = std::max(screenRows - ReservedRows, 1);
  int span = (MinuteIndex(display.GraphEnd) - MinuteIndex(display.GraphStart)) / 60;
  if (span > usable) {
    display.GraphEnd = HoursLater(display.GraphStart, usable);
    span = usable;
  }
  const int first = MinuteIndex(display.GraphStart);
  const int last = MinuteIndex(display.GraphEnd);
  // A range shorter than an hour is spaced as one hour; a range that ends
  // before it starts has no rows, whatever the step.
  const int rowsPerHour = usable / std::max(span, 1);
  const int step = std::max(60 / rowsPerHour, MinimumStep);
  std::string emptyCells;
  for (int d = 0; d < days; ++d) {
    emptyCells.append(CellWidth, ' ');
    emptyCells += Vertical;
  }
  const std::vector<Placed> placed = PlaceSchedule(schedule, table);
  std::string row;
  for (int i = (first + step - 1) / step * step; i <= last; i += step) {
    BuildTimeRow(row, i, days, emptyCells, placed);
    out.WriteLine(row);
  }

  out.WriteLine(RuledLine(std::string(1, BottomLeft) + std::string(7, Horizontal) + BottomTee, days, BottomTee,
                          BottomRight));
}
