#include <gtest/gtest.h>

#include "console/LineEditor.h"
#include "exchange/ClassCsv.h"
#include "screens/slots/ClassCsvScreens.h"
#include "screens/slots/FilesScreen.h"
#include "shell/Program.h"
#include "storage/SlotFile.h"
#include "storage/TextFile.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

constexpr const char* kHeader = "code,name,credits,must,section,start,end,days,schedule\n";
const std::string kGood = std::string(kHeader) +
                          "CS101,Intro,3,Y,1,8:00AM,8:50AM,MWF,B7\n"
                          "CS101,Intro,3,Y,2,13:00,14:15,TUTH,\n"
                          "LAB,Lab,0,N,,,,,\n";

ClassTable OldClasses() {
  ClassTable t;
  t.Classes = {Class("OLD1", {Section(9.0, 10.0, 0x01, "1", "")}, {.Name = "Old class", .Credits = 2})};
  return t;
}

// The row the Files screen's prompts start on: below its two groups of entries.
constexpr int kPromptRow = 20;

}  // namespace

TEST(ClassCsvFiles, FilesScreenShowsTheExchangeEntriesBelowTheSlotEntries) {
  Session s;
  s.keys.Type("0");
  FilesMenu(s.con, s.st);
  EXPECT_EQ(s.Row(15), "[0]. Back to main menu.");
  EXPECT_EQ(s.Row(16), "");
  EXPECT_EQ(s.Row(17), "[3]. Import classes from a CSV file.");
  EXPECT_EQ(s.Row(18), "[4]. Export classes to a CSV file.");
  EXPECT_EQ(s.Row(19), "");
}

TEST(ClassCsvFiles, ClassesTypedExportedAndImportedEqualTheTyped) {
  Session s;
  s.keys.Type("1cs101\rIntro to Computing\r3\r\r");
  s.keys.Type("1\r8:00am\r8:50 AM\rmwf\rb7\r");
  s.keys.Type("2\r1:00pm\r2:15pm\rtuth\r\r\r");
  s.keys.Type("1ma201\rCalculus, \"II\"\r4\r\bn\r1\r9:30am\r10:45am\rF\rroom 2\r\r");
  s.keys.Type("1lab\rLab\r\r\r\r");
  s.keys.Type(
      "5"
      "4"
      "\r"
      "x"
      "0");
  EXPECT_THROW(MainMenu(s.con, s.st), ScriptExhausted);
  ASSERT_EQ(s.st.Classes.ClassCount(), 3);
  EXPECT_TRUE(s.st.DataModified);  // an export is not a save to a slot

  Session fresh;
  fresh.st.WorkDir = s.st.WorkDir;
  fresh.keys.Type(
      "3"
      "\r");
  EXPECT_THROW(FilesMenu(fresh.con, fresh.st), ScriptExhausted);  // at the key pause
  EXPECT_EQ(fresh.Row(kPromptRow), "Enter filename: CLASSES.CSV");
  EXPECT_EQ(fresh.Row(kPromptRow + 1), "Classes imported: 3 classes, 3 sections.");
  EXPECT_EQ(fresh.st.Classes.Classes, s.st.Classes.Classes);
  EXPECT_EQ(EncodeSlotFile("d", fresh.st.Classes), EncodeSlotFile("d", s.st.Classes));
}

TEST(ClassCsvFiles, ImportReplacesTheClassesAfterTheQuestionWhenTheyAreModified) {
  for (const char answer : {'N', 'Y'}) {
    Session s;
    WriteFile(s.dir.Path() / "TERM.CSV", kGood);
    s.st.Classes = OldClasses();
    s.st.DataModified = true;
    s.keys.Type(std::string("\b\b\b\b\b\b\b\b\b\b\bTERM.CSV\r") + answer + "x");
    ImportClassesScreen(s.con, s.st);
    EXPECT_EQ(s.Row(2), std::string("The data has been modified. Do you still want to replace it (Y/N)? ") + answer);
    if (answer == 'N') {
      EXPECT_EQ(s.Row(3), "Operation aborted.");
      EXPECT_EQ(s.st.Classes.Classes, OldClasses().Classes);
      EXPECT_TRUE(s.st.DataModified);
    } else {
      EXPECT_EQ(s.Row(3), "Classes imported: 2 classes, 2 sections.");
      ASSERT_EQ(s.st.Classes.ClassCount(), 2);
      EXPECT_EQ(s.st.Classes.Class(2).CourseCode, "LAB");
      EXPECT_FALSE(s.st.DataModified);
    }
  }
}

TEST(ClassCsvFiles, ABadFileIsNamedAndChangesNothing) {
  const struct {
    std::string file;  // empty: no file at all
    std::string message;
  } cases[] = {
      {"", "Nothing changed: CLASSES.CSV does not exist."},
      {std::string(kHeader) + "CS101,Intro,3,Y,1,8:00AM,7:50AM,MWF,\n",
       "Nothing changed: CLASSES.CSV, line 2, column end: 07:50 AM is not after the start, 08:00 AM."},
  };
  for (const auto& c : cases) {
    Session s;
    if (!c.file.empty()) WriteFile(s.dir.Path() / DefaultClassCsvName, c.file);
    WriteBytes(s.dir.Path() / "SCHED0.DAT", EncodeSlotFile("kept", OldClasses()));
    s.st.Classes = OldClasses();
    s.keys.Type("\rx");
    ImportClassesScreen(s.con, s.st);
    // A long message is broken between words.
    const std::string shown = s.Row(3).empty() ? s.Row(2) : s.Row(2) + " " + s.Row(3);
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(s.st.Classes.Classes, OldClasses().Classes);
    EXPECT_FALSE(s.st.DataModified);
    EXPECT_EQ(ReadBytes(s.dir.Path() / "SCHED0.DAT"), EncodeSlotFile("kept", OldClasses()));
  }
}

// A read that fails (here the first one, as on a failing disk) is a reason
// like any other: the unsaved classes stay.
TEST(ClassCsvFiles, AFileThatCannotBeReadIsNamedAndTheUnsavedClassesStay) {
  Session s;
  std::filesystem::create_symlink("/proc/self/mem", s.dir.Path() / DefaultClassCsvName);
  s.st.Classes = OldClasses();
  s.st.DataModified = true;
  s.keys.Type("\rx");
  ImportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(2), "Nothing changed: cannot read CLASSES.CSV: Input/output error.");
  EXPECT_EQ(s.st.Classes.Classes, OldClasses().Classes);
  EXPECT_TRUE(s.st.DataModified);
}

// The reasons quote the file's characters in UTF-8; the screen shows them in
// its own character set, and one it does not have as "?", never as the
// glyphs of its UTF-8 bytes.
TEST(ClassCsvFiles, AReasonQuotingTheFilesCharactersIsShownInTheScreensCharacters) {
  const struct {
    std::string name;  // the name column of the one row
    std::string shown;
  } cases[] = {
      {"\u65E5\u672C", "Nothing changed: CLASSES.CSV, line 2, column name: holds the character \"?\" (U+65"},
  };
  for (const auto& c : cases) {
    Session s;
    WriteFile(s.dir.Path() / DefaultClassCsvName,
              std::string(kHeader) + "JP100," + c.name + ",3,Y,1,9:00AM,9:50AM,MWF,\n");
    s.keys.Type("\rx");
    ImportClassesScreen(s.con, s.st);
    const std::string shown = s.Row(2) + " " + s.Row(3);  // broken between words
    EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown) << shown;
    EXPECT_EQ(s.st.Classes.ClassCount(), 0);
  }
  EXPECT_EQ(Utf8ToCp437Shown("caf\u00E9 \xFF\t\u20AC"), "caf\x82 ???");
}

TEST(ClassCsvFiles, ImportFindsAFileWhoseNameDiffersOnlyInCase) {
  // The prompt types capitals; a downloaded file is often in lower case.
  Session s;
  WriteFile(s.dir.Path() / "fall.csv", kGood);
  s.keys.Type("\b\b\b\b\b\b\b\b\b\b\bfall.csv\rx");
  ImportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(2), "Classes imported: 2 classes, 2 sections.");

  // Two spellings of one name: neither is taken.
  Session two;
  WriteFile(two.dir.Path() / "fall.csv", kGood);
  WriteFile(two.dir.Path() / "Fall.csv", kGood);
  two.keys.Type("\b\b\b\b\b\b\b\b\b\b\bfall.csv\rx");
  ImportClassesScreen(two.con, two.st);
  EXPECT_EQ(two.Row(2), "Nothing changed: FALL.CSV does not exist.");
  EXPECT_EQ(two.st.Classes.ClassCount(), 0);
}

TEST(ClassCsvFiles, ExportAsksBeforeReplacingAFileAndWritesItWhole) {
  Session s;
  s.st.Classes = OldClasses();
  WriteFile(s.dir.Path() / "CLASSES.CSV", "mine");
  s.keys.Type("\rNx");
  ExportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(2), "CLASSES.CSV already exists. Do you want to overwrite it (Y/N)? N");
  EXPECT_EQ(s.Row(3), "Operation aborted.");
  EXPECT_EQ(ReadAll(s.dir.Path() / "CLASSES.CSV"), "mine");

  s.con.ClearWindow();
  s.keys.Type("\rYx");
  ExportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(3), "Classes exported to CLASSES.CSV: 1 class, 1 section.");
  EXPECT_EQ(ReadAll(s.dir.Path() / "CLASSES.CSV"), EncodeClassCsv(OldClasses()));
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(s.dir.Path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);  // no temporary file left beside it

  Session empty;
  empty.keys.Type("x");
  ExportClassesScreen(empty.con, empty.st);
  EXPECT_EQ(empty.Row(1), "No classes in memory to export.");
}

TEST(ClassCsvFiles, AReadOnlyFileIsReportedAndKept) {
  Session s;
  s.st.Classes = OldClasses();
  const auto path = s.dir.Path() / "CLASSES.CSV";
  WriteFile(path, "mine");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  s.keys.Type("\rYx");
  ExportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(3).rfind("Classes not exported: CLASSES.CSV", 0), 0u) << s.Row(3);
  EXPECT_EQ(ReadAll(path), "mine");
}

// Esc at the file name leaves at once: nothing read, nothing written, no
// key pause. A name typed before Esc counts for nothing.
TEST(ClassCsvFiles, EscAtTheFileNameLeavesTheImportAndTheExport) {
  Session s;
  WriteFile(s.dir.Path() / "CLASSES.CSV", kGood);
  s.st.Classes = OldClasses();
  s.st.DataModified = true;
  s.keys.Type("\x1b");
  ImportClassesScreen(s.con, s.st);  // a pause would read past the script
  EXPECT_EQ(s.st.Classes.Classes, OldClasses().Classes);
  EXPECT_TRUE(s.st.DataModified);

  s.keys.Type("\b\b\b\b\b\b\b\b\b\b\bOUT.CSV\x1b");
  ExportClassesScreen(s.con, s.st);
  EXPECT_FALSE(std::filesystem::exists(s.dir.Path() / "OUT.CSV"));
  EXPECT_EQ(ReadAll(s.dir.Path() / "CLASSES.CSV"), kGood);
  // A refused name, then Esc at the second try.
  s.keys.Type("\b\b\b\b\b\b\b\b\b\b\bA/B\r\x1b");
  ExportClassesScreen(s.con, s.st);
  EXPECT_NE(s.Text().find(std::string(IncorrectFileName)), std::string::npos);
  EXPECT_EQ(ReadAll(s.dir.Path() / "CLASSES.CSV"), kGood);
}

// What the import took differently from the file is said on the screen: the
// texts cut to fit (before the question that replaces the classes), the
// sections without set times and the columns ignored (on the result line).
TEST(ClassCsvFiles, TheImportSaysWhatItCutAndIgnored) {
  Session s;
  s.st.DataModified = true;
  WriteFile(s.dir.Path() / DefaultClassCsvName,
            "CRN,code,name,credits,section,start,end,days,schedule,Seats\n"
            "101,JP100,Espa\u00F1ol avanzado para todos los d\u00EDas del a\u00F1o,3,1,9am,9:50am,MWF,,30\n"
            "102,JP100,Espa\u00F1ol avanzado para todos los d\u00EDas del a\u00F1o,3,2,,,,ONLINE,25\n");
  s.keys.Type("\rYx");
  ImportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(2), "line 2, column name: cut to 40 characters: \"Espa\xA4ol avanzado para todos los");
  EXPECT_EQ(s.Row(3),
            "d\xA1"
            "as del\"");
  EXPECT_EQ(s.Row(4), "The data has been modified. Do you still want to replace it (Y/N)? Y");
  EXPECT_EQ(s.Row(5), "Classes imported: 1 class, 2 sections (1 without set times). Ignored columns:");
  EXPECT_EQ(s.Row(6), "CRN, Seats.");
  ASSERT_EQ(s.st.Classes.ClassCount(), 1);
  EXPECT_EQ(s.st.Classes.Class(1).ClassName,
            "Espa\xA4ol avanzado para todos los d\xA1"
            "as del");
  EXPECT_EQ(s.st.Classes.Class(1).Sections[1].Days, 0);
}

// A refused file names each bad row on its own line.
TEST(ClassCsvFiles, ARefusedImportNamesEveryBadRow) {
  Session s;
  s.st.Classes = OldClasses();
  WriteFile(s.dir.Path() / DefaultClassCsvName, std::string(kHeader) +
                                                    "A1,Alpha,3,Y,1,9:00AM,9:50AM,MX,\n"
                                                    "A1,Alpha,3,Y,2,9:00AM,9:50AM,MWF,\n"
                                                    "B1,Beta,x,Y,,,,,\n"
                                                    "C1,Gamma,3,Y,1,9:00AM,8:00AM,M,\n");
  s.keys.Type("\rx");
  ImportClassesScreen(s.con, s.st);
  EXPECT_EQ(s.Row(2), "Nothing changed: CLASSES.CSV has 3 bad rows:");
  EXPECT_EQ(s.Row(3).rfind("line 2, column days: \"MX\" is not a set of days", 0), 0u) << s.Row(3);
  EXPECT_EQ(s.Row(5), "line 4, column credits: \"x\" is not a number of credits from 0 to 99");
  EXPECT_EQ(s.Row(6), "line 5, column end: 08:00 AM is not after the start, 09:00 AM");
  EXPECT_EQ(s.st.Classes.Classes, OldClasses().Classes);
}
