/*
 * Checks the text forms of times of day and of weekday sets, through the readers and writers
 * themselves and through the prompts that use them. A time is a real number with the hour before
 * the point and the minutes as hundredths, so 14.45 is 2:45 PM, and 0 means no time or refused
 * text. A day set is a bit mask in which 0 likewise means none or refused. The loose readers must
 * first match the strict ones, then meet wider tables. The prompt tests queue keys before a call
 * and read screen rows after it.
 */
#include <gtest/gtest.h>

#include "model/ClockTime.h"
#include "screens/catalogue/TimeFields.h"
#include "support/Session.h"

namespace {

// One bit a day from Monday up, so Mon | Wed | Fri is 1 + 4 + 16 = 21, 0x1F is Monday to Friday
// and 0x7F the whole week.
constexpr DaySet Mon = 1, Tue = 2, Wed = 4, Thu = 8, Fri = 16, Sat = 32, Sun = 64;

struct TimeCase {
  const char* text;
  int hours;  // -1: the text is refused (ParseTime gives 0)
  int minutes;
};

// Midnight is refused because its value would be 0, the same as no time. Letters after the AM or
// PM are ignored, and a point may replace the colon after a one-digit hour but not after two
// digits.
TEST(ClockTime, ParseTimeTable) {
  const TimeCase cases[] = {
      {"8:00AM", 8, 0},
      {"5:00PM", 17, 0},
      {"08:30 am", 8, 30},
      {"12:30 PM", 12, 30},
      {"12:30 AM", 0, 30},
      {"12:00 PM", 12, 0},
      {"12:01 AM", 0, 1},
      {"11:59 PM", 23, 59},
      {"8:5PM", 20, 5},
      {"805PM", 20, 5},
      {"8.30AM", 8, 30},
      {"8:00  PM", 20, 0},
      {" 9 : 15 am", 9, 15},
      {"8:0 AM", 8, 0},
      {"8:30PMXYZ", 20, 30},
      {"+8:00AM", 8, 0},
      {"12:00 AM", -1, 0},
      {"10.30AM", -1, 0},
      {"13:00 PM", -1, 0},
      {"0:30 AM", -1, 0},
      {"00:30 AM", -1, 0},
      {"8:60 AM", -1, 0},
      {"8:00", -1, 0},
      {"8:00 XM", -1, 0},
      {"", -1, 0},
      {"8:-5 AM", -1, 0},
      {"-1:00 PM", -1, 0},
      {"8:00 A", -1, 0},
      {"AB:CD AM", -1, 0},
      // Three or four digits before the suffix are H:MM or HH:MM.
      {"830AM", 8, 30},
      {"1030AM", 10, 30},
      {"445PM", 16, 45},
      {"1200PM", 12, 0},
      {"1145AM", 11, 45},
      {"0830AM", 8, 30},
      {"10 30 am", 10, 30},
      {"1030AMXYZ", 10, 30},
      {"1200AM", -1, 0},
      {"1260PM", -1, 0},
      {"1300PM", -1, 0},
      {"0030AM", -1, 0},
      {"860AM", -1, 0},
      {"10300AM", -1, 0},
      {"30AM", -1, 0},
      {"1030", -1, 0},
  };
  for (const TimeCase& c : cases) {
    const ClockTime t = ParseTime(c.text);
    if (c.hours < 0) {
      EXPECT_EQ(t, 0) << c.text;
    } else {
      EXPECT_DOUBLE_EQ(t, c.hours + c.minutes / 100.0) << c.text;
      EXPECT_EQ(MinuteIndex(t), c.hours * 60 + c.minutes) << c.text;
    }
  }
}

// The minutes must be rounded, not cut off: 8.2999999 has 29.99999 hundredths, which would
// otherwise print as 08:29 AM and give minute 509.
TEST(ClockTime, FormatTimeAndMinuteIndexTable) {
  const struct {
    ClockTime t;
    const char* text;
    int minute;
  } cases[] = {
      {8.0, "08:00 AM", 480},
      {17.0, "05:00 PM", 1020},
      {12.3, "12:30 PM", 750},
      {13.05, "01:05 PM", 785},
      {0.3, "12:30 AM", 30},
      {0.01, "12:01 AM", 1},
      {12.0, "12:00 PM", 720},
      {23.59, "11:59 PM", 1439},
      {8.30, "08:30 AM", 510},
      {9.15, "09:15 AM", 555},
      {14.45, "02:45 PM", 885},
      // A value read back from a stored real lies a little off the exact fraction.
      {8.2999999, "08:30 AM", 510},
      {8.3000001, "08:30 AM", 510},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTime(c.t), c.text) << c.t;
    EXPECT_EQ(MinuteIndex(c.t), c.minute) << c.t;
  }
}

TEST(ClockTime, EveryTimeOfDayReadsBackWhatItPrints) {
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      if (h == 0 && m == 0) continue;  // midnight is the "no time" value
      const ClockTime t = h + m / 100.0;
      const std::string text = FormatTime(t);
      ASSERT_EQ(text.size(), 8u);
      // Compared exactly, with no tolerance: reading must give the very same double as h + m /
      // 100.0.
      EXPECT_EQ(ParseTime(text), t) << text;
      EXPECT_EQ(MinuteIndex(t), h * 60 + m) << text;
    }
  }
}

// Case, order and repeats don't matter, and formatting puts the days in week order. A lone T or S
// could be either of two days, so it spoils the whole text: MT gives 0, not Monday.
TEST(DaySetText, ParseAndFormatTable) {
  const struct {
    const char* text;
    DaySet days;
    const char* formatted;
  } cases[] = {
      {"MWF", Mon | Wed | Fri, "MWF"},
      {"mwf", Mon | Wed | Fri, "MWF"},
      {"FWM", Mon | Wed | Fri, "MWF"},
      {"FM", Mon | Fri, "MF"},
      {"MM", Mon, "M"},
      {"TUTH", Tue | Thu, "TUTH"},
      {"th", Thu, "TH"},
      {"SUSA", Sat | Sun, "SASU"},
      {"MTUWTHFSASU", 0x7F, "MTUWTHFSASU"},
      {"", 0, ""},
      {"M W", 0, ""},
      {"MO", 0, ""},
      {"T", 0, ""},
      {"S", 0, ""},
      {"MT", 0, ""},
      {"TX", 0, ""},
      {"SAT", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDays(c.text), c.days) << c.text;
    EXPECT_EQ(FormatDays(c.days), c.formatted) << c.text;
  }
}

// The loose readers take every text the strict ones take, with the same
// result, so a file written by ClassPlan reads back unchanged.
TEST(LooseReaders, TakeEveryStrictFormUnchanged) {
  // Midnight is not skipped here, since the two readers only have to agree on whatever FormatTime
  // makes of 0.
  for (int h = 0; h < 24; ++h)
    for (int m = 0; m < 60; ++m) {
      const std::string text = FormatTime(h + m / 100.0);
      EXPECT_EQ(ParseTimeLoosely(text), ParseTime(text)) << text;
    }
  for (const char* text : {"8:5PM", "805PM", "8.30AM", "1030AM", "8:30PMXYZ", " 9 : 15 am"})
    EXPECT_EQ(ParseTimeLoosely(text), ParseTime(text)) << text;
  for (int set = 1; set < 128; ++set) {
    const std::string text = FormatDays(static_cast<DaySet>(set));
    EXPECT_EQ(ParseDaysLoosely(text), set) << text;
  }
}

// Without AM or PM the text is read on the 24-hour clock and needs two-digit minutes, so 8:05
// passes but 8, 130 and 13:3 do not. Seconds are accepted when they are 00 and refused when they
// are 30.
TEST(LooseReaders, TimesAsOtherProgramsWriteThem) {
  const TimeCase cases[] = {
      {"8am", 8, 0},         {"8 AM", 8, 0},      {"12pm", 12, 0},    {"12:30am", 0, 30},    {"8:00 a.m.", 8, 0},
      {"1:15 p.m.", 13, 15}, {"8:00A.M.", 8, 0},  {"08:00:00", 8, 0}, {"13:30:00", 13, 30},  {"1:30:00 PM", 13, 30},
      {"13:30", 13, 30},     {"8:05", 8, 5},      {"0:01", 0, 1},     {"23:59", 23, 59},     {"12am", -1, 0},
      {"00:00", -1, 0},      {"00:00:00", -1, 0}, {"24:00", -1, 0},   {"13pm", -1, 0},       {"0am", -1, 0},
      {"8", -1, 0},          {"13", -1, 0},       {"8:00:30", -1, 0}, {"8:00:00:00", -1, 0}, {"13:3", -1, 0},
      {"130", -1, 0},        {":30", -1, 0},      {"8:60", -1, 0},    {"am", -1, 0},         {"8 a.m", -1, 0},
      {"8:00 XM", -1, 0},    {"-8:00", -1, 0},    {"", -1, 0},
  };
  for (const TimeCase& c : cases) {
    const ClockTime t = ParseTimeLoosely(c.text);
    if (c.hours < 0)
      EXPECT_EQ(t, 0) << c.text;
    else
      EXPECT_EQ(MinuteIndex(t), c.hours * 60 + c.minutes) << c.text;
  }
}

// Two-letter names win over single letters: TU is Tuesday, not Tuesday and Sunday. Separators
// therefore carry meaning and can't just be stripped first, as S U is Saturday and Sunday but SU
// is Sunday alone. One unknown part refuses the whole text.
TEST(LooseReaders, DaysAsRegistrarsWriteThem) {
  const struct {
    const char* text;
    DaySet days;
  } cases[] = {
      {"TR", Tue | Thu},
      {"MTWRF", 0x1F},
      {"M W F", Mon | Wed | Fri},
      {"TTh", Tue | Thu},
      {"Tu/Th", Tue | Thu},
      {"MoWeFr", Mon | Wed | Fri},
      {"M,W,F", Mon | Wed | Fri},
      {"Mo, We", Mon | Wed},
      {"mtwthf", 0x1F},
      {"S U", Sat | Sun},
      {"SU", Sun},
      {"TU", Tue},
      {"R", Thu},
      {"U", Sun},
      {"T", Tue},
      {"Sa/Su", Sat | Sun},
      {"Mon Wed", Mon | Wed},
      {"Thu", Thu},
      {"Sat", Sat},
      {" MWF ", Mon | Wed | Fri},
      {"", 0},
      {" ", 0},
      {", /", 0},
      {"TBA", 0},
      {"X", 0},
      {"M-W", 0},
      {"Monday", 0},
      {"M;W", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDaysLoosely(c.text), c.days) << c.text;
}

TEST(ClockTime, RemoveBlanks) {
  EXPECT_EQ(RemoveBlanks("8:00  PM"), "8:00PM");
  EXPECT_EQ(RemoveBlanks("  a b  "), "ab");
  EXPECT_EQ(RemoveBlanks("   "), "");
}

TEST(AskTime, RefusesUntilValidAndKeepsTheDefault) {
  Session s;
  ClockTime t = 14.45;
  // Enter at once takes the offered 02:45 PM.
  s.keys.Type("\r");
  AskTime(s.con, "Time: ", t);
  EXPECT_EQ(s.Row(1), "Time: 02:45 PM");
  EXPECT_DOUBLE_EQ(t, 14.45);

  // A damaged text is refused, and the next try offers the stored time again.
  s.keys.Press(Key::Backspace).Type("\r").Type("\r");
  // Backspace takes the M off the offered 02:45 PM; the first Enter sends that and is refused, and
  // the second accepts the default, built afresh from t.
  AskTime(s.con, "Time: ", t);
  EXPECT_EQ(s.Row(2), "Time: 02:45 P");
  EXPECT_EQ(s.Row(3), "Incorrect time format. Enter something of the form: HH:MM AM/PM");
  EXPECT_EQ(s.Row(4), "Time: 02:45 PM");
  EXPECT_DOUBLE_EQ(t, 14.45);
}

TEST(AskTime, EmptyFieldForNoTimeMidnightRefusedHourAfterMidnightKept) {
  Session s;
  ClockTime t = 0;
  // Three answers: the empty field offered for 0, then midnight, both refused, then 12:15 AM,
  // which is stored as 0.15.
  s.keys.Type("\r12:00 am\r12:15 am\r");
  AskTime(s.con, "T: ", t);
  EXPECT_EQ(s.Row(1), "T:");
  EXPECT_EQ(s.Row(2), "Incorrect time format. Enter something of the form: HH:MM AM/PM");
  EXPECT_EQ(s.Row(3), "T: 12:00 AM");
  EXPECT_EQ(s.Row(5), "T: 12:15 AM");
  EXPECT_DOUBLE_EQ(t, 0.15);

  s.keys.Type("\r");
  AskTime(s.con, "T: ", t);
  EXPECT_EQ(s.Row(6), "T: 12:15 AM");
  EXPECT_DOUBLE_EQ(t, 0.15);
}

TEST(AskDays, RefusesBadTextsWithTheMessage) {
  Session s;
  DaySet d = 0;
  // AskDays takes the strict form, so the blank in m w is refused although ParseDaysLoosely would
  // take it.
  s.keys.Type("\rm w\rmwf\r");
  AskDays(s.con, "D: ", d);
  const std::string message = "Invalid entry. Enter days in the form MTUWTHFSASU.";
  EXPECT_EQ(s.Row(1), "D:");
  EXPECT_EQ(s.Row(2), message);
  EXPECT_EQ(s.Row(3), "D: M W");
  EXPECT_EQ(s.Row(4), message);
  EXPECT_EQ(s.Row(5), "D: MWF");
  EXPECT_EQ(d, Mon | Wed | Fri);

  // The stored set is the default; a refused edit leaves it standing.
  s.keys.Type("x\r\r");
  // The x is added after the offered MWF instead of replacing it, giving MWFX; the last Enter
  // takes the untouched default.
  AskDays(s.con, "D: ", d);
  EXPECT_EQ(s.Row(6), "D: MWFX");
  EXPECT_EQ(s.Row(7), message);
  EXPECT_EQ(s.Row(8), "D: MWF");
  EXPECT_EQ(d, Mon | Wed | Fri);
}

}  // namespace
