#include <gtest/gtest.h>

#include "model/ClockTime.h"
#include "shell/CalendarScreen.h"
#include "shell/ProcessingCenter.h"
#include "support/Files.h"
#include "support/MachineZone.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

constexpr const char* kClear10 = "\b\b\b\b\b\b\b\b\b\b";
// The zone field cleared, whatever the machine's zone it offers, and a zone.
const std::string kChicago = std::string(32, '\b') + "America/Chicago\r";

// CS101 meets MWF (0x15) at 8:30 or TUTH (0x0A) at 13:00, and MA201 meets MWF at 10:00. Nothing
// overlaps, so there are 2 x 1 = 2 schedules, each its own timetable.
void TwoClasses(ProgramState& st) {
  st.Classes.Classes = {
      Class("CS101",
            {Section(TimeAtMinute(510), TimeAtMinute(560), 0x15, "01", ""),
             Section(TimeAtMinute(780), TimeAtMinute(830), 0x0A, "02", "")},
            {.Name = "Intro", .Credits = 4}),
      Class("MA201", {Section(TimeAtMinute(600), TimeAtMinute(650), 0x15, "1", "ROOM 5")},
            {.Name = "Calculus", .Credits = 3}),
  };
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(CalendarScreen, TheCenterWritesARankedScheduleAfterCheckingEveryAnswer) {
  Session s;
  TwoClasses(s.st);
  s.keys.Type("C");
  s.keys.Type("\b9\r").Type("\b2\r");                                                   // place 9 of 2 refused
  s.keys.Type("2026-02-30\r").Type(std::string(kClear10) + "2026-09-07\r");             // no such day
  s.keys.Type("2026-08-01\r").Type("\r").Type(std::string(kClear10) + "2026-12-18\r");  // last before first
  s.keys.Type(kChicago).Type("\r");                                                     // no days off
  s.keys.Type("\r");                                                                    // SCHEDULE.ICS
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);                         // at the key pause

  EXPECT_EQ(s.Row(1), "*** SCHEDULE TO CALENDAR ***");
  EXPECT_EQ(s.Row(3), "Ranked by your preferences: 2 distinct timetables of 2 compatible schedules.");
  const std::string screen = s.Text();
  EXPECT_NE(screen.find("Enter a number from 1 to 2."), std::string::npos) << screen;
  EXPECT_NE(screen.find("The day \"2026-02-30\" is not a date"), std::string::npos) << screen;
  // The refusal is broken between words, not at the screen's edge.
  int refusal = 1;
  while (refusal < 25 && !s.Row(refusal).starts_with("The day ")) ++refusal;
  EXPECT_EQ(s.Row(refusal), "The day \"2026-02-30\" is not a date (write it as YYYY-MM-DD, for example");
  EXPECT_EQ(s.Row(refusal + 1), "2026-09-07).");
  EXPECT_NE(screen.find("Not a term: the last day, 2026-08-01, is before the first, 2026-09-07."), std::string::npos);
  EXPECT_NE(screen.find("Calendar written to SCHEDULE.ICS: 2 weekly events, times in America/Chicago."),
            std::string::npos)
      << screen;

  const std::string ics = ReadAll(s.dir.Path() / "SCHEDULE.ICS");
  EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  EXPECT_EQ(Count(ics, "BEGIN:VEVENT"), 2u);
  EXPECT_NE(ics.find("SUMMARY:MA201 Calculus\r\n"), std::string::npos);
  EXPECT_NE(ics.find("SUMMARY:CS101 Intro\r\n"), std::string::npos);
  EXPECT_NE(ics.find("X-WR-CALNAME:CS101, MA201\r\n"), std::string::npos);  // a set from no slot: its codes
}

TEST(CalendarScreen, AnExistingFileIsKeptWhenTheAnswerIsNo) {
  Session s;
  TwoClasses(s.st);
  WriteFile(s.dir.Path() / "SCHEDULE.ICS", "mine");
  s.keys.Type("C\r2026-09-07\r2026-12-18\r" + kChicago + "\r\rN");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_NE(s.Text().find("SCHEDULE.ICS already exists. Do you want to overwrite it (Y/N)? N"), std::string::npos);
  EXPECT_NE(s.Text().find("Operation aborted."), std::string::npos);
  EXPECT_EQ(ReadAll(s.dir.Path() / "SCHEDULE.ICS"), "mine");
}

TEST(CalendarScreen, ATermInWhichNoClassMeetsWritesNothingAndSaysSo) {
  Session s;
  TwoClasses(s.st);
  s.keys.Type("C\r2026-09-12\r2026-09-13\r" + kChicago + "\r\r");  // a weekend; the classes meet on weekdays
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  const std::string screen = s.Text();
  EXPECT_NE(screen.find("Calendar not written: no class of this timetable meets between 2026-09-12 and"),
            std::string::npos)
      << screen;
  EXPECT_FALSE(std::filesystem::exists(s.dir.Path() / "SCHEDULE.ICS"));
}

// Counts too long for one line are broken between words (26 classes of 9
// equal sections: 9^26 schedules, one timetable).
TEST(CalendarScreen, CountsTooLongForALineBreakBetweenWords) {
  Session s;
  for (int k = 0; k < 26; ++k) {
    // Classes start every 30 minutes and last 15, the last from 20:30 to 20:45, so none clash.
    const int start = 8 * 60 + 30 * k;
    s.st.Classes.Classes.push_back(
        Class("C" + std::to_string(k), std::vector(9, Section(TimeAtMinute(start), TimeAtMinute(start + 15), 1))));
  }
  s.keys.Type("C");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);  // at the place asked for
  EXPECT_EQ(s.Row(3), "Ranked by your preferences: 1 distinct timetable of");
  EXPECT_EQ(s.Row(4), "6,461,081,889,226,673,298,932,241 compatible schedules.");
  EXPECT_EQ(s.Row(5), "Number 1 is the best, as \"Show best possible schedule\" numbers them.");
}

// Esc in any question of the calendar, and an empty date, go back to the
// center without writing anything.
TEST(CalendarScreen, EscOrAnEmptyDateLeavesWithoutWriting) {
  const std::string dates = "C\r2026-09-07\r2026-12-18\r";
  for (const std::string& keys :
       {std::string("C\x1b"), std::string("C\r\x1b"), std::string("C\r2026-09-07\r\x1b"), std::string("C\r\r"),
        std::string("C\r2026-09-07\r\r"), dates + "\x1b", dates + kChicago + "\x1b", dates + kChicago + "\r\x1b"}) {
    Session s;
    TwoClasses(s.st);
    s.keys.Type(keys);
    EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);  // back at the center's menu
    EXPECT_EQ(s.Row(1), "*** SCHEDULE PROCESSING CENTER ***") << keys;
    EXPECT_TRUE(std::filesystem::is_empty(s.dir.Path())) << keys;
  }
}

// The zone must be one ClassPlan knows and the days off days of the term;
// the next calendar of the run offers the answers given before.
TEST(CalendarScreen, ZoneAndDaysOffAreCheckedAndOfferedAgainForTheNextCalendar) {
  ZoneOfTheMachine utc("UTC");  // a machine that names no zone of its own
  Session s;
  TwoClasses(s.st);
  s.st.SetDescription = "Fall plan";
  s.keys.Type("C\r2026-09-07\r2026-12-18\r");
  s.keys.Type(std::string(32, '\b') + "\r");  // no zone
  s.keys.Type("Chicago\r").Type(std::string(7, '\b') + "America/Chicago\r");
  s.keys.Type("2025-11-26\r").Type(std::string(10, '\b') + "2026-11-26..2026-11-27, 2026-10-12\r");
  s.keys.Type("\r");                                             // SCHEDULE.ICS
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);  // at the key pause
  const std::string screen = s.Text();
  EXPECT_NE(screen.find("This machine names no time zone: type yours, for example America/Chicago.\n"
                        "Time zone (Area/City):\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("No time zone: name one as Area/City, for example America/Chicago."), std::string::npos);
  EXPECT_NE(screen.find("Not a time zone: \"Chicago\" is not a time zone ClassPlan knows"), std::string::npos);
  EXPECT_NE(screen.find("Not taken: 2025-11-26 is not a day of the term 2026-09-07..2026-12-18."), std::string::npos);
  const std::string ics = ReadAll(s.dir.Path() / "SCHEDULE.ICS");
  EXPECT_NE(ics.find("X-WR-CALNAME:Fall plan\r\n"), std::string::npos);
  EXPECT_NE(ics.find("EXDATE;TZID=America/Chicago:20261126T"), std::string::npos) << ics;
  EXPECT_NE(ics.find("EXDATE;TZID=America/Chicago:20261012T"), std::string::npos) << ics;
  EXPECT_EQ(s.st.Calendar.Zone, "America/Chicago");
  EXPECT_EQ(s.st.Calendar.DaysOff, "2026-11-26..2026-11-27, 2026-10-12");

  // The next calendar: Enter through every question takes the same answers.
  Session next;
  TwoClasses(next.st);
  next.st.Calendar = s.st.Calendar;
  next.keys.Type("C\r\r\r\r\r\r");
  EXPECT_THROW(ProcessingCenter(next.con, next.st), ScriptExhausted);
  EXPECT_NE(next.Text().find("First day of the term (YYYY-MM-DD): 2026-09-07"), std::string::npos) << next.Text();
  EXPECT_NE(next.Text().find("Time zone (Area/City): America/Chicago"), std::string::npos);
  EXPECT_NE(next.Text().find("Days without classes: 2026-11-26..2026-11-27, 2026-10-12"), std::string::npos);
  EXPECT_NE(ReadAll(next.dir.Path() / "SCHEDULE.ICS").find("EXDATE;TZID=America/Chicago:20261126T"), std::string::npos);
}
