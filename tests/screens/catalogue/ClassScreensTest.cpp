#include <gtest/gtest.h>

#include <string>

#include "console/Helpers.h"
#include "model/ClockTime.h"
#include "screens/catalogue/ClassScreens.h"
#include "shell/Program.h"
#include "storage/Records.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

std::string ListHeader(int page, int pages) {
  return "-------------------   LIST OF CLASSES   --   PAGE " + FormatInt(page, 2) + " OF " + FormatInt(pages, 2) +
         "   -------------------";
}

ClassRecord MakeClass(std::string code, std::string name, int sections) {
  ClassRecord c;
  c.CourseCode = std::move(code);
  c.ClassName = std::move(name);
  c.Credits = 3;
  for (int i = 1; i <= sections; ++i)
    c.Sections.push_back(Section(8 + i, 9 + i, Mon | Wed, std::to_string(i), "R" + std::to_string(i)));
  return c;
}

void Fill(ProgramState& st, int count) {
  for (int k = 1; k <= count; ++k)
    AppendClass(st.Classes, MakeClass("C" + std::to_string(k), "Class " + std::to_string(k), 1));
}

// Runs the main menu until the script runs out at a key wait: the screen is
// then what the user sees at that moment, and the state is kept for a later run.
void RunUntilKeysRunOut(Session& s) { EXPECT_THROW(MainMenu(s.con, s.st), ScriptExhausted); }

TEST(EditSection, RefusedTimesAndDaysAskAgainWithTheTypedDefaults) {
  Session s;
  SectionRecord sec;
  s.keys.Type("1\r9:00am\r8:00am\r");                                               // end before start
  s.keys.Type("\r").Press(Key::Home).Press(Key::Del).Press(Key::Del).Type("09\r");  // 09:00 AM to 09:00 AM
  s.keys.Type("\r").Press(Key::End).Type("\b\b\b\b\b\b\b\b10:15 am\r");
  s.keys.Type("m w\rmwf\rb7\r");
  EditSection(s.con, sec, SectionVariant::Sections);

  const char* rows[] = {
      "   Section number   : 1",        "   Starting time    : 9:00AM",
      "   Ending time      : 8:00AM",   "The ending time can't be before the starting time!!",
      "   Starting time    : 09:00 AM",
      "   Ending time      : 09:00 AM",  // equal: asked again without a message
      "   Starting time    : 09:00 AM", "   Ending time      : 10:15 AM",
      "   Days of the week : M W",      "Invalid entry. Enter days in the form MTUWTHFSASU.",
      "   Days of the week : MWF",      "   Schedule #       : B7",
  };
  for (int r = 0; r < 12; ++r) EXPECT_EQ(s.Row(r + 1), rows[r]) << r + 1;
  EXPECT_EQ(sec, Section(9.0, 10.15, Mon | Wed | Fri, "1", "B7"));
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(EditSection, EmptyNumberEndsAtOnceAndBreaksHaveTheirOwnPrompts) {
  Session s;
  SectionRecord sec;
  s.keys.Type("\r");
  EditSection(s.con, sec, SectionVariant::Sections);
  EXPECT_EQ(s.Row(1), "   Section number   :");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(sec, SectionRecord{});

  s.con.ClearWindow();
  s.keys.Type("2\r12:00pm\r1:30pm\rsa\r1a-50\r").Type("99\r").Type("10\r");
  EditSection(s.con, sec, SectionVariant::Breaks);
  EXPECT_EQ(s.Row(1), "    Break number    : 2");
  EXPECT_EQ(s.Row(4), "   Days of the week : SA");
  EXPECT_EQ(s.Row(5), "   Importance (0-10): 15");  // digits only, two at most
  // Above 10 is refused and asked again.
  EXPECT_EQ(s.Row(6), "Invalid importance. Enter a number from 0 to 10.");
  EXPECT_EQ(s.Row(7), "   Importance (0-10): 99");
  EXPECT_EQ(s.Row(8), "Invalid importance. Enter a number from 0 to 10.");
  EXPECT_EQ(s.Row(9), "   Importance (0-10): 10");
  EXPECT_EQ(sec, Section(12.0, 13.30, 32, "2", "10"));
  EXPECT_EQ(s.keys.KeysLeft(), 0u);

  // The stored importance is offered again after a refusal; 0 and an empty
  // field are taken.
  for (const char* ok : {"0", ""}) {
    s.con.ClearWindow();
    SectionRecord kept = Section(8.0, 9.0, 1, "3", "7");
    s.keys.Type("\r\r\r\r\b").Type("12\r").Type("\b").Type(ok).Type("\r");
    EditSection(s.con, kept, SectionVariant::Breaks);
    EXPECT_EQ(s.Row(5), "   Importance (0-10): 12") << ok;
    EXPECT_EQ(s.Row(7), *ok ? "   Importance (0-10): 0" : "   Importance (0-10):") << ok;
    EXPECT_EQ(kept.ScheduleText, ok);
  }
}

TEST(EditSectionList, WalksAppendsAndCutsShort) {
  const SectionList three = {Section(8, 9, Mon, "1", "A"), Section(9, 10, Tue, "2", "B"),
                             Section(10, 11, Thu, "3", "C")};
  const std::string keep = "\r\r\r\r\r";  // Enter through the five fields of one entry
  struct Case {
    const char* what;
    std::string keys;
    SectionList expected;
  } cases[] = {
      {"Enter through every entry", keep + keep + keep + "\r", three},
      {"cut at entry 2", keep + "\b\r", {three[0]}},
      {"cut at entry 1", "\b\r", {}},
      {"append a fourth",
       keep + keep + keep + "4\r1:00pm\r2:00pm\rf\rd\r\r",
       {three[0], three[1], three[2], Section(13, 14, Fri, "4", "D")}},
      {"change entry 2", keep + "\b7\r\r\r\r\bE\r" + keep + "\r", {three[0], Section(9, 10, Tue, "7", "E"), three[2]}},
  };
  for (const Case& c : cases) {
    Session s;
    SectionList list = three;
    s.keys.Type(c.keys);
    EditSectionList(s.con, list, SectionVariant::Sections);
    EXPECT_EQ(list, c.expected) << c.what;
    EXPECT_EQ(s.keys.KeysLeft(), 0u) << c.what;
  }

  Session s;
  SectionList empty;
  s.keys.Type("\r");
  EditSectionList(s.con, empty, SectionVariant::Breaks);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(s.Row(1), " 1:");
  EXPECT_EQ(s.Row(2), "    Break number    :");
}

TEST(ClassScreens, EnterTwoClassesListThemAndShowDetails) {
  Session s;
  InitProgram(s.con, s.st);
  // A compulsory class with two sections, the second after a refused end time,
  // equal times and a refused day text.
  s.keys.Type("1cs101\rIntro to Computing\r3\r\r");
  s.keys.Type("1\r8:00am\r8:50 AM\rmwf\rb7\r");
  s.keys.Type("2\r9am\r9:00am\r8:00am\r\r\b\b\b\b\b\b\b\b9:00am\r\r\b\b\b\b\b\b\b\b10:15am\rmw f\rtuth\rc12\r");
  s.keys.Type("\r");
  // An optional class whose first time is refused.
  s.keys.Type("1ma201\rCalculus II\r4\r\bn\r");
  s.keys.Type("1\r25:00\r1:00pm\r2:15pm\rF\r\r\r");
  s.keys.Type("4");
  RunUntilKeysRunOut(s);

  ASSERT_EQ(s.st.Classes.ClassCount(), 2);
  EXPECT_TRUE(s.st.DataModified);
  const ClassRecord& cs = s.st.Classes.Class(1);
  EXPECT_EQ(cs.CourseCode, "CS101");
  EXPECT_EQ(cs.ClassName, "Intro to Computing");
  EXPECT_EQ(cs.Credits, 3);
  EXPECT_EQ(cs.Optional, 0);
  EXPECT_EQ(cs.Sections,
            (SectionList{Section(8.0, 8.50, Mon | Wed | Fri, "1", "B7"), Section(9.0, 10.15, Tue | Thu, "2", "C12")}));
  const ClassRecord& ma = s.st.Classes.Class(2);
  EXPECT_EQ(ma.Optional, 1);
  EXPECT_EQ(ma.Sections, SectionList{Section(13.0, 14.15, Fri, "1", "")});

  EXPECT_EQ(s.Row(1), ListHeader(1, 1));
  EXPECT_EQ(s.Row(2), "   1       CS101    Intro to Computing");
  EXPECT_EQ(s.Row(3), "   2       MA201    Calculus II");
  EXPECT_EQ(s.Row(4), "");
  EXPECT_EQ(s.Row(23), "Enter class # for more information.  [+],[-] more classes. [RETURN] to end :");

  s.keys.Type(
      "4"
      "1\r");
  RunUntilKeysRunOut(s);
  const char* details[] = {
      "---- CLASS # 1----",
      "",
      "Class    : CS101",
      "Name     : Intro to Computing",
      "Credits  : 3",
      "Optional : No",
      "Sections and schedule information :",
      "            1        B7  MWF  08:00 AM - 08:50 AM",
      "            2       C12 TUTH  09:00 AM - 10:15 AM",
      "",
  };
  for (int r = 0; r < 10; ++r) EXPECT_EQ(s.Row(r + 1), details[r]) << r + 1;
  EXPECT_EQ(s.con.Screen().RowText(7).find_last_not_of(' ') + 1, 49u);
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);

  // Out-of-range numbers show the list again; the optional class says so.
  s.keys.Type(
      "4"
      "9\r"
      "-1\r"
      "2\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(6), "Optional : Yes");
  EXPECT_EQ(s.Row(8), "            1              F  01:00 PM - 02:15 PM");

  // After entering data the quit question protects it.
  s.keys.Type(
      "4"
      "0\r"
      "0n0y");
  MainMenu(s.con, s.st);
  EXPECT_EQ(s.Row(20), "The data has been modified. Do you still want to quit (Y/N)? Y");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

// A class whose stored Optional byte is 2 (a file written elsewhere) is
// compulsory on every screen: the details say No, the form offers Y, and
// Enter through the form keeps the byte as it was.
TEST(ClassScreens, StoredOptionalByteOtherThanOneIsCompulsory) {
  ClassRecord written;
  written.CourseCode = "C1";
  written.ClassName = "Odd";
  ClassBytes bytes = EncodeClassRecord(written);
  bytes[54] = 2;
  auto decoded = DecodeClassRecord(bytes);
  ASSERT_TRUE(decoded) << decoded.Reason();

  Session s;
  s.st.Classes.Classes = {decoded->Class};
  s.keys.Type(
      "4"
      "1\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(6), "Optional : No");

  s.con.ClearWindow();
  s.keys.Type("\r\r\r\r");
  EditClassHeader(s.con, s.st.Classes.Class(1));
  EXPECT_EQ(s.Row(4), "Is this a class you MUST include in your final schedule (Y/N)? Y");
  EXPECT_FALSE(s.st.Classes.Class(1).Optional);
  EXPECT_EQ(EncodeClassRecord(s.st.Classes.Class(1)), bytes);
}

TEST(ClassScreens, NewClassScreenShowsItsHeadingAndSections) {
  Session s;
  s.keys.Type("ee7\rCircuits\r\rY\r1\r");
  EXPECT_THROW(EnterNewClass(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "Enter data for new class:");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "Departament & Course #: EE7");
  EXPECT_EQ(s.Row(4), "Name of the class     : Circuits");
  EXPECT_EQ(s.Row(5), "Number of credits     :");
  EXPECT_EQ(s.Row(6), "Is this a class you MUST include in your final schedule (Y/N)? Y");
  EXPECT_EQ(s.Row(7), "Sections and schedule information :");
  EXPECT_EQ(s.Row(8), " 1:");
  EXPECT_EQ(s.Row(9), "   Section number   : 1");
  EXPECT_EQ(s.Row(10), "   Starting time    :");
  EXPECT_TRUE(s.st.DataModified);
  EXPECT_EQ(s.st.Classes.ClassCount(), 0);  // stored only at the end
}

TEST(ClassScreens, EmptyCourseCodeStoresNothingButTheQuitQuestionIsAsked) {
  Session s;
  s.keys.Type("x1\r0n0y");
  EXPECT_EQ(RunProgram(s.con, s.st), 0);
  EXPECT_EQ(s.st.Classes.ClassCount(), 0);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);  // n took the choice back; y ended the run
}

TEST(ClassScreens, ClassWithoutSectionsIsStoredAndShown) {
  Session s;
  s.keys.Type(
      "1lab\rLab\r\r\r\r4"
      "1\r");
  RunUntilKeysRunOut(s);
  ASSERT_EQ(s.st.Classes.ClassCount(), 1);
  EXPECT_TRUE(s.st.Classes.Class(1).Sections.empty());
  EXPECT_EQ(s.Row(5), "Credits  : 0");
  EXPECT_EQ(s.Row(7), "Sections and schedule information :");
  EXPECT_EQ(s.Row(8), "");
}

TEST(ClassScreens, ModifyKeepsAClassWhenEnterIsPressedThroughAndCutsAtEntry2) {
  Session s;
  AppendClass(s.st.Classes, MakeClass("CS101", "Intro", 3));
  AppendClass(s.st.Classes, MakeClass("MA201", "Calculus", 1));
  const ClassTable before = s.st.Classes;
  const std::string keep = "\r\r\r\r\r";

  s.keys.Type("2");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(23), "Enter class # to modify.  [+],[-] more classes. [RETURN] to end :");

  s.keys.Type(
      "2"
      "1\r"
      "\r\r\r\r" +
      keep + keep + keep +
      "\r"
      "\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.st.Classes.Classes, before.Classes);
  EXPECT_TRUE(s.st.DataModified);

  s.keys.Type(
      "2"
      "1\r"
      "\r\r\r\r" +
      keep +
      "\b\r"
      "\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.st.Classes.Class(1).Sections, SectionList{before.Class(1).Sections[0]});
  EXPECT_EQ(s.st.Classes.Class(2), before.Class(2));

  // A new name and credits take effect; the heading names the class.
  s.keys.Type(
      "2"
      "2\r"
      "\r\b\b\b\b\b\b\b\bLinear Algebra\r\b5\r\bn\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(1), "---- CLASS # 2----");
  EXPECT_EQ(s.Row(3), "Departament & Course #: MA201");
  EXPECT_EQ(s.Row(4), "Name of the class     : Linear Algebra");
  EXPECT_EQ(s.Row(5), "Number of credits     : 5");
  EXPECT_EQ(s.Row(7), "Sections and schedule information :");
  EXPECT_EQ(s.st.Classes.Class(2).ClassName, "Linear Algebra");
  EXPECT_EQ(s.st.Classes.Class(2).Credits, 5);
  EXPECT_EQ(s.st.Classes.Class(2).Optional, 1);
}

TEST(ClassScreens, ModifyWithAnEmptyCourseCodeSkipsTheHeaderButWalksTheSections) {
  Session s;
  AppendClass(s.st.Classes, MakeClass("CS101", "Intro", 2));
  s.keys.Type(
      "2"
      "1\r"
      "\b\b\b\b\b\r"
      "\b\r"
      "\r");
  RunUntilKeysRunOut(s);
  const ClassRecord& c = s.st.Classes.Class(1);
  EXPECT_EQ(c.CourseCode, "");
  EXPECT_EQ(c.ClassName, "Intro");
  EXPECT_TRUE(c.Sections.empty());
  EXPECT_EQ(s.st.Classes.ClassCount(), 1);
}

TEST(ClassScreens, DeleteClosesTheNumbersUpAndDoesNotMarkTheDataModified) {
  Session s;
  InitProgram(s.con, s.st);
  AppendClass(s.st.Classes, MakeClass("A1", "First", 1));
  AppendClass(s.st.Classes, MakeClass("B2", "Second", 2));
  AppendClass(s.st.Classes, MakeClass("C3", "Third", 3));
  const ClassRecord third = s.st.Classes.Class(3);

  s.keys.Type(
      "3"
      "2\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(23), "Enter class to delete.  [+],[-] more classes. [RETURN] to end : 2Class deleted.");
  ASSERT_EQ(s.st.Classes.ClassCount(), 2);
  EXPECT_EQ(s.st.Classes.Class(2), third);

  s.keys.Type("3");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(2), "   1          A1    First");
  EXPECT_EQ(s.Row(3), "   2          C3    Third");

  // An empty line and an out-of-range number delete nothing.
  // The result follows the typed text on the input line, which row 23 cannot hold whole.
  const std::string prompt = "Enter class to delete.  [+],[-] more classes. [RETURN] to end : ";
  s.keys.Type(
      "3"
      "\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(23) + s.Row(24), prompt + "No classes deleted.");
  s.keys.Type(
      "3"
      "7\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(23) + s.Row(24), prompt + "7No classes deleted.");
  EXPECT_EQ(s.st.Classes.ClassCount(), 2);

  // Only deleting: the program ends without the quit question.
  s.keys.Type("0");
  MainMenu(s.con, s.st);
  EXPECT_FALSE(s.st.DataModified);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(ClassScreens, EmptyTableScreensSaySoAndWait) {
  for (char entry : {'2', '3', '4'}) {
    Session s;
    s.keys.Type(std::string(1, entry));
    RunUntilKeysRunOut(s);
    EXPECT_EQ(s.Row(1), "No classes in memory.") << entry;
    EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos) << entry;
    EXPECT_FALSE(s.st.DataModified) << entry;
  }
}

TEST(ListClasses, PagesAndAnswers) {
  struct Case {
    int classes;
    const char* keys;
    int page, pages;
    int firstShown, lastShown;  // class numbers on rows 2 onwards
  } cases[] = {
      {21, "", 1, 1, 1, 21},           {21, "+\r", 1, 1, 1, 21},        {22, "", 1, 2, 1, 21},
      {22, "+\r", 2, 2, 22, 22},       {22, "+\r+\r", 2, 2, 22, 22},    {22, "+\r-\r", 1, 2, 1, 21},
      {22, "-\r", 1, 2, 1, 21},        {22, "ABC\r", 1, 2, 1, 21},      {22, "1 2\r", 1, 2, 1, 21},
      {50, "", 1, 3, 1, 21},           {50, "+\r", 2, 3, 22, 42},       {50, "+\r+\r", 3, 3, 43, 50},
      {50, "+\r+\r+\r", 3, 3, 43, 50}, {50, "+\r+\r-\r", 2, 3, 22, 42}, {1, "", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Session s;
    Fill(s.st, c.classes);
    s.keys.Type(c.keys);
    EXPECT_THROW(ListClasses(s.con, s.st.Classes, "Pick. "), ScriptExhausted);
    const std::string what = std::to_string(c.classes) + " classes, keys " + c.keys;
    EXPECT_EQ(s.Row(1), ListHeader(c.page, c.pages)) << what;
    for (int k = c.firstShown; k <= c.lastShown; ++k) {
      const std::string code = "C" + std::to_string(k);
      EXPECT_EQ(s.Row(2 + k - c.firstShown), FormatInt(k, 4) + PadLeft(code, 12) + "    Class " + std::to_string(k))
          << what;
    }
    if (c.lastShown - c.firstShown < 20) {
      EXPECT_EQ(s.Row(3 + c.lastShown - c.firstShown), "") << what;
    }
    EXPECT_EQ(s.Row(23), "Pick.  [+],[-] more classes. [RETURN] to end :") << what;  // the field is empty again
  }

  const struct {
    const char* keys;
    int result;
  } answers[] = {{"\r", 0},   {"0\r", 0},    {"7\r", 7},     {"99\r", 99}, {"-3\r", -3},
                 {"+5\r", 5}, {" 12\r", 12}, {"ABC\r\r", 0}, {"\x1b", 0},  {"4\x1b", 4}};
  for (const auto& a : answers) {
    Session s;
    Fill(s.st, 22);
    s.keys.Type(a.keys);
    EXPECT_EQ(ListClasses(s.con, s.st.Classes, "Pick. "), a.result) << a.keys;
    EXPECT_EQ(s.keys.KeysLeft(), 0u) << a.keys;
  }
}

TEST(ClassScreens, FiftyClassesFillTheTableAndTheFiftyFirstIsRefused) {
  Session s;
  InitProgram(s.con, s.st);
  std::string keys;
  for (int k = 1; k <= 50; ++k) keys += "1c" + std::to_string(k) + "\rName\r\r\r\r";
  s.keys.Type(keys);
  RunUntilKeysRunOut(s);
  ASSERT_EQ(s.st.Classes.ClassCount(), 50);
  EXPECT_EQ(s.Row(4), "Courses in memory: 50");

  s.st.DataModified = false;
  s.keys.Type("1");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(1), "The class table is full: 50 classes is the most ClassPlan holds.");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);

  s.keys.Type("0");  // back in the menu: nothing was entered, so no quit question
  MainMenu(s.con, s.st);
  EXPECT_EQ(s.st.Classes.ClassCount(), 50);
  EXPECT_FALSE(s.st.DataModified);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

}  // namespace

// Tab at a section's schedule # goes on to its further meetings and its
// links; a section left with Enter is entered as ever. The details screen
// shows each meeting under its section in the section line's columns.
TEST(ClassScreens, NewClassTakesFurtherMeetingsAfterTabAndShowsThem) {
  const std::string header = "1fr211\rFrench\r3\r\r";
  const std::string tabbed =
      "1\r8:00am\r8:50am\rmwf\rb7\t"
      "y\r2:00pm\r3:00pm\rmw\rlab1\r"
      "\r"
      "\r";
  const std::string plain = "2\r9:00am\r9:50am\rtuth\rc1\r";
  {
    Session s;
    s.keys.Type(header.substr(1) + tabbed);
    EXPECT_THROW(EnterNewClass(s.con, s.st), ScriptExhausted);
    const char* rows[] = {
        "   Schedule #       : B7",
        "   More meetings for this section (Y/N)? Y",
        "   Starting time    : 2:00PM",
        "   Ending time      : 3:00PM",
        "   Days of the week : MW",
        "   Schedule #       : LAB1",
        "   More meetings for this section (Y/N)?",
        "   Taken with (CODE/SECTION;...):",
        " 2:",
        "   Section number   :",
    };
    for (int r = 0; r < 10; ++r) EXPECT_EQ(s.Row(13 + r), rows[r]) << 13 + r;
  }
  Session s;
  s.keys.Type(header + tabbed + plain +
              "\r"
              "4"
              "1\r");
  RunUntilKeysRunOut(s);
  ASSERT_EQ(s.st.Classes.ClassCount(), 1);
  SectionRecord first = Section(8.0, 8.50, Mon | Wed | Fri, "1", "B7");
  first.MoreMeetings = {{"LAB1", 14.0, 15.0, Mon | Wed}};
  EXPECT_EQ(s.st.Classes.Class(1).Sections, (SectionList{first, Section(9.0, 9.50, Tue | Thu, "2", "C1")}));
  EXPECT_EQ(s.Row(8), "            1        B7  MWF  08:00 AM - 08:50 AM");
  EXPECT_EQ(s.Row(9), std::string(19, ' ') + "LAB1   MW  02:00 PM - 03:00 PM");
  EXPECT_EQ(s.Row(10), "            2        C1 TUTH  09:00 AM - 09:50 AM");
  EXPECT_EQ(s.Row(11), "");
}

// The links typed are checked against the table, each refusal with its
// reason and the field asked again; a number without a code takes the code
// before it, blanks around the parts and repeats go.
TEST(EditMeetingsAndLinks, LinksAreCheckedAgainstTheTable) {
  Session s;
  AppendClass(s.st.Classes, Class("CS 101", {Section(9, 10, Mon, "01"), Section(11, 12, Mon, "02")}));
  AppendClass(s.st.Classes, Class("EE1", {Section(9, 10, Tue, "1")}));
  const SectionContext context{s.st.Classes, "CS 101L"};
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {
      {"CS 101", "Incorrect entry. Enter sections in the form CODE/SECTION;CODE/SECTION."},
      {"cs 101/", "Incorrect entry. Enter sections in the form CODE/SECTION;CODE/SECTION."},
      {"/01", "Incorrect entry. Enter sections in the form CODE/SECTION;CODE/SECTION."},
      {"cs 101/01234", "Incorrect entry. Enter sections in the form CODE/SECTION;CODE/SECTION."},
      {"cs 101l/1", "A section can't be taken with a section of its own class."},
      {"CS 101/01;EE1/1", "The sections must all be of one other class."},
      {"MA 1/01", "No class MA 1 in memory."},
      {"CS 101/01;03", "CS 101 has no section 03."},
  };
  SectionRecord lab = Section(14, 15, Thu, "1A", "L");
  s.keys.Type("\r");  // no further meeting
  for (const auto& r : refused) s.keys.Type(r.typed).Type("\r");
  s.keys.Type(" cs 101 / 02 ; 01;;02 \r");
  EditMeetingsAndLinks(s.con, lab, context);
  EXPECT_EQ(s.Row(1), "   More meetings for this section (Y/N)?");
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(s.Row(static_cast<int>(2 + 2 * i)), std::string("   Taken with (CODE/SECTION;...): ") + refused[i].typed);
    EXPECT_EQ(s.Row(static_cast<int>(3 + 2 * i)), refused[i].message) << refused[i].typed;
  }
  EXPECT_EQ(lab.Links, (std::vector<SectionLink>{{"CS 101", "02"}, {"CS 101", "01"}}));
  EXPECT_TRUE(lab.MoreMeetings.empty());
  EXPECT_EQ(s.keys.KeysLeft(), 0u);

  // Offered again in the short form; emptying the field removes them.
  s.con.ClearWindow();
  s.keys.Type(
      "\r"
      "\r");
  EditMeetingsAndLinks(s.con, lab, context);
  EXPECT_EQ(s.Row(2), "   Taken with (CODE/SECTION;...): CS 101/02;01");
  EXPECT_EQ(lab.Links.size(), 2u);
  s.keys.Type("\r").Type(std::string(12, '\b')).Type("\r");
  EditMeetingsAndLinks(s.con, lab, context);
  EXPECT_TRUE(lab.Links.empty());

  // A code stored in other letters (a file written elsewhere) is found
  // whatever the case typed, and kept as the class spells it.
  AppendClass(s.st.Classes, Class("ma 2", {Section(9, 10, Wed, "1"), Section(11, 12, Wed, "2")}));
  s.keys.Type(
      "\r"
      "ma 2/1;MA 2/2\r");
  EditMeetingsAndLinks(s.con, lab, context);
  EXPECT_EQ(lab.Links, (std::vector<SectionLink>{{"ma 2", "1"}, {"ma 2", "2"}}));
}

// A meeting that shares a minute of a day with an earlier meeting of its
// section (ends included) is refused and its times and days asked again,
// offering what was typed.
TEST(EditMeetingsAndLinks, OverlappingMeetingIsAskedAgain) {
  Session s;
  const SectionContext context{s.st.Classes, "CS 1"};
  SectionRecord section = Section(8.0, 8.50, Mon | Wed | Fri, "1", "B7");
  s.keys.Type(
      "y\r8:50am\r9:30am\rmw\r"
      "\r\r\b\bTU\r"
      "r2\r");
  s.keys.Type(
      "y\r9:00am\r9:20am\rtu\r"
      "\r\r\b\bM\r"
      "\r");  // overlaps the meeting before, not the section
  s.keys.Type("\r\r");
  EditMeetingsAndLinks(s.con, section, context);
  EXPECT_EQ(s.Row(5), "This meeting overlaps another meeting of the section.");
  EXPECT_EQ(s.Row(6), "   Starting time    : 08:50 AM");
  EXPECT_EQ(s.Row(7), "   Ending time      : 09:30 AM");
  EXPECT_EQ(s.Row(8), "   Days of the week : TU");
  EXPECT_EQ(s.Row(14), "This meeting overlaps another meeting of the section.");
  EXPECT_EQ(section.MoreMeetings, (std::vector<MeetingRecord>{{"R2", 8.50, 9.30, Tue}, {"", 9.0, 9.20, Mon}}));
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

// In the modify screen a section that has further meetings or links offers
// them after its fields: Enter through keeps everything, a no at a meeting
// removes it and the ones after it, and Tab adds them to a section that had
// none.
TEST(ClassScreens, ModifyWalksChangesAndRemovesMeetingsAndLinks) {
  Session s;
  AppendClass(s.st.Classes, MakeClass("CS101", "Intro", 2));
  SectionRecord lab = Section(14, 15, Thu, "1A", "L");
  lab.MoreMeetings = {{"M1", 9, 10, Fri}, {"M2", 11, 12, Fri}};
  lab.Links = {{"CS101", "1"}, {"CS101", "2"}};
  AppendClass(s.st.Classes, Class("LAB", {lab}, {.Name = "Lab"}));
  const ClassTable before = s.st.Classes;
  const std::string keep = "\r\r\r\r\r";
  const std::string keepMeeting = "\r\r\r\r\r";  // the question and the four fields

  s.keys.Type(
      "2"
      "2\r"
      "\r\r\r\r" +
      keep + keepMeeting + keepMeeting +
      "\r"
      "\r"
      "\r"
      "\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.st.Classes.Classes, before.Classes);

  s.keys.Type(
      "2"
      "2\r"
      "\r\r\r\r" +
      keep + keepMeeting + "\bN\r");
  EXPECT_THROW(MainMenu(s.con, s.st), ScriptExhausted);  // at the links: nothing is stored yet
  EXPECT_EQ(s.Row(14), "   More meetings for this section (Y/N)? Y");
  EXPECT_EQ(s.Row(15), "   Starting time    : 09:00 AM");
  EXPECT_EQ(s.Row(19), "   More meetings for this section (Y/N)? N");
  EXPECT_EQ(s.Row(20), "   Taken with (CODE/SECTION;...): CS101/1;2");
  EXPECT_EQ(s.st.Classes.Classes, before.Classes);

  s.keys.Type(
      "2"
      "2\r"
      "\r\r\r\r" +
      keep + keepMeeting + "\bN\r" + std::string(9, '\b') +
      "cs101/2\r"
      "\r"
      "\r");
  RunUntilKeysRunOut(s);
  const SectionRecord& changed = s.st.Classes.Class(2).Sections[0];
  EXPECT_EQ(changed.MoreMeetings, std::vector<MeetingRecord>{lab.MoreMeetings[0]});
  EXPECT_EQ(changed.Links, (std::vector<SectionLink>{{"CS101", "2"}}));

  // Tab on the second section of CS101 gives it a meeting; the first stays.
  s.keys.Type(
      "2"
      "1\r"
      "\r\r\r\r" +
      keep +
      "\r\r\r\r\t"
      "y\r4:00pm\r5:00pm\rsa\r\r"
      "\r"
      "\r"
      "\r"
      "\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.st.Classes.Class(1).Sections[0], before.Class(1).Sections[0]);
  EXPECT_EQ(s.st.Classes.Class(1).Sections[1].MoreMeetings, (std::vector<MeetingRecord>{{"", 16, 17, Sat}}));

  // The details show the meetings and the links under their section.
  s.keys.Type(
      "4"
      "2\r");
  RunUntilKeysRunOut(s);
  EXPECT_EQ(s.Row(8), "           1A         L   TH  02:00 PM - 03:00 PM");
  EXPECT_EQ(s.Row(9), std::string(21, ' ') + "M1    F  09:00 AM - 10:00 AM");
  EXPECT_EQ(s.Row(10), "               with CS101/2");
  EXPECT_EQ(s.Row(11), "");
}
