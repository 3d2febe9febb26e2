#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

#include "base/Text.h"
#include "base/Version.h"
#include "cli/Command.h"
#include "storage/AtomicFile.h"

namespace fs = std::filesystem;

std::string UsageText() {
  return "Usage: classplan [--help | --version]\n"
         "       classplan import FILE.csv --slot N [--description TEXT] [--force]\n"
         "       classplan export --slot N\n"
         "       classplan schedules --slot N [--best] [--top K] [--format text|csv|json]\n"
         "                           [--time-limit SECONDS] [FILTERS]\n"
         "       classplan calendar --slot N (--best | --rank K) --term FIRST..LAST\n"
         "                          [--tz AREA/CITY] [--skip FIRST..LAST]...\n"
         "                          [-o FILE [--force]]\n"
         "                          [--time-limit SECONDS] [FILTERS]\n"
         "\n"
         "ClassPlan puts together a weekly class timetable. Type in the classes you\n"
         "are considering and their sections; ClassPlan finds every combination\n"
         "without a clash, ranks them by your preferences and shows each as a list\n"
         "and as a timetable grid, on the screen, on the printer or in a text file.\n"
         "Without arguments it starts on the terminal.\n"
         "\n"
         "Commands, for scripts (nothing is drawn; errors go to standard error with\n"
         "exit code 2):\n"
         "  import     checks a class CSV file whole and writes it into slot N\n"
         "             (an existing slot only with --force)\n"
         "  export     writes the classes of slot N as CSV to standard output\n"
         "  schedules  writes the compatible schedules of slot N to standard output,\n"
         "             or with --best their ranking by the saved SCHED.PRF\n"
         "  calendar   writes the best or the K-th ranked schedule of slot N as an\n"
         "             iCalendar file (standard output, or FILE with -o); the term's\n"
         "             days are ISO dates, for example 2026-09-07..2026-12-18; --tz\n"
         "             names the zone (America/Chicago; the machine's when it has\n"
         "             one), each --skip a day or days without classes\n"
         "\n"
         "FILTERS of schedules and calendar: only the schedules that keep all of them\n"
         "are found, counted and ranked; when none does, standard error names the\n"
         "filters that leave none and the exit code is 1.\n"
         "  --free DAYS             no class on those days, for example F or MWF\n"
         "  --not-before HH:MM      no class starts earlier (10:00, 14:30 or 10:00AM)\n"
         "  --not-after HH:MM       no class ends later\n"
         "  --lock CODE/SECTION     the class takes this section, for example CS101/02\n"
         "  --exclude CODE/SECTION  the class never takes this section\n"
         "  (--lock and --exclude may be given more than once)\n"
         "\n"
         "A file a command writes must be an ordinary file or new; a symbolic link\n"
         "is followed only with --force.\n"
         "\n"
         "CSV columns: code,name,credits,must,section,start,end,days,schedule\n"
         "(one row per meeting of a section; a class without sections is one row;\n"
         "must and schedule may be left out, other columns are ignored).\n"
         "\n"
         "Files, all in the current directory:\n"
         "  SCHED.PRF                  your saved preferences (read at start-up)\n"
         "  SCHED0.DAT .. SCHED9.DAT   the ten class-set slots of the Files screen\n"
         "  SCHEDULE.TXT               default name of the schedules written to a file\n";
}

namespace {

// "NAME: " for a command's options, nothing for the program's own.
std::string Prefix(const CLI::App& app) { return app.get_parent() != nullptr ? app.get_name() + ": " : ""; }

std::string GivenTwice(const CLI::Option& option) {
  const std::size_t n = option.count();
  return option.get_name() + " given " + (n == 2 ? std::string("twice") : std::to_string(n) + " times");
}

// Every option at most once: a second value would silently replace the
// first. An option that takes all its values (--skip, --lock, --exclude) may be repeated.
void RefuseRepeated(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options())
    if (!option->get_positional() && option->count() > 1 &&
        option->get_multi_option_policy() != CLI::MultiOptionPolicy::TakeAll)
      throw Refusal{Prefix(app) + GivenTwice(*option)};
}

// What CLI11 left over after the options it knows: an unknown argument of
// the program, or an unknown option of a command ("--", which ends a
// command's options, aside), then the words a command takes none of.
void RefuseLeftovers(const CLI::App& app, const std::vector<std::string>& words = {}) {
  for (const std::string& a : app.remaining()) {
    if (app.get_parent() == nullptr) throw Refusal{"unknown argument '" + a + "' (try --help)"};
    if (a != "--") throw Refusal{Prefix(app) + "unknown option '" + a + "' (try --help)"};
  }
  if (!words.empty()) throw Refusal{Prefix(app) + "unexpected argument '" + words.front() + "' (try --help)"};
}

// CLI11's word for an option's missing value, a flag given a value or an
// option given twice, in ClassPlan's words: the option is found by the name
// the message starts with, in the program's options or the command's.
std::string Mismatch(const CLI::App& app, const CLI::ArgumentMismatch& e) {
  const std::string_view what = e.what();
  std::vector<const CLI::App*> apps = {&app};
  for (const CLI::App* sub : app.get_subcommands()) apps.push_back(sub);
  for (auto a = apps.rbegin(); a != apps.rend(); ++a)
    for (const CLI::Option* option : (*a)->get_options()) {
      const std::string name = option->get_name();
      if (!name.empty() && what.starts_with(name + ":"))
        return Prefix(**a) + (option->count() > 1 ? GivenTwice(*option) : name + " needs a value (try --help)");
      for (const std::string& lname : option->get_lnames())
        if (what.starts_with(lname + " was given")) return Prefix(**a) + "--" + lname + " takes no value (try --help)";
    }
  return Prefix(*apps.back()) + std::string(what) + " (try --help)";
}

// The app of the program's own options and of every command. The program's
// own --help is a plain flag, as --version is: each must stand alone; after
// a command, -h or --help anywhere gives the usage. Every option may be
// given once. A command that takes no words still collects them (in words),
// so that what follows its "--" stays with it and is refused as its own.
struct CommandLineApp {
  CLI::App Cli{"", "classplan"};
  CLI::Option* Help = nullptr;
  CLI::Option* Version = nullptr;
  std::vector<Command> Commands;
  std::map<const CLI::App*, std::vector<std::string>> Words;

  CommandLineApp() {
    Cli.set_help_flag();
    Cli.allow_extras();
    Cli.require_subcommand(0, 1);
    Cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::Throw)->disable_flag_override();
    Help = Cli.add_flag("-h,--help");
    Version = Cli.add_flag("--version");
    Commands = {AddImportCommand(Cli), AddExportCommand(Cli), AddSchedulesCommand(Cli), AddCalendarCommand(Cli)};
    const auto positional = [](const CLI::Option* o) { return o->get_positional(); };
    for (const Command& c : Commands) {
      c.Options->set_help_flag("-h,--help");
      if (c.Options->get_options(positional).empty()) c.Options->add_option("words", Words[c.Options]);
      for (CLI::Option* o : c.Options->get_options(positional)) o->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
  }

  // Parses args; false when they ask for the usage. CLI11's errors become
  // refusals.
  bool Parse(std::span<const std::string> args) {
    try {
      std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes the last first
      Cli.parse(reversed);
      return true;
    } catch (const CLI::CallForHelp&) {
      return false;
    } catch (const CLI::ArgumentMismatch& e) {
      throw Refusal{Mismatch(Cli, e)};
    } catch (const CLI::ParseError& e) {
      const std::vector<CLI::App*> given = Cli.get_subcommands();
      throw Refusal{Prefix(given.empty() ? Cli : *given.front()) + e.what() + " (try --help)"};
    }
  }
};

int RunCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err, const fs::path& workDir) {
  try {
    CommandLineApp app;
    if (!app.Parse(args)) {
      out << UsageText();
      return 0;
    }
    RefuseRepeated(app.Cli);
    if (app.Help->count() > 0 || app.Version->count() > 0) {
      if (args.size() > 1) {
        const std::string& a = args[0];
        throw Refusal{"unknown argument '" + (a == "-h" || a == "--help" || a == "--version" ? args[1] : a) +
                      "' (try --help)"};
      }
      if (app.Help->count() > 0)
        out << UsageText();
      else
        out << ProgramName << " " << ProgramVersion << "\n";
      return 0;
    }
    RefuseLeftovers(app.Cli);
    for (const Command& c : app.Commands) {
      if (!c.Options->parsed()) continue;
      RefuseRepeated(*c.Options);
      RefuseLeftovers(*c.Options, app.Words[c.Options]);
      try {
        return c.Run(CommandContext{c.Options->get_name(), out, err, workDir});
      } catch (const Refusal& r) {
        throw Refusal{Prefix(*c.Options) + r.Why};
      }
    }
    throw Refusal{"unknown argument '" + args.front() + "' (try --help)"};
  } catch (const Refusal& r) {
    // Texts of files and arguments are in it: never a control character.
    err << "classplan: " << ShownInMessage(r.Why) << "\n";
    return 2;
  }
}

}  // namespace

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err, const fs::path& workDir) {
  // As the screens do at start-up: what a killed run left behind goes.
  RemoveStaleTemporaryFiles(workDir);
  const auto cannotWrite = [&](int error) {
    const std::string& first = args.front();
    err << "classplan: " << (first.starts_with("-") ? std::string() : first + ": ") << "cannot write to standard output"
        << (error != 0 ? " (" + std::generic_category().message(error) + ")" : std::string()) << "\n";
    return 2;
  };
  int code = 0;
  try {
    code = RunCommand(args, out, err, workDir);
  } catch (const OutputClosed& closed) {
    // The reader of a pipe that stops reading (`| head`) has what it asked
    // for: not an error.
    return closed.ReaderGone() ? 0 : cannotWrite(closed.Errno);
  }
  // A full disk behind standard output is an error, not a success with a
  // cut output; a pipe whose reader has gone is not.
  errno = 0;
  if (!out.flush()) {
    const int error = errno;
    return error == EPIPE ? code : cannotWrite(error);
  }
  return code;
}
