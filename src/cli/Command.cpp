#include "cli/Command.h"

#include <CLI/CLI.hpp>

#include "base/Text.h"
#include "storage/PreferencesFile.h"
#include "storage/SlotFile.h"

namespace fs = std::filesystem;

void CommandContext::Note(std::string_view text) const { Err << "classplan: " << Name << ": " << text << "\n"; }

std::optional<std::string> ValueOf(const CLI::Option& option) {
  if (option.count() == 0) return std::nullopt;
  return option.as<std::string>();
}

int NumberOption(std::string_view option, const std::string& text, int lo, int hi) {
  const auto n = ReadWholeInteger(text);
  if (!n || text.empty() || text[0] == ' ' || *n < lo || *n > hi)
    throw Refusal{"--" + std::string(option) + " takes a number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not '" + text + "'"};
  return *n;
}

int SlotOption(const CLI::Option& slot) {
  const std::optional<std::string> text = ValueOf(slot);
  if (!text) throw Refusal{"--slot N (1 to 10) is needed (try --help)"};
  return NumberOption("slot", *text, 1, SlotCount);
}

std::string SlotName(int n) { return "slot " + std::to_string(n) + " (" + SlotFileName(n) + ")"; }

ClassTable ReadSlot(const fs::path& workDir, int n) {
  const fs::path path = SlotPath(workDir, n);
  if (ReadSlotHeader(path).State == SlotState::Missing) throw Refusal{SlotName(n) + " is empty"};
  auto contents = ReadSlotFile(path);
  if (!contents) throw Refusal{SlotName(n) + ": " + contents.Reason()};
  ClassTable t;
  t.Classes = std::move(contents->Classes);
  return t;
}

Preferences ReadPreferences(const fs::path& workDir) {
  Preferences prefs;
  if (const Result<LoadResult> loaded = LoadPreferences(workDir, prefs); !loaded)
    throw Refusal{std::string(PreferencesFileName) + ": " + loaded.Reason()};
  return prefs;
}

void WriteOut(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
