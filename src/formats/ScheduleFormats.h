#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/TextOutput.h"
#include "model/ClassTable.h"
#include "model/DisplaySettings.h"
#include "model/Preferences.h"
#include "model/Schedule.h"
#include "search/BigCount.h"

// "SCHEDULE # 1 OF 12 :": the line that comes before each schedule.
std::string ScheduleHeading(std::uint64_t number, std::uint64_t count);
std::string ScheduleHeading(std::uint64_t number, const BigCount& count);

// The schedule as a list: per class with a section a class line, a section
// line and a line for each further meeting of the section, then the total of
// the credits. Given the preferences, a line under the sections names the
// days the schedule meets on that its timetable leaves out (a weekend when
// weekends are not taken into account); without them every day counts as
// shown.
void WriteScheduleList(TextOutput& out, ScheduleRecord schedule, const ClassTable& table);
void WriteScheduleList(TextOutput& out, ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs);

// The schedule as a weekly timetable over Monday to Friday, or the whole week
// when prefs.LastDay is 6, for a screen of screenRows rows; every meeting of
// every section is drawn. A range of more
// hours than the rows can show lowers display.GraphEnd for good. A range whose
// end lies before its start draws no time rows; one of less than an hour is
// spaced as one hour.
void WriteTimetable(TextOutput& out, ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs,
                    DisplaySettings& display, int screenRows);

// The same formats for many schedules of one class table, as a file or a
// print job takes them: each section's list line and its place in the
// timetable are worked out the first time it is used, and each piece (a
// heading, a list, a timetable) is built into one buffer that is kept from
// schedule to schedule and handed over in one Write. The bytes are those of
// ScheduleHeading, WriteScheduleList and WriteTimetable. The table must not
// change while the writer is in use.
class ScheduleWriter {
 public:
  explicit ScheduleWriter(const ClassTable& table);
  // ScheduleHeading(number, count) and a line end.
  void Heading(TextOutput& out, std::uint64_t number, std::uint64_t count);
  void List(TextOutput& out, ScheduleRecord schedule);
  void List(TextOutput& out, ScheduleRecord schedule, const Preferences& prefs);
  void Timetable(TextOutput& out, ScheduleRecord schedule, const Preferences& prefs, DisplaySettings& display,
                 int screenRows);

 private:
  // Minutes in which the timetable shows a code on its days.
  struct Shown {
    int From = 0;
    int To = 0;
    DaySet Days = 0;
  };
  // What a section gives the two formats, worked out once.
  struct SectionText {
    bool Ready = false;
    std::string ListLines;  // the class line, the section line, its meetings' lines
    std::vector<Shown> Meetings;
    DaySet Days = 0;  // every day any of its meetings is on
  };
  struct Placed {
    const Shown* Meeting;
    std::string_view Code;  // cut to a cell
  };
  const SectionText& Text(int k, std::size_t section);
  void WriteList(TextOutput& out, ScheduleRecord schedule, DaySet shownDays);
  const std::string& Frame(int days, int part);

  const ClassTable& table_;
  std::vector<std::vector<SectionText>> sections_;  // per class (0-based) and section
  std::string frames_[2][4];                        // per day count: the ruled lines and the captions
  std::vector<Placed> placed_;                      // the meetings of the timetable being drawn
  std::string buffer_;
};
