#pragma once
// Steps through the real program that several tmux tests share.
#include <gtest/gtest.h>

#include <string>

#include "support/TmuxSession.h"

// Past the title screen to the main menu.
inline void ToMainMenu(TmuxSession& t) {
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitFor("PRESS A KEY TO CONTINUE")) << t.Capture();
  t.Type("x");
  ASSERT_TRUE(t.WaitFor("[0]. Exit program.")) << t.Capture();
}

// Restores slot k from the Files screen and goes back to the main menu.
inline void RestoreSlot(TmuxSession& t, int k) {
  t.Type("5");
  ASSERT_TRUE(t.WaitFor("[1]. Restore schedule.")) << t.Capture();
  t.Type("1");
  ASSERT_TRUE(t.WaitFor("you want to RESTORE:")) << t.Capture();
  t.Type(std::to_string(k));
  t.SendKeys("Enter");
  ASSERT_TRUE(t.WaitFor("Schedule restored.")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("[0]. Back to main menu.")) << t.Capture();
  t.Type("0");
  ASSERT_TRUE(t.WaitFor("[0]. Exit program.")) << t.Capture();
}
