#include <gtest/gtest.h>

#include "shell/Program.h"
#include "support/Session.h"

TEST(Program, StartTitleMenuAndExitAtOnce) {
  Session s;
  s.keys.Type("x0");  // x ends the title pause, 0 ends the program
  EXPECT_EQ(RunProgram(s.con, s.st), 0);
  EXPECT_EQ(s.keys.PausedMs(), 2000);
  EXPECT_EQ(s.Row(1), FarewellLine().substr(0, FarewellLine().find_last_not_of(' ') + 1));
  EXPECT_EQ(FarewellLine().size(), 80u);
  for (int x = 0; x < 80; ++x) EXPECT_EQ(s.Screen().At(x, 0).Attr, 0x1E) << x;
  EXPECT_TRUE(s.Screen().CursorVisible());
}

TEST(Program, MenuIgnoresForeignKeysAndShowsCount) {
  Session s;
  InitProgram(s.con, s.st);
  s.keys.Type("69a\r\x1b").Press(Key::Up).Press(Key::F(1)).Type("0");
  MainMenu(s.con, s.st);
  EXPECT_EQ(s.Row(4), "Courses in memory: 0");
  const char* entries[] = {"[1]. Enter a new class.", "[2]. Modify a class.", "[3]. Delete a class.",
                           "[4]. List all classes.",  "[5]. Files.",          "[*]. Process schedule.",
                           "[0]. Exit program."};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.Row(6 + i), entries[i]) << "row " << 6 + i;
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(Program, QuitQuestionWhenDataModified) {
  Session s;
  InitProgram(s.con, s.st);
  s.st.DataModified = true;
  s.keys.Type("0xn0y");
  MainMenu(s.con, s.st);
  EXPECT_EQ(s.Row(20), "The data has been modified. Do you still want to quit (Y/N)? Y");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

// The fixed places of the title screen and the main-menu banner: a text
// centred on the whole screen has its framing blank at column
// trunc((79 - n) / 2 - 1) and starts right after it.
TEST(Program, TitleScreenAndBannerPositions) {
  Session s;
  InitProgram(s.con, s.st);
  EXPECT_THROW(TitleScreen(s.con, s.st), ScriptExhausted);  // waiting at the key pause
  const auto centred = [](const std::string& text) {
    return std::string(static_cast<std::size_t>((79 - static_cast<int>(text.size())) / 2 - 1), ' ') + text;
  };
  const std::string banner = std::string(ProgramName) + " " + ProgramVersion;
  EXPECT_EQ(s.Row(2), centred(std::string(26, '-')));
  EXPECT_EQ(s.Row(3), centred(banner));
  EXPECT_EQ(s.Row(6), centred(std::string(26, '-')));
  EXPECT_EQ(s.Row(23), std::string(47, '-'));
  EXPECT_FALSE(s.Row(24).empty());
  EXPECT_EQ(s.keys.PausedMs(), 2000);

  s.keys.Type("0");
  MainMenu(s.con, s.st);
  EXPECT_EQ(s.Row(1), centred(banner));
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(5), "");
}
