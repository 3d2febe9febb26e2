// classplan import FILE.csv --slot N [--description TEXT] [--force]
#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <vector>

#include "base/Cp437.h"
#include "cli/Command.h"
#include "exchange/ClassCsv.h"
#include "exchange/ClassCsvFiles.h"
#include "storage/SlotFile.h"

namespace fs = std::filesystem;

namespace {

struct ImportOptions {
  std::vector<std::string> Files;
  CLI::Option* Slot = nullptr;
  CLI::Option* Description = nullptr;
  CLI::Option* Force = nullptr;
};

// Reads and checks the file and the description before it writes the slot, so a Refusal from
// either comes before WriteSlotFile is reached.
int Import(const ImportOptions& o, const CommandContext& context) {
  if (o.Files.size() != 1) throw Refusal{"give one CSV file to import (try --help)"};
  const int n = SlotOption(*o.Slot);
  const std::string& file = o.Files.front();
  ClassCsvRead read = ReadClassCsv(file, file);
  // Once each, so the student knows what the file held that ClassPlan did
  // not take as it was.
  if (!read.IgnoredColumns.empty()) {
    std::string names;
    for (const std::string& column : read.IgnoredColumns) names += (names.empty() ? "" : ", ") + column;
    context.Note(file + ": ignored columns: " + names);
  }
  // Without a table each bad row gets its own note first, since the Refusal that ends the import
  // carries only one message.
  if (!read.Table) {
    for (const std::string& row : read.BadRows) context.Note(file + ": " + row);
    throw Refusal{read.Refusal + (read.BadRows.empty() ? "" : "; nothing is imported")};
  }
  for (const std::string& cut : read.Cuts) context.Note(file + ", " + cut);
  // Points into read, which must stay alive and unchanged until the slot is written and its
  // sections are counted.
  const ClassTable* table = &*read.Table;

  std::string description;
  if (const std::optional<std::string> given = ValueOf(*o.Description)) {
    auto cp437 = Utf8ToCp437(*given);
    if (!cp437) throw Refusal{"the description " + cp437.Reason()};
    if (cp437->empty()) throw Refusal{"the description must not be empty"};
    // The length is measured after the conversion, in CP437 bytes: an "é" takes two bytes in UTF-8
    // but counts as one here.
    if (cp437->size() > SlotDescriptionLength)
      throw Refusal{"the description is longer than " + std::to_string(SlotDescriptionLength) + " characters"};
    description = std::move(*cp437);
  } else {
    // Made from the file's name, which is no fault of the user's: a
    // character CP437 lacks becomes "?", and the text is cut to fit.
    description = Utf8ToCp437Shown("Imported from " + fs::path(file).filename().string());
    // The min matters for a short name: a plain resize to the full length would pad it with null
    // characters.
    description.resize(std::min(description.size(), SlotDescriptionLength));
  }

  const fs::path path = OutputPath(SlotPath(context.WorkDir, n), SlotFileName(n), o.Force->count() > 0);
  const SlotHeader current = ReadSlotHeader(path);
  // A damaged file counts as occupied too, so without --force only a missing slot file lets the
  // import go on.
  if (current.State != SlotState::Missing && o.Force->count() == 0)
    throw Refusal{
        SlotName(n) + " already holds " +
        (current.State == SlotState::Damaged ? "a damaged file" : "\"" + Cp437ToUtf8(current.Description) + "\"") +
        "; --force replaces it"};
  if (const Result<> written = WriteSlotFile(path, description, *table); !written) throw Refusal{written.Reason()};
  std::size_t sections = 0;
  for (const ClassRecord& c : table->Classes) sections += c.Sections.size();
  context.Out << SlotFileName(n) << ": " << table->ClassCount() << " classes, " << sections << " sections\n";
  return 0;
}

}  // namespace

Command AddImportCommand(CLI::App& app) {
  // CLI11 keeps a reference to Files and fills it while parsing, after this function has returned.
  // The options therefore live on the heap, and the shared_ptr captured by the action keeps them
  // there.
  auto o = std::make_shared<ImportOptions>();
  CLI::App* sub = app.add_subcommand("import");
  // Bound to a vector, so that several file names still parse and Import can refuse none or two
  // with its own message.
  sub->add_option("file", o->Files);
  o->Slot = sub->add_option("--slot");
  o->Description = sub->add_option("--description");
  o->Force = sub->add_flag("--force");
  return {sub, [o](const CommandContext& context) { return Import(*o, context); }};
}
