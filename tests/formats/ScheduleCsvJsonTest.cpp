/*
 * Checks the CSV and JSON exports with one schedule whose first section meets at two different
 * times. CSV repeats the schedule and class columns on a row per meeting, while JSON keeps one
 * entry per section and nests the meetings in it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "formats/ScheduleCsv.h"
#include "formats/ScheduleJson.h"
#include "support/Records.h"

namespace {

// FR 211 A3 meets twice a week at two times (with a room each); CS 1 once.
ScheduleSelection TwoMeetings() {
  SectionRecord a3 = Section(11.00, 11.50, Mon | Fri, "A3", "ROOM 1");
  a3.MoreMeetings = {{"LAB 2", 11.00, 12.20, Tue | Thu}};
  ScheduleSelection f;
  f.Classes.Classes = {Class("FR 211", {a3}, {.Name = "French", .Credits = 3}),
                       Class("CS 1", {Section(8.30, 9.20, Wed, "01", "HALL")}, {.Name = "Intro", .Credits = 4})};
  f.List = ScheduleList(2);
  // One zero-based section index per class, in table order; the length 2 passed below must match
  // the two classes.
  const std::uint16_t first[] = {0, 0};
  f.List.Append(ScheduleRecord(first, 2));
  f.Count = 1;
  return f;
}

}  // namespace

TEST(ScheduleCsv, ASectionThatMeetsTwiceIsARowPerMeeting) {
  // The total of 7 is 3 + 4 credits: the second FR 211 row repeats the class's credits but does
  // not add them again. The rating column stays empty for this unrated schedule.
  EXPECT_EQ(SchedulesAsCsv(TwoMeetings(), 1),
            "number,rating,total_credits,code,name,credits,must,section,start,end,days,schedule\n"
            "1,,7,FR 211,French,3,Y,A3,11:00 AM,11:50 AM,MF,ROOM 1\n"
            "1,,7,FR 211,French,3,Y,A3,11:00 AM,12:20 PM,TUTH,LAB 2\n"
            "1,,7,CS 1,Intro,4,Y,01,08:30 AM,09:20 AM,W,HALL\n");
}

TEST(ScheduleJson, EverySectionListsItsMeetingsTheFirstInItsOwnKeys) {
  const std::string text = SchedulesAsJson(TwoMeetings(), 1);
  const auto doc = nlohmann::json::parse(text);
  const auto& sections = doc["schedules"][0]["sections"];
  // Stops the test here on a wrong count, as the lines below index both entries.
  ASSERT_EQ(sections.size(), 2u) << text;
  const auto& fr = sections[0];
  EXPECT_EQ(fr["code"], "FR 211");
  EXPECT_EQ(fr["section"], "A3");
  EXPECT_EQ(fr["days"], "MF");
  EXPECT_EQ(fr["start"], "11:00");
  // Parsed values compare equal whatever the order of their keys, so the order is checked on the
  // raw text further down. Times are in 24-hour form here, unlike in the CSV.
  EXPECT_EQ(fr["meetings"], nlohmann::json::parse(R"([{"start":"11:00","end":"11:50","days":"MF","text":"ROOM 1"},
                                                       {"start":"11:00","end":"12:20","days":"TUTH","text":"LAB 2"}])"));
  EXPECT_EQ(sections[1]["meetings"],
            nlohmann::json::parse(R"([{"start":"08:30","end":"09:20","days":"W","text":"HALL"}])"));
  // The keys of before stay where they were, "meetings" comes last.
  EXPECT_NE(text.find(R"({"class":1,"code":"FR 211","name":"French","credits":3,"section":"A3","start":"11:00",)"
                      R"("end":"11:50","days":"MF","text":"ROOM 1","meetings":[)"),
            std::string::npos)
      << text;
}
