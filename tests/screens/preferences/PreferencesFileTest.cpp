/*
 * Checks how preferences travel between memory and SCHED.PRF: saving, restoring on request and
 * loading at start-up. Expected files are mostly spelled out byte by byte, so that an encoder and
 * decoder sharing the same mistake cannot agree their way past the tests. The layout is an 88-byte
 * record, whose last four bytes are a link, followed by 43-byte break records that each end in a
 * link of their own; a non-zero link announces another record. The fixture gives each test its own
 * Session, and its Save and Restore type the answers before they open the screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "model/ClockTime.h"
#include "screens/preferences/PreferenceFileScreens.h"
#include "shell/Program.h"
#include "storage/AtomicFile.h"
#include "storage/PreferencesCodec.h"
#include "storage/Records.h"
#include "support/Session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Thirteen six-byte reals (78 bytes) and a ten-byte tail make the 88 bytes. The first byte of a
// real is its exponent, 0x81 for 1.0 and one more for each doubling; the top bit of the last byte
// is the sign. So 17 = 16 x 1.0625 is 0x85 with 0x08 at the end.
Bytes DefaultImage() {
  const Bytes real1{0x81, 0, 0, 0, 0, 0}, realMinus1{0x81, 0, 0, 0, 0, 0x80}, real0(6, 0), real8{0x84, 0, 0, 0, 0, 0},
      real17{0x85, 0, 0, 0, 0, 0x08};
  Bytes out;
  for (const Bytes* r : {&real1, &real1, &real8, &real0, &real0, &real0, &real17, &real1, &real1, &realMinus1, &real1,
                         &real0, &realMinus1})
    out.insert(out.end(), r->begin(), r->end());
  // The optimum of 18 credits, low byte first, then the ending flag, the two day masks, the last
  // day and a zero link, since there are no breaks.
  const Bytes tail{0x12, 0x00, 0x01, 0x03, 0x18, 0x04, 0, 0, 0, 0};
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A file that cannot be opened reads as empty, so compare with known bytes to prove that it is
// there.
Bytes ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Differs from the built-in values in every field it sets, so a load that did nothing would be
// noticed. Times are written hours.minutes: 9.3 is 09:30 and 10.45 is 10:45, and neither has an
// exact binary form.
Preferences WithTwoBreaks() {
  Preferences p;
  p.OptimumCredits = 15;
  p.LastDay = 6;
  p.EndAsSoonAsPossible = 0;
  p.StartAtWeight = 0.4;  // rating 7: no exact binary form
  p.WantedBreaks = {{"8", "1", 12.0, 13.0, 0x15}, {"10", "2", 9.3, 10.45, 0x7F}};
  return p;
}

struct PrefsFile : ::testing::Test {
  Session s;
  std::filesystem::path File() const { return s.st.WorkDir / "SCHED.PRF"; }
  void Save() {
    // Y answers the question and x ends the pause after the message.
    s.keys.Type("Yx");
    SavePreferences(s.con, s.st);
  }
  void Restore() {
    s.keys.Type("Yx");
    RestorePreferences(s.con, s.st);
  }
};

TEST_F(PrefsFile, SaveAfterAStartWithoutTheFileWritesTheDefaultImage) {
  // A missing file is an ordinary result, not a failure, and leaves the built-in values for Save
  // to write.
  EXPECT_EQ(LoadPreferences(s.st), LoadResult::Missing);
  Save();
  EXPECT_EQ(ReadAll(File()), DefaultImage());
  EXPECT_EQ(s.Row(1), "**** SAVE SCHEDULE PREFERENCES ****");
  EXPECT_EQ(s.Row(3), "The saved preferences will be the default next time you run the program.");
  EXPECT_EQ(s.Row(4), "Are you sure you want to save the schedule preferences (Y/N)? Y");
  EXPECT_EQ(s.Row(6), "Preferences saved.");
  EXPECT_FALSE(std::filesystem::exists(s.st.WorkDir / "SCHED.PRF.tmp"));
}

TEST_F(PrefsFile, TwoBreaksSaveAndLoadInOrder) {
  s.st.Prefs = WithTwoBreaks();
  Save();
  const Bytes b = ReadAll(File());
  // 88 + 2 x 43 = 174. The links of the main record and the first break are set; the second break
  // ends the chain with a clear one.
  ASSERT_EQ(b.size(), 174u);
  EXPECT_TRUE(LinkSet(&b[84]));
  EXPECT_TRUE(LinkSet(&b[88 + 39]));
  EXPECT_FALSE(LinkSet(&b[88 + 43 + 39]));

  // Reset first, so that whatever is found below must have come from the file.
  s.st.Prefs = Preferences{};
  EXPECT_EQ(LoadPreferences(s.st), LoadResult::Loaded);
  const Preferences want = WithTwoBreaks();
  ASSERT_EQ(s.st.Prefs.WantedBreaks.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const SectionRecord &got = s.st.Prefs.WantedBreaks[i], &w = want.WantedBreaks[i];
    EXPECT_EQ(got.SectionNumber, w.SectionNumber);
    EXPECT_EQ(got.ScheduleText, w.ScheduleText);
    EXPECT_EQ(got.Days, w.Days);
    // Six-byte reals round 9.3 and 10.45, so the times are compared by minute instead of bit for
    // bit.
    EXPECT_EQ(MinuteIndex(got.StartTime), MinuteIndex(w.StartTime));
    EXPECT_EQ(MinuteIndex(got.EndTime), MinuteIndex(w.EndTime));
  }
  EXPECT_EQ(s.st.Prefs.OptimumCredits, 15);
  EXPECT_EQ(s.st.Prefs.LastDay, 6);
  // Near 0.4 neighbouring six-byte reals lie about 5e-13 apart, well inside this tolerance.
  EXPECT_NEAR(s.st.Prefs.StartAtWeight, 0.4, 1e-11);
}

TEST_F(PrefsFile, ZeroLinkMeansNoBreaksWhateverFollows) {
  Bytes b = DefaultImage();
  b.insert(b.end(), 100, 0xAB);
  WriteAll(File(), b);
  // A break already in memory shows that restoring replaces the list instead of adding to it.
  s.st.Prefs.WantedBreaks = {{"5", "1", 8.0, 9.0, 1}};
  Restore();
  EXPECT_EQ(s.Row(1), "**** RESTORE SCHEDULE PREFERENCES ****");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "Are you sure you want to restore the saved schedule preferences (Y/N)? Y");
  EXPECT_EQ(s.Row(4), "Preferences restored.");
  EXPECT_TRUE(s.st.Prefs.WantedBreaks.empty());
  EXPECT_EQ(s.st.Prefs, Preferences{});
}

TEST_F(PrefsFile, RestoreWithoutTheFileAndAnsweringNo) {
  s.st.Prefs.OptimumCredits = 3;
  // The three outcomes in turn: no file, a declined restore and a declined save. None may touch
  // the credits set above, and the last may not create the file.
  Restore();
  EXPECT_EQ(s.Row(4), "File not found.");
  s.keys.Type("nx");
  RestorePreferences(s.con, s.st);
  EXPECT_EQ(s.Row(4), "Operation aborted.");
  s.keys.Type("Nx");
  SavePreferences(s.con, s.st);
  EXPECT_EQ(s.Row(5), "Operation aborted.");
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(s.st.Prefs.OptimumCredits, 3);
}

// Every damaged file is reported, at start-up and on restore, and leaves both
// the preferences in memory and the file itself alone.
TEST_F(PrefsFile, DamagedFilesChangeNothing) {
  const Bytes good = EncodePreferences(WithTwoBreaks());
  Bytes badTime = good;
  // Two reals precede the preferred start, so its exponent byte is at 2 x 6 = 12.
  badTime[12] = 0x87;  // preferred start 64 + ...: not a time of day
  Bytes badDay = good;
  // 78 bytes of reals, two of credits, the flag and two day masks put the last day at 83.
  badDay[83] = 9;
  Bytes badBreak = good;
  badBreak[88 + 21] = 9;  // a break number longer than its field
  Bytes endlessLinks = good;
  endlessLinks[88 + 43 + 39] = 1;  // announces a third break that is not there
  Bytes tooMany = EncodePreferences(WithTwoBreaks());
  // The main record keeps its set link, and one record more than the limit follows, each with its
  // link set. Reading must therefore stop at the limit, not at the end of the file.
  tooMany.resize(88);
  for (std::size_t i = 0; i <= MaxStoredBreaks; ++i) {
    const SectionBytes r = EncodeSectionRecord({"1", "1", 8.0, 9.0, 1}, true);
    tooMany.insert(tooMany.end(), r.begin(), r.end());
  }
  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", Bytes{}, "cut short"},
      {"one byte", Bytes(good.begin(), good.begin() + 1), "cut short"},
      {"87 bytes", Bytes(good.begin(), good.begin() + 87), "cut short"},
      {"record only", Bytes(good.begin(), good.begin() + 88), "cut short"},
      {"half a break", Bytes(good.begin(), good.begin() + 110), "cut short"},
      {"one of two breaks", Bytes(good.begin(), good.begin() + 131), "cut short"},
      {"173 bytes", Bytes(good.begin(), good.begin() + 173), "cut short"},
      {"link to nothing", endlessLinks, "cut short"},
      {"bad time", badTime, "bad time"},
      {"bad last day", badDay, "bad last weekday"},
      {"bad break", badBreak, "bad break record"},
      {"too many breaks", tooMany, "too many breaks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(File(), c.bytes);
    s.st.Prefs = Preferences{};
    // 3 is neither the built-in 18 nor the 15 in the damaged files, so a partial load and a reset
    // to defaults would both show.
    s.st.Prefs.OptimumCredits = 3;
    const Preferences before = s.st.Prefs;
    const Result<LoadResult> loaded = LoadPreferences(s.st);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Reason(),
              std::string("SCHED.PRF is unreadable (") + c.reason + "); the built-in preferences are used.");
    // The notice has to fit one 80-column row.
    EXPECT_LE(loaded.Reason().size(), 80u);
    Restore();
    EXPECT_EQ(s.Row(4), std::string("SCHED.PRF is unreadable (") + c.reason + "); the preferences were not changed.");
    EXPECT_EQ(s.st.Prefs, before);
    EXPECT_EQ(ReadAll(File()), c.bytes);
  }
}

TEST_F(PrefsFile, OnlyARegularFileCounts) {
  std::filesystem::create_directory(File());
  EXPECT_EQ(LoadPreferences(s.st), LoadResult::Missing);
  Save();  // cannot replace a directory: said so, never "saved"
  // Only the beginning is compared; the reason in brackets is left open.
  EXPECT_EQ(s.Row(6).rfind("Preferences NOT saved: SCHED.PRF could not be written (", 0), 0u) << s.Row(6);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_FALSE(std::filesystem::exists(s.st.WorkDir / "SCHED.PRF.tmp"));
}

// A read-only SCHED.PRF is kept and said to be so, as a read-only output
// file is; a save while another ClassPlan saves SCHED.PRF is refused.
TEST_F(PrefsFile, ReadOnlyOrBusyFileIsReportedAndKept) {
  // The content does not matter to a save; it only has to be recognisable afterwards.
  WriteAll(File(), Bytes(88, 0));
  std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  Save();
  EXPECT_EQ(s.Row(6), "Preferences NOT saved: SCHED.PRF is read-only and cannot be overwritten.");
  EXPECT_EQ(ReadAll(File()), Bytes(88, 0));

  // Removing the read-only file first leaves the other writer as the only cause for the next
  // refusal.
  std::filesystem::remove(File());
  AtomicFileWriter other;
  // This writer stays open during the save below and plays the part of the other ClassPlan.
  ASSERT_TRUE(other.Create(File()));
  // With the window cleared, the message on row 6 must come from the save that follows.
  s.con.ClearWindow();
  Save();
  EXPECT_EQ(s.Row(6), "Preferences NOT saved: SCHED.PRF is being saved by another ClassPlan; try again.");
  EXPECT_FALSE(std::filesystem::exists(File()));

  // Another file being saved holds up nothing.
  other.Discard();
  // A writer holds up only its own target, even with both files in one directory. The file is
  // still absent here, so its presence afterwards proves that the save went through.
  AtomicFileWriter slot;
  ASSERT_TRUE(slot.Create(s.st.WorkDir / "SCHED0.DAT"));
  s.con.ClearWindow();
  Save();
  EXPECT_TRUE(std::filesystem::exists(File())) << s.Text();
}

TEST_F(PrefsFile, StartUpReportsADamagedFileOnTheTitleScreen) {
  // 40 bytes end inside the main record, so the length alone condemns the file.
  WriteAll(File(), Bytes(40, 0x81));
  InitProgram(s.con, s.st);
  EXPECT_EQ(s.st.StartupNotice, "SCHED.PRF is unreadable (cut short); the built-in preferences are used.");
  EXPECT_EQ(s.st.Prefs, Preferences{});
  EXPECT_EQ(ReadAll(File()).size(), 40u);
}

// Each field of the record at its own offset, with values that differ from
// their neighbours so that two swapped fields cannot pass; then one break
// record after the 88 bytes.
TEST_F(PrefsFile, EveryFieldAtItsOwnOffset) {
  Preferences p;
  p.CompactWeight = 0.5;
  p.EvenSpreadWeight = -0.5;
  p.PreferredStart = 9.0;
  p.StartBeforeWeight = 0.25;
  p.StartAfterWeight = -0.25;
  p.StartAtWeight = 0.125;
  p.PreferredEnd = 18.0;
  p.EndAtWeight = -0.125;
  p.EndBeforeWeight = 0.75;
  p.EndAfterWeight = -0.75;
  p.ExactCreditsWeight = 1.0;
  p.FewerCreditsWeight = -1.0;
  p.MoreCreditsWeight = 0.0;
  // 300 is 0x012C, stored as 2C 01; a value below 256 would not show a lost high byte or a wrong
  // byte order.
  p.OptimumCredits = 300;
  p.EndAsSoonAsPossible = 0;
  p.MostHoursDays = 0x41;
  p.LeastHoursDays = 0x22;
  p.LastDay = 6;
  p.WantedBreaks = {{"10", "7", 12.0, 17.0, 0x7F}};
  // Each real is given in file order. For example 9 = 8 x 1.125 is 0x84 with 0x10 at the end, and
  // -0.75 = -(0.5 x 1.5) is 0x80 with 0xC0, the sign bit plus 0x40.
  const Bytes reals[13] = {{0x80, 0, 0, 0, 0, 0x00}, {0x80, 0, 0, 0, 0, 0x80}, {0x84, 0, 0, 0, 0, 0x10},
                           {0x7F, 0, 0, 0, 0, 0x00}, {0x7F, 0, 0, 0, 0, 0x80}, {0x7E, 0, 0, 0, 0, 0x00},
                           {0x85, 0, 0, 0, 0, 0x10}, {0x7E, 0, 0, 0, 0, 0x80}, {0x80, 0, 0, 0, 0, 0x40},
                           {0x80, 0, 0, 0, 0, 0xC0}, {0x81, 0, 0, 0, 0, 0x00}, {0x81, 0, 0, 0, 0, 0x80},
                           {0, 0, 0, 0, 0, 0}};
  Bytes want;
  for (const Bytes& r : reals) want.insert(want.end(), r.begin(), r.end());
  const Bytes tail{0x2C, 0x01, 0x00, 0x41, 0x22, 0x06, 0x01, 0, 0, 0};
  want.insert(want.end(), tail.begin(), tail.end());
  // Starting from zeros also requires the unused room behind both texts to be written as zeros.
  Bytes breakRecord(43, 0);
  breakRecord[0] = 2;  // importance text, room for 20
  breakRecord[1] = '1';
  breakRecord[2] = '0';
  breakRecord[21] = 1;  // break number, room for 4
  breakRecord[22] = '7';
  const Bytes start{0x84, 0, 0, 0, 0, 0x40}, end{0x85, 0, 0, 0, 0, 0x08};
  // The texts take 1 + 20 and 1 + 4 bytes, so the times begin at 26 and 32, the day mask is at 38
  // and the link fills 39 to 42.
  std::copy(start.begin(), start.end(), breakRecord.begin() + 26);
  std::copy(end.begin(), end.end(), breakRecord.begin() + 32);
  breakRecord[38] = 0x7F;  // the last record: its link stays zero
  want.insert(want.end(), breakRecord.begin(), breakRecord.end());
  ASSERT_EQ(want.size(), 131u);

  s.st.Prefs = p;
  Save();
  EXPECT_EQ(ReadAll(File()), want);

  Bytes otherLink = want;
  // The save wrote 1 in the link's first byte. Moving the set bit to the third byte catches a
  // reader that tests only the first.
  otherLink[84] = 0;  // any non-zero link announces the break
  otherLink[86] = 0x80;
  WriteAll(File(), otherLink);
  s.st.Prefs = Preferences{};
  InitProgram(s.con, s.st);  // start-up loads the file instead of the defaults
  // Exact comparison works because all these weights and whole hours have exact binary forms.
  EXPECT_EQ(s.st.Prefs, p);
  EXPECT_TRUE(s.st.StartupNotice.empty());
}

}  // namespace
