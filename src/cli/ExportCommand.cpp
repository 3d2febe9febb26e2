// classplan export --slot N
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "exchange/ClassCsv.h"

// CLI11's app owns the option and the action keeps only a bare pointer, so the app must outlive
// the returned Command.
Command AddExportCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("export");
  CLI::Option* slot = sub->add_option("--slot");
  return {sub, [slot](const CommandContext& context) {
            WriteOut(context.Out, EncodeClassCsv(ReadSlot(context.WorkDir, SlotOption(*slot))));
            return 0;
          }};
}
