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
// The days 0 to lastDay (at most 6): the days a clash or a rating considers.
inline constexpr DaySet DaysUpTo(int lastDay) { return static_cast<DaySet>((1u << (lastDay + 1)) - 1); }

inline constexpr int MaxClasses = 50;
// A schedule names a class's section by a 16-bit index, one value of which
// means "no section": no class may hold more sections than that leaves.
inline constexpr std::size_t MaxSections = 0xFFFF;
// Field sizes of the short strings (their stored form takes one more byte).
inline constexpr int CourseCodeLength = 10;
inline constexpr int ClassNameLength = 40;
inline constexpr int SectionNumberLength = 4;
inline constexpr int ScheduleTextLength = 20;

// One section of a class, or one wanted break of the preferences.
struct SectionRecord {
  std::string ScheduleText;   // schedule reference; a break's importance digits
  std::string SectionNumber;  // never empty in a stored list
  ClockTime StartTime = 0;
  ClockTime EndTime = 0;
  DaySet Days = 0;
  friend bool operator==(const SectionRecord&, const SectionRecord&) = default;
};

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

void InitClassRecord(ClassRecord& record);
// The caller guarantees that fewer than MaxClasses are stored.
void AppendClass(ClassTable& table, ClassRecord record);
// k must lie in 1 to ClassCount(); later classes move up by one number.
void DeleteClass(ClassTable& table, int k);
void DeleteAllClasses(ClassTable& table);
