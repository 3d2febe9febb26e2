#pragma once
#include <vector>

#include "console/ScriptedBackend.h"
#include "console/TextScreen.h"

// A scripted backend that keeps every screen it was asked to present, so a
// test can see what the user saw while the program waited for a key.
class RecordingBackend : public ScriptedBackend {
 public:
  void Present(const TextScreen& screen) override {
    ScriptedBackend::Present(screen);
    frames.push_back(screen);
  }
  std::vector<TextScreen> frames;
};
