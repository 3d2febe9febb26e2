#pragma once
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "console/ConsoleBackend.h"

// Thrown when the program wants a key after the script has run out, so a test
// fails at once instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script has run out: the program asked for another key") {}
};

// A console backend for tests: keys come from a script, the screen is the
// model itself. A scripted key arrives when the program waits for a key;
// keys given with TypeAhead are already waiting (typed earlier), so
// KeyAvailable sees them.
class ScriptedBackend : public ConsoleBackend {
 public:
  // Each character becomes its key ('\r' Enter, '\x1b' Esc, '\b' Backspace).
  ScriptedBackend& Type(std::string_view text);
  ScriptedBackend& Press(BiosKey key);
  ScriptedBackend& TypeAhead(std::string_view text);
  ScriptedBackend& PressAhead(BiosKey key);

  void Present(const TextScreen& screen) override;
  bool KeyAvailable() override;
  void WaitForKey() override;
  BiosKey ReadKey() override;
  void Pause(int milliseconds) override { pausedMs_ += milliseconds; }
  void Beep() override { ++beeps_; }
  Adapter DetectAdapter() override { return adapter_; }
  int PendingInterrupt() override { return interrupt_; }

  // Any code, as a detection may report it.
  void SetAdapter(int code) { adapter_ = static_cast<Adapter>(code); }
  // Makes the next console call throw ProgramInterrupted.
  void RaiseInterrupt(int sig) { interrupt_ = sig; }

  std::size_t KeysLeft() const { return script_.size() + waiting_.size(); }
  long PausedMs() const { return pausedMs_; }
  int Beeps() const { return beeps_; }
  std::size_t Presents() const { return presents_; }

 private:
  struct Scripted {
    BiosKey key;
    bool ahead;
  };
  void TakeAhead();

  std::deque<Scripted> script_;
  std::deque<BiosKey> waiting_;
  long pausedMs_ = 0;
  int beeps_ = 0;
  Adapter adapter_ = Adapter::Vga;
  int interrupt_ = 0;
  std::size_t presents_ = 0;
};
