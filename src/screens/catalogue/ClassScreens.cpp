#include "screens/catalogue/ClassScreens.h"

#include <algorithm>
#include <optional>
#include <string>

#include "model/ClockTime.h"
#include "model/SectionLine.h"
#include "screens/catalogue/TimeFields.h"
#include "console/Helpers.h"
#include "console/LineEditor.h"

namespace {

constexpr int PageSize = 21;
constexpr const char* SectionsHeading = "Sections and schedule information : ";

struct SectionPrompts {
  const char* Number;
  const char* Last;
  int LastMaxLen;
  FieldKind LastKind;
};

SectionPrompts PromptsFor(SectionVariant variant) {
  if (variant == SectionVariant::Breaks)
    return {"    Break number    : ", "   Importance (0-10): ", 2, FieldKind::DigitText};
  return {"   Section number   : ", "   Schedule #       : ", ScheduleTextLength, FieldKind::UpperText};
}

// The digits of a DigitText field (at most two) as a number; empty gives 0.
std::int16_t ReadCredits(std::string_view text) {
  return static_cast<std::int16_t>(ReadWholeInteger(text).value_or(0));
}

// A break's importance: digits from 0 to 10, or nothing (which counts as 0).
bool ImportanceInRange(std::string_view text) { return text.empty() || ReadWholeInteger(text).value_or(11) <= 10; }

std::string ClassHeading(int k) { return "---- CLASS #" + FormatInt(k, 2) + "----"; }

bool InTable(const ClassTable& table, int k) { return k >= 1 && k <= table.ClassCount(); }

// Clears the screen and says so when there is no class to work on.
bool NoClasses(Console& con, const ClassTable& table) {
  con.ClearWindow();
  if (table.ClassCount() > 0) return false;
  con.WriteLine("No classes in memory.");
  PressAnyKey(con);
  return true;
}

void WriteListPage(Console& con, const ClassTable& table, int top) {
  const int count = table.ClassCount();
  con.ClearWindow();
  con.WriteLine("-------------------   LIST OF CLASSES   --   PAGE " + FormatInt((top - 1) / PageSize + 1, 2) +
                " OF " + FormatInt((count + PageSize - 1) / PageSize, 2) + "   -------------------");
  for (int k = top; k <= std::min(top + PageSize - 1, count); ++k) {
    const ClassRecord& c = table.Class(k);
    con.WriteLine(FormatInt(k, 4) + PadLeft(c.CourseCode, 12) + "    " + c.ClassName);
  }
}

void WriteClassDetails(Console& con, const ClassRecord& c, int k) {
  con.ClearWindow();
  con.WriteLine(ClassHeading(k));
  con.WriteLine();
  con.WriteLine("Class    : " + c.CourseCode);
  con.WriteLine("Name     : " + c.ClassName);
  con.WriteLine("Credits  : " + std::to_string(c.Credits));
  con.WriteLine(std::string("Optional : ") + (c.Optional ? "Yes" : "No"));
  con.WriteLine(SectionsHeading);
  for (const SectionRecord& s : c.Sections) con.WriteLine(std::string(9, ' ') + SectionColumns(s));
}

}  // namespace

void EditClassHeader(Console& con, ClassRecord& record) {
  record.CourseCode = AskField(con, "Departament & Course #: ", record.CourseCode, CourseCodeLength, FieldKind::UpperText);
  if (record.CourseCode.empty()) return;
  record.ClassName = AskField(con, "Name of the class     : ", record.ClassName, ClassNameLength, FieldKind::AnyText);
  const std::string credits = record.Credits == 0 ? "" : std::to_string(record.Credits);
  record.Credits = ReadCredits(AskField(con, "Number of credits     : ", credits, 2, FieldKind::DigitText));
  const std::string answer =
      AskField(con, "Is this a class you MUST include in your final schedule (Y/N)? ", record.Optional ? "N" : "Y",
               1, FieldKind::YesNoText);
  record.Optional = answer != "Y";
}

void EditSection(Console& con, SectionRecord& section, SectionVariant variant) {
  const SectionPrompts prompts = PromptsFor(variant);
  section.SectionNumber = AskField(con, prompts.Number, section.SectionNumber, 2, FieldKind::AnyText);
  if (section.SectionNumber.empty()) return;
  // Both times are asked again, offering what was typed, until the end is
  // later than the start; equal times get no message.
  for (;;) {
    AskTime(con, "   Starting time    : ", section.StartTime);
    AskTime(con, "   Ending time      : ", section.EndTime);
    const int start = MinuteIndex(section.StartTime), end = MinuteIndex(section.EndTime);
    if (end > start) break;
    if (end < start) con.WriteLine("The ending time can't be before the starting time!!");
  }
  AskDays(con, "   Days of the week : ", section.Days);
  for (;;) {
    std::string text = AskField(con, prompts.Last, section.ScheduleText, prompts.LastMaxLen, prompts.LastKind);
    if (variant == SectionVariant::Sections || ImportanceInRange(text)) {
      section.ScheduleText = std::move(text);
      return;
    }
    con.WriteLine("Invalid importance. Enter a number from 0 to 10.");
  }
}

void EditSectionList(Console& con, SectionList& list, SectionVariant variant) {
  // Entries are offered one by one and edited in place; entries after the end
  // are appended; an empty number on entry n cuts the list to n - 1 entries.
  for (std::size_t n = 1;; ++n) {
    con.WriteLine(FormatInt(static_cast<long long>(n), 2) + ":");
    const bool existing = n <= list.size();
    SectionRecord working = existing ? list[n - 1] : SectionRecord{};
    EditSection(con, working, variant);
    if (working.SectionNumber.empty()) {
      if (existing) list.resize(n - 1);
      return;
    }
    if (existing)
      list[n - 1] = std::move(working);
    else
      list.push_back(std::move(working));
  }
}

int ListClasses(Console& con, const ClassTable& table, std::string_view prompt) {
  int top = 1;
  for (;;) {
    WriteListPage(con, table, top);
    con.MoveCursor(1, 23);
    con.Write(std::string(prompt) + " [+],[-] more classes. [RETURN] to end : ");
    const std::string text = EditField(con, "", 3, FieldKind::UpperText);
    const std::optional<int> number = ReadWholeInteger(text);
    if (!text.empty() && text[0] == '+' && top + PageSize - 1 < table.ClassCount())
      top += PageSize;
    else if (!text.empty() && text[0] == '-' && top > 1)
      top -= PageSize;
    if (text.empty()) return 0;
    if (number) return *number;
  }
}

void EnterNewClass(Console& con, ProgramState& st) {
  con.ClearWindow();
  if (st.Classes.Full()) {
    con.WriteLine("The class table is full: " + std::to_string(MaxClasses) + " classes is the most ClassPlan holds.");
    PressAnyKey(con);
    return;
  }
  st.DataModified = true;
  ClassRecord working;
  InitClassRecord(working);
  con.WriteLine("Enter data for new class:");
  con.WriteLine();
  EditClassHeader(con, working);
  if (working.CourseCode.empty()) return;
  con.WriteLine(SectionsHeading);
  EditSectionList(con, working.Sections, SectionVariant::Sections);
  AppendClass(st.Classes, std::move(working));
}

void ModifyClass(Console& con, ProgramState& st) {
  if (NoClasses(con, st.Classes)) return;
  st.DataModified = true;
  for (;;) {
    const int k = ListClasses(con, st.Classes, "Enter class # to modify. ");
    if (k == 0) return;
    if (!InTable(st.Classes, k)) continue;
    con.ClearWindow();
    con.WriteLine(ClassHeading(k));
    con.WriteLine();
    ClassRecord& record = st.Classes.Class(k);
    EditClassHeader(con, record);
    con.WriteLine(SectionsHeading);
    EditSectionList(con, record.Sections, SectionVariant::Sections);
  }
}

void DeleteClassScreen(Console& con, ProgramState& st) {
  if (NoClasses(con, st.Classes)) return;
  const int k = ListClasses(con, st.Classes, "Enter class to delete. ");
  if (InTable(st.Classes, k)) {
    DeleteClass(st.Classes, k);
    con.WriteLine("Class deleted.");
  } else {
    con.WriteLine("No classes deleted.");
  }
  PressAnyKey(con);
}

void ShowClassDetails(Console& con, ProgramState& st) {
  if (NoClasses(con, st.Classes)) return;
  for (;;) {
    const int k = ListClasses(con, st.Classes, "Enter class # for more information. ");
    if (k == 0) return;
    if (!InTable(st.Classes, k)) continue;
    WriteClassDetails(con, st.Classes.Class(k), k);
    PressAnyKey(con);
  }
}
