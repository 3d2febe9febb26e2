/*
 * Plays a key script to the program through two queues. Keys stay in script_ until they arrive in
 * waiting_, the keyboard buffer. Polling moves only typed-ahead keys across, while a plain key
 * arrives when the program blocks for one.
 */
#include "console/ScriptedBackend.h"

ScriptedBackend& ScriptedBackend::Type(std::string_view text) {
  for (char c : text) script_.push_back({KeyForChar(c), false});
  return *this;
}

ScriptedBackend& ScriptedBackend::Press(BiosKey key) {
  script_.push_back({key, false});
  return *this;
}

ScriptedBackend& ScriptedBackend::TypeAhead(std::string_view text) {
  for (char c : text) script_.push_back({KeyForChar(c), true});
  return *this;
}

ScriptedBackend& ScriptedBackend::PressAhead(BiosKey key) {
  script_.push_back({key, true});
  return *this;
}

void ScriptedBackend::Present(const TextScreen&) { ++presents_; }

// Keys marked as typed ahead join the keyboard buffer as soon as the program
// looks at the keyboard.
void ScriptedBackend::TakeAhead() {
  // Stops at the first plain key, so typed-ahead keys behind it stay unseen until a wait has taken
  // it.
  while (!script_.empty() && script_.front().ahead) {
    waiting_.push_back(script_.front().key);
    script_.pop_front();
  }
}

bool ScriptedBackend::KeyAvailable() {
  TakeAhead();
  return !waiting_.empty();
}

void ScriptedBackend::WaitForKey() {
  TakeAhead();
  if (!waiting_.empty()) return;
  if (script_.empty()) throw ScriptExhausted();
  waiting_.push_back(script_.front().key);
  script_.pop_front();
}

BiosKey ScriptedBackend::ReadKey() {
  WaitForKey();
  BiosKey k = waiting_.front();
  waiting_.pop_front();
  return k;
}
