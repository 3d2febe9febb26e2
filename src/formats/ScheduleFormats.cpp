#include "formats/ScheduleFormats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "model/ClockTime.h"
#include "model/SectionLine.h"
#include "search/OccupancyGrid.h"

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

constexpr const char* DayCaptions[DaysInWeek] = {"  MONDAY ", " TUESDAY ", "WEDNESDAY", " THURSDAY",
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

// The time column of a row: the hour on the hour, blank otherwise.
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

// The days the timetable draws: only the two forms exist, and any LastDay
// other than 6 draws the five weekdays.
// Only the two forms exist; any LastDay other than Sunday draws the five
// days.
int TimetableDayCount(const Preferences& prefs) { return prefs.LastDay == LastWeekDay ? DaysInWeek : 5; }

// GraphStart moved on by the given whole hours, keeping its minutes.
ClockTime HoursLater(ClockTime start, int hours) { return TimeAtMinute(MinuteIndex(start) + 60 * hours); }

}  // namespace

std::string ScheduleHeading(std::uint64_t number, std::uint64_t count) {
  return "SCHEDULE #" + PadLeft(std::to_string(number), 2) + " OF " + PadLeft(std::to_string(count), 2) + " :";
}

std::string ScheduleHeading(std::uint64_t number, const BigCount& count) {
  if (count.FitsIn64()) return ScheduleHeading(number, count.Low64());
  return "SCHEDULE #" + PadLeft(std::to_string(number), 2) + " OF " + count.ToString() + " :";
}

void WriteScheduleList(TextOutput& out, ScheduleRecord schedule, const ClassTable& table) {
  ScheduleWriter(table).List(out, schedule);
}

void WriteScheduleList(TextOutput& out, ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs) {
  ScheduleWriter(table).List(out, schedule, prefs);
}

void WriteTimetable(TextOutput& out, ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs,
                    DisplaySettings& display, int screenRows) {
  ScheduleWriter(table).Timetable(out, schedule, prefs, display, screenRows);
}

ScheduleWriter::ScheduleWriter(const ClassTable& table) : table_(table) {
  sections_.resize(static_cast<std::size_t>(table.ClassCount()));
}

const ScheduleWriter::SectionText& ScheduleWriter::Text(int k, std::size_t section) {
  auto& list = sections_[static_cast<std::size_t>(k - 1)];
  const ClassRecord& c = table_.Class(k);
  if (list.empty()) list.resize(c.Sections.size());
  SectionText& t = list[section];
  if (t.Ready) return t;
  const SectionRecord& s = c.Sections[section];
  t.ListLines =
      "  " + PadLeft(c.CourseCode, 10) + "    " + c.ClassName + '\n' + std::string(11, ' ') + SectionColumns(s) + '\n';
  for (const MeetingRecord& m : s.MoreMeetings) t.ListLines += std::string(11, ' ') + MeetingColumns(m) + '\n';
  for (const MeetingRecord& m : MeetingsOf(s)) {
    const MinuteRange r = MeetingMinutes(m);
    t.Meetings.push_back({r.First - Tolerance, r.Last + Tolerance, m.Days});
    t.Days |= m.Days;
  }
  t.Ready = true;
  return t;
}

// Part 0: the top rule; 1: the captions; 2: the rule under them; 3: the
// bottom rule. Each with its line end.
const std::string& ScheduleWriter::Frame(int days, int part) {
  std::string& f = frames_[days == DaysInWeek ? 1 : 0][part];
  if (!f.empty()) return f;
  switch (part) {
    case 0: f = RuledLine(std::string(8, ' ') + TopLeft, days, TopTee, TopRight); break;
    case 1:
      f = std::string("  TIME  ") + Vertical;
      for (int d = 0; d < days; ++d) f += std::string(DayCaptions[d]) + Vertical;
      break;
    case 2: f = RuledLine(std::string(1, TopLeft) + std::string(7, Horizontal) + Cross, days, Cross, RightTee); break;
    default:
      f = RuledLine(std::string(1, BottomLeft) + std::string(7, Horizontal) + BottomTee, days, BottomTee, BottomRight);
      break;
  }
  f += '\n';
  return f;
}

void ScheduleWriter::Heading(TextOutput& out, std::uint64_t number, std::uint64_t count) {
  buffer_.clear();
  auto number2 = [&](std::uint64_t v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    if (end - digits < 2) buffer_ += ' ';
    buffer_.append(digits, end);
  };
  buffer_ += "SCHEDULE #";
  number2(number);
  buffer_ += " OF ";
  number2(count);
  buffer_ += " :\n";
  out.Write(buffer_);
}

void ScheduleWriter::List(TextOutput& out, ScheduleRecord schedule) { WriteList(out, schedule, DaysUpTo(6)); }

void ScheduleWriter::List(TextOutput& out, ScheduleRecord schedule, const Preferences& prefs) {
  WriteList(out, schedule, DaysUpTo(TimetableDayCount(prefs) - 1));
}

void ScheduleWriter::WriteList(TextOutput& out, ScheduleRecord schedule, DaySet shownDays) {
  buffer_.clear();
  long total = 0;
  DaySet days = 0;
  for (int k = 1; k <= table_.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table_, schedule, k);
    if (s == nullptr) continue;
    total += table_.Class(k).Credits;
    const SectionText& t = Text(k, static_cast<std::size_t>(s - table_.Class(k).Sections.data()));
    buffer_ += t.ListLines;
    days |= t.Days;
  }
  if (const DaySet hidden = days & static_cast<DaySet>(~shownDays); hidden != 0)
    buffer_ += "  meets on " + FormatDays(hidden) + ": not shown in the timetable\n";
  buffer_ += "\nTotal credits: ";
  char digits[24];
  buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, total).ptr);
  buffer_ += "\n\n";
  out.Write(buffer_);
}

void ScheduleWriter::Timetable(TextOutput& out, ScheduleRecord schedule, const Preferences& prefs,
                               DisplaySettings& display, int screenRows) {
  const int days = TimetableDayCount(prefs);
  buffer_.clear();
  buffer_ += Frame(days, 0);
  buffer_ += Frame(days, 1);
  buffer_ += Frame(days, 2);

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

  // The meetings of this schedule's sections with their codes cut to a cell.
  placed_.clear();
  for (int k = 1; k <= table_.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table_, schedule, k);
    if (s == nullptr) continue;
    const std::string_view code = std::string_view(table_.Class(k).CourseCode).substr(0, CellWidth);
    for (const Shown& m : Text(k, static_cast<std::size_t>(s - table_.Class(k).Sections.data())).Meetings)
      placed_.push_back({&m, code});
  }
  // One time row: the label, the empty cells, then the code of every section
  // with a meeting shown at that minute laid over each of the meeting's days'
  // cells.
  for (int i = (first + step - 1) / step * step; i <= last; i += step) {
    const std::size_t row = buffer_.size();
    AppendTimeLabel(buffer_, i);
    for (int d = 0; d < days; ++d) {
      buffer_.append(CellWidth, ' ');
      buffer_ += Vertical;
    }
    for (const Placed& p : placed_) {
      if (i < p.Meeting->From || i > p.Meeting->To) continue;
      for (int d = 0; d < days; ++d)
        if (p.Meeting->Days & (1 << d))
          buffer_.replace(row + static_cast<std::size_t>(10 * d + 9), p.Code.size(), p.Code);
    }
    buffer_ += '\n';
  }
  buffer_ += Frame(days, 3);
  out.Write(buffer_);
}
