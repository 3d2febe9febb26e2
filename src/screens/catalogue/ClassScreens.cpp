/*
 * Holds the screens that enter, modify, delete and show classes, and the field editors behind
 * them. A class goes through its header fields and then its section list, where each section may
 * lead on to further meetings and links. Leaving a section number empty ends the list. Sections
 * are edited as copies and put into the list afterwards, while the header of an existing class is
 * edited in the table itself. The section editors also serve breaks, told apart by the variant.
 * The context carries the class table and the class's own code down to the check of the links.
 */
#include "screens/catalogue/ClassScreens.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "base/Text.h"
#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "model/ClockTime.h"
#include "model/SectionLine.h"
#include "screens/catalogue/TimeFields.h"

namespace {

// With the heading a full page takes rows 1 to 22, which leaves row 23 for the prompt of
// ListClasses.
constexpr int PageSize = 21;
constexpr const char* SectionsHeading = "Sections and schedule information : ";
constexpr const char* MoreMeetingsPrompt = "   More meetings for this section (Y/N)? ";
constexpr const char* LinksPrompt = "   Taken with (CODE/SECTION;...): ";
constexpr const char* SchedulePrompt = "   Schedule #       : ";
// The links field ends in column 79, short of the screen's edge.
constexpr int LinksLength = 44;

// What differs between a class's sections and breaks. The last field is kept in ScheduleText
// either way: the schedule text of a section, the importance of a break.
struct SectionPrompts {
  const char* Number;
  const char* Last;
  int LastMaxLen;
  FieldKind LastKind;
};

SectionPrompts PromptsFor(SectionVariant variant) {
  if (variant == SectionVariant::Breaks)
    return {"    Break number    : ", "   Importance (0-10): ", 2, FieldKind::DigitText};
  return {"   Section number   : ", SchedulePrompt, ScheduleTextLength, FieldKind::UpperText};
}

// The digits of a DigitText field (at most two) as a number; empty gives 0.
std::int16_t ReadCredits(std::string_view text) {
  return static_cast<std::int16_t>(ReadWholeInteger(text).value_or(0));
}

// A break's importance: digits from 0 to 10, or nothing (which counts as 0).
bool ImportanceInRange(std::string_view text) { return text.empty() || ReadWholeInteger(text).value_or(11) <= 10; }

std::string ClassHeading(int k) { return "---- CLASS #" + FormatInt(k, 2) + "----"; }

// Class numbers start at 1. ListClasses hands back whatever number was typed, so its callers check
// it here before they use Class(k).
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
  // Both divisions count pages from 1: with 43 classes, top 22 gives 21 / 21 + 1 = page 2, of (43
  // + 20) / 21 = 3.
  con.WriteLine("-------------------   LIST OF CLASSES   --   PAGE " + FormatInt((top - 1) / PageSize + 1, 2) + " OF " +
                FormatInt((count + PageSize - 1) / PageSize, 2) + "   -------------------");
  for (int k = top; k <= std::min(top + PageSize - 1, count); ++k) {
    const ClassRecord& c = table.Class(k);
    con.WriteLine(FormatInt(k, 4) + PadLeft(c.CourseCode, 12) + "    " + c.ClassName);
  }
}

// Both times, asked again (offering what was typed) until the end is later
// than the start (equal times get no message), then the days.
void AskTimesAndDays(Console& con, ClockTime& start, ClockTime& end, DaySet& days) {
  for (;;) {
    AskTime(con, "   Starting time    : ", start);
    AskTime(con, "   Ending time      : ", end);
    const int first = MinuteIndex(start), last = MinuteIndex(end);
    if (last > first) break;
    if (last < first) con.WriteLine("The ending time can't be before the starting time!!");
  }
  AskDays(con, "   Days of the week : ", days);
}

// Whether two meetings share a minute of a day, their ends included as the
// search counts them.
bool Overlap(const MeetingRecord& a, const MeetingRecord& b) {
  // The days are bit sets, so a common bit is a common day. Touching ends count: 9:00 to 10:00 and
  // 10:00 to 11:00 on one day overlap, because 540 <= 660 and 600 <= 600.
  return (a.Days & b.Days) != 0 && MinuteIndex(a.StartTime) <= MinuteIndex(b.EndTime) &&
         MinuteIndex(b.StartTime) <= MinuteIndex(a.EndTime);
}

// A further meeting: the section's time and day fields, asked again while it
// shares a minute with an earlier meeting of the section (such a section
// could be in no schedule), then its schedule text.
void EditMeeting(Console& con, MeetingRecord& meeting, std::span<const MeetingRecord> earlier) {
  // Rejected times and days stay in meeting and are the starting values of the next round.
  for (;;) {
    AskTimesAndDays(con, meeting.StartTime, meeting.EndTime, meeting.Days);
    if (std::none_of(earlier.begin(), earlier.end(), [&](const MeetingRecord& m) { return Overlap(m, meeting); }))
      break;
    con.WriteLine("This meeting overlaps another meeting of the section.");
  }
  meeting.ScheduleText = AskField(con, SchedulePrompt, meeting.ScheduleText, ScheduleTextLength, FieldKind::UpperText);
}

// The links typed, checked against the table: the sections must exist and
// belong to one class other than the section's own. A section number without
// a code takes the code before it. Gives the links, or the reason they are
// refused.
Result<std::vector<SectionLink>> ReadLinks(std::string_view text, const SectionContext& context) {
  const Failure format{"Incorrect entry. Enter sections in the form CODE/SECTION;CODE/SECTION."};
  std::vector<SectionLink> links;
  std::string code;
  // One item is taken per round, up to the next semicolon. "math1/2; 3;MATH1/2" gives MATH1/2 and
  // MATH1/3; the repeated link is dropped.
  while (!text.empty()) {
    const std::size_t semicolon = text.find(';');
    const std::string_view item = TrimBlanks(text.substr(0, semicolon));
    text = semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon + 1);
    // Empty items are passed over, so a closing semicolon does no harm and an empty field gives an
    // empty list, which removes the section's links.
    if (item.empty()) continue;
    // The last slash divides the item, so a code may contain one itself: "A/B/2" is section 2 of
    // A/B.
    const std::size_t slash = item.rfind('/');
    if (slash != std::string_view::npos) code = UpperCase(TrimBlanks(item.substr(0, slash)));
    const std::string number(TrimBlanks(slash == std::string_view::npos ? item : item.substr(slash + 1)));
    // The code is still empty when the first item is a bare section number, as there is no earlier
    // code to take.
    if (code.empty() || number.empty() || number.size() > static_cast<std::size_t>(SectionNumberLength)) return format;
    const SectionLink link{code, number};
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(link);
  }
  // The codes are in upper case from the loop above, so these comparisons ignore how they were
  // typed.
  for (const SectionLink& link : links) {
    if (link.CourseCode == UpperCase(context.OwnCode))
      return Failure{"A section can't be taken with a section of its own class."};
    if (link.CourseCode != links.front().CourseCode) return Failure{"The sections must all be of one other class."};
  }
  // This pass has to come after the comparisons above, since it replaces the upper-case codes with
  // the spelling of the class.
  for (SectionLink& link : links) {
    const auto& classes = context.Table.Classes;
    const auto c = std::find_if(classes.begin(), classes.end(),
                                [&](const ClassRecord& r) { return UpperCase(r.CourseCode) == link.CourseCode; });
    if (c == classes.end()) return Failure{"No class " + link.CourseCode + " in memory."};
    // Section numbers are compared exactly as stored, unlike codes, so upper and lower case differ
    // here.
    if (std::none_of(c->Sections.begin(), c->Sections.end(),
                     [&](const SectionRecord& r) { return r.SectionNumber == link.SectionNumber; }))
      return Failure{link.CourseCode + " has no section " + link.SectionNumber + "."};
    link.CourseCode = c->CourseCode;  // as the class spells it
  }
  return links;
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
  for (const SectionRecord& s : c.Sections) {
    con.WriteLine(std::string(9, ' ') + SectionColumns(s));
    for (const MeetingRecord& m : s.MoreMeetings) con.WriteLine(std::string(9, ' ') + MeetingColumns(m));
    if (!s.Links.empty()) con.WriteLine(std::string(15, ' ') + "with " + LinksText(s.Links));
  }
}

}  // namespace

// Asks the header fields in order, offering the present values. An empty code skips the other
// fields and stays in the record, which EnterNewClass takes as giving up the entry.
void EditClassHeader(Console& con, ClassRecord& record) {
  record.CourseCode =
      AskField(con, "Departament & Course #: ", record.CourseCode, CourseCodeLength, FieldKind::UpperText);
  if (record.CourseCode.empty()) return;
  record.ClassName = AskField(con, "Name of the class     : ", record.ClassName, ClassNameLength, FieldKind::AnyText);
  // No credits are offered as an empty field, and ReadCredits turns an empty field back into 0, so
  // accepting the default keeps the value.
  const std::string credits = record.Credits == 0 ? "" : std::to_string(record.Credits);
  record.Credits = ReadCredits(AskField(con, "Number of credits     : ", credits, 2, FieldKind::DigitText));
  const std::string answer = AskField(con, "Is this a class you MUST include in your final schedule (Y/N)? ",
                                      record.Optional ? "N" : "Y", 1, FieldKind::YesNoText);
  // The question is the reverse of the stored flag: Y clears Optional, and any other answer sets
  // it.
  record.Optional = answer != "Y";
}

// Edits one section or break in place. An empty number returns at once and is left in the section
// as the sign for EditSectionList to end the list. Without a context, or for breaks, meetings and
// links are not asked for.
void EditSection(Console& con, SectionRecord& section, SectionVariant variant, const SectionContext* context) {
  const SectionPrompts prompts = PromptsFor(variant);
  // Only a class's sections have further meetings and links.
  const SectionContext* more = variant == SectionVariant::Sections ? context : nullptr;
  section.SectionNumber = AskField(con, prompts.Number, section.SectionNumber, 2, FieldKind::AnyText);
  if (section.SectionNumber.empty()) return;
  AskTimesAndDays(con, section.StartTime, section.EndTime, section.Days);
  // Only a break with a bad importance goes round again. The text is stored once it is accepted,
  // so the next round offers the earlier value and not the rejected one.
  for (;;) {
    bool tabbed = false;
    std::string text =
        more != nullptr
            ? AskFieldOrTab(con, prompts.Last, section.ScheduleText, prompts.LastMaxLen, prompts.LastKind, tabbed)
            : AskField(con, prompts.Last, section.ScheduleText, prompts.LastMaxLen, prompts.LastKind);
    if (variant == SectionVariant::Sections || ImportanceInRange(text)) {
      section.ScheduleText = std::move(text);
      // The extra questions come only when asked for from the last field or when the section
      // already has such data, so a simple section needs no further answers.
      if (more != nullptr && (tabbed || !section.MoreMeetings.empty() || !section.Links.empty()))
        EditMeetingsAndLinks(con, section, *more);
      return;
    }
    con.WriteLine("Invalid importance. Enter a number from 0 to 10.");
  }
}

// Goes through the existing meetings first, with Y offered for each, then appends new ones until
// the answer is not Y. The links are asked last and replace the old ones as a whole.
void EditMeetingsAndLinks(Console& con, SectionRecord& section, const SectionContext& context) {
  std::vector<MeetingRecord>& meetings = section.MoreMeetings;
  for (std::size_t j = 0;; ++j) {
    const bool existing = j < meetings.size();
    if (AskField(con, MoreMeetingsPrompt, existing ? "Y" : "", 1, FieldKind::YesNoText) != "Y") {
      // Refusing an existing meeting drops it and those after it: with three meetings, N at the
      // second leaves one.
      if (existing) meetings.resize(j);
      break;
    }
    MeetingRecord meeting = existing ? meetings[j] : MeetingRecord{};
    const std::vector<MeetingRecord> all = MeetingsOf(section);
    // The first j + 1 entries are the section's own times and the j further meetings before this
    // one. Later meetings need no check here, as each is compared with this one in its own turn or
    // dropped. The span only views the vector, so all has to stay alive during the call.
    EditMeeting(con, meeting, std::span(all).first(j + 1));
    if (existing)
      meetings[j] = std::move(meeting);
    else
      meetings.push_back(std::move(meeting));
  }
  // The field shows them as they are typed.
  const std::string shown = LinksText(section.Links, ";", ";");
  // Each try offers the links the section had before, not the refused text, and section.Links
  // changes only when the whole entry is accepted.
  for (;;) {
    Result<std::vector<SectionLink>> links =
        ReadLinks(AskField(con, LinksPrompt, shown, LinksLength, FieldKind::AnyText), context);
    if (links) {
      section.Links = std::move(*links);
      return;
    }
    con.WriteLine(links.Reason());
  }
}

void EditSectionList(Console& con, SectionList& list, SectionVariant variant, const SectionContext* context) {
  // Entries are offered one by one and edited in place; entries after the end
  // are appended; an empty number on entry n cuts the list to n - 1 entries.
  for (std::size_t n = 1;; ++n) {
    con.WriteLine(FormatInt(static_cast<long long>(n), 2) + ":");
    const bool existing = n <= list.size();
    // Past the end of the list an empty record is edited, and it joins the list only if it gets a
    // number.
    SectionRecord working = existing ? list[n - 1] : SectionRecord{};
    EditSection(con, working, variant, context);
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

// Shows the list page by page until a number or an empty entry is given. Returns 0 for an empty
// entry, otherwise the number as typed, which may lie outside the table. Other text just draws the
// page again.
int ListClasses(Console& con, const ClassTable& table, std::string_view prompt) {
  int top = 1;
  for (;;) {
    WriteListPage(con, table, top);
    con.MoveCursor(1, 23);
    con.Write(std::string(prompt) + " [+],[-] more classes. [RETURN] to end : ");
    const std::string text = EditField(con, "", 3, FieldKind::UpperText);
    const std::optional<int> number = ReadWholeInteger(text);
    // A page is turned only if a class lies beyond it: from top 1, 21 classes give 21 < 21 and the
    // page stays, while 22 classes move top to 22.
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
  // Set before the first field, so it stays set even when the entry is given up.
  st.DataModified = true;
  ClassRecord working;
  InitClassRecord(working);
  con.WriteLine("Enter data for new class:");
  con.WriteLine();
  EditClassHeader(con, working);
  if (working.CourseCode.empty()) return;
  con.WriteLine(SectionsHeading);
  // The new class is not in the table yet; its code in the context lets ReadLinks tell a link to
  // the class itself from one to an unknown class.
  const SectionContext context{st.Classes, working.CourseCode};
  EditSectionList(con, working.Sections, SectionVariant::Sections, &context);
  // The table changes only here, after the whole entry. A class without sections is appended too.
  AppendClass(st.Classes, std::move(working));
}

void ModifyClass(Console& con, ProgramState& st) {
  if (NoClasses(con, st.Classes)) return;
  st.DataModified = true;
  for (;;) {
    const int k = ListClasses(con, st.Classes, "Enter class # to modify. ");
    if (k == 0) return;
    // A number outside the table brings the list back from its first page.
    if (!InTable(st.Classes, k)) continue;
    con.ClearWindow();
    con.WriteLine(ClassHeading(k));
    con.WriteLine();
    // A reference into the table, so each accepted header field takes effect at once.
    ClassRecord& record = st.Classes.Class(k);
    EditClassHeader(con, record);
    con.WriteLine(SectionsHeading);
    const SectionContext context{st.Classes, record.CourseCode};
    EditSectionList(con, record.Sections, SectionVariant::Sections, &context);
  }
}

void DeleteClassScreen(Console& con, ProgramState& st) {
  if (NoClasses(con, st.Classes)) return;
  // Asked only once: an empty entry gives 0, which is not in the table, and so deletes nothing.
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
  // Comes back to the list after each class shown, until the entry is left empty.
  for (;;) {
    const int k = ListClasses(con, st.Classes, "Enter class # for more information. ");
    if (k == 0) return;
    if (!InTable(st.Classes, k)) continue;
    WriteClassDetails(con, st.Classes.Class(k), k);
    PressAnyKey(con);
  }
}
