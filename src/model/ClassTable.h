#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A time of day: the integer part is the hour (0 to 23), the fraction the
// minutes divided by 100 (1:05 PM is 13.05). 0 means no time.
using ClockTime = double;
// One bit per weekday, bit 0 Monday to bit 6 Sunday.
using DaySet = std::uint8_t;
// The days of the week, Monday 0 to Sunday LastWeekDay.
inline constexpr int DaysInWeek = 7;
inline constexpr int LastWeekDay = DaysInWeek - 1;
// The days 0 to lastDay (at most LastWeekDay): the days a clash or a rating
// considers.
inline constexpr DaySet DaysUpTo(int lastDay) { return static_cast<DaySet>((1u << (lastDay + 1)) - 1); }
// The last day a search or a rating considers for the preferences' last day:
// at most Sunday, whatever a file holds.
inline constexpr int ConsideredLastDay(int lastDay) { return lastDay < LastWeekDay ? lastDay : LastWeekDay; }

inline constexpr int MaxClasses = 50;
// A schedule names a class's section by a 16-bit index, one value of which
// means "no section": no class may hold more sections than that leaves.
inline constexpr std::size_t MaxSections = 0xFFFF;
// Field sizes of the short strings (their stored form takes one more byte).
inline constexpr int CourseCodeLength = 10;
inline constexpr int ClassNameLength = 40;
inline constexpr int SectionNumberLength = 4;
inline constexpr int ScheduleTextLength = 20;

// A weekly meeting of a section after its first one (whose days and times
// are the section's own fields): a second lecture, a tutorial, a lab. The
// same invariants hold: a start before the end, at least one day.
struct MeetingRecord {
  std::string ScheduleText;  // room or schedule reference of this meeting
  ClockTime StartTime = 0;
  ClockTime EndTime = 0;
  DaySet Days = 0;
  friend bool operator==(const MeetingRecord&, const MeetingRecord&) = default;
};

// A section of another class that a section may only be taken with (a lab
// with its own lecture), named as the user wrote it.
struct SectionLink {
  std::string CourseCode;
  std::string SectionNumber;
  friend bool operator==(const SectionLink&, const SectionLink&) = default;
};

// One section of a class, or one wanted break of the preferences.
struct SectionRecord {
  std::string ScheduleText;   // schedule reference; a break's importance digits
  std::string SectionNumber;  // never empty in a stored list
  ClockTime StartTime = 0;
  ClockTime EndTime = 0;
  DaySet Days = 0;
  // The meetings after the first, in the order given; empty for a section
  // that meets at one time (and for every wanted break).
  std::vector<MeetingRecord> MoreMeetings = {};
  // Empty: the section goes with anything. Otherwise a schedule holds it
  // only together with one of these sections, all of one other class.
  std::vector<SectionLink> Links = {};
  friend bool operator==(const SectionRecord&, const SectionRecord&) = default;
};

// A section without set times (an online or TBA section, as an import gives
// it: no days, no start, no end): it meets never and clashes with nothing.
inline bool HasNoSetTimes(const SectionRecord& s) {
  return s.Days == 0 && s.StartTime == 0 && s.EndTime == 0 && s.MoreMeetings.empty();
}

// Every meeting of a section, its first one (the section's own fields) first.
std::vector<MeetingRecord> MeetingsOf(const SectionRecord& section);

// A class list is a vector: list order is vector order.
using SectionList = std::vector<SectionRecord>;

struct ClassRecord {
  std::string CourseCode;
  std::string ClassName;
  std::int16_t Credits = 0;
  bool Optional = false;            // may be left out of a schedule: the stored byte is 1
  std::uint8_t LeftOutPending = 1;  // kept as stored; the enumeration keeps its own state
  SectionList Sections;
  // The stored byte of a compulsory class when it is neither 0 nor 1 (a file
  // written elsewhere): it means compulsory and is written back as read.
  std::uint8_t OtherCompulsoryByte = 0;
  friend bool operator==(const ClassRecord&, const ClassRecord&) = default;
};

// The classes being considered, numbered 1 to ClassCount() in this order.
struct ClassTable {
  std::vector<ClassRecord> Classes;

  int ClassCount() const { return static_cast<int>(Classes.size()); }
  bool Full() const { return ClassCount() >= MaxClasses; }
  // Class number k, 1-based.
  ClassRecord& Class(int k) { return Classes[static_cast<std::size_t>(k - 1)]; }
  const ClassRecord& Class(int k) const { return Classes[static_cast<std::size_t>(k - 1)]; }
};

// Whether any section of the table meets more than once or has links: the
// sets that need more than the fixed-layout records hold.
bool HasMeetingsOrLinks(const ClassTable& table);

// The links of a section resolved against a table: the other class (0-based)
// and the indices of its named sections, in the order named. Class is -1
// when the section has no links.
struct LinkTarget {
  int Class = -1;
  std::vector<std::uint16_t> Sections;
};
// Per class and section, its resolved links: a link names the first class of
// that course code and its section of that number. What cannot be resolved
// (a class or section that is not there any more, links to two classes or to
// the section's own class) is left out of Sections, so such a section whose
// links name nothing real has Class set and Sections empty: it can be in no
// schedule.
std::vector<std::vector<LinkTarget>> ResolveLinks(const ClassTable& table);

void InitClassRecord(ClassRecord& record);
// The caller guarantees that fewer than MaxClasses are stored.
void AppendClass(ClassTable& table, ClassRecord record);
// k must lie in 1 to ClassCount(); later classes move up by one number.
void DeleteClass(ClassTable& table, int k);
void DeleteAllClasses(ClassTable& table);
