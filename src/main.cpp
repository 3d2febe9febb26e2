#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/Console.h"
#include "console/TerminalBackend.h"
#include "output/DefaultPrinter.h"
#include "shell/Program.h"

namespace {

void PrintUsage() {
  std::printf(
      "Usage: classplan [--help | --version]\n"
      "\n"
      "ClassPlan puts together a weekly class timetable. Type in the classes you\n"
      "are considering and their sections; ClassPlan finds every combination\n"
      "without a clash, ranks them by your preferences and shows each as a list\n"
      "and as a timetable grid, on the screen, on the printer or in a text file.\n"
      "\n"
      "Files, all in the current directory:\n"
      "  SCHED.PRF                  your saved preferences (read at start-up)\n"
      "  SCHED0.DAT .. SCHED9.DAT   the ten class-set slots of the Files screen\n"
      "  SCHEDULE.TXT               default name of the schedules written to a file\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      PrintUsage();
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("%s %s\n", ProgramName, ProgramVersion);
      return 0;
    }
    std::fprintf(stderr, "classplan: unknown argument '%s' (try --help)\n", argv[1]);
    return 2;
  }

  int code = 0;
  try {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
      if (const std::string refusal = TerminalRefusal(STDOUT_FILENO); !refusal.empty()) {
        std::fprintf(stderr, "classplan: %s\n", refusal.c_str());
        return 1;
      }
    }
    auto backend = MakeTerminalBackend();
    if (!backend) {
      std::fprintf(stderr, "classplan: needs a terminal (standard input and output, and TERM naming its type)\n");
      return 1;
    }
    {
      auto printer = MakeDefaultPrinter();
      Console con(*backend, printer.get());
      ProgramState st;
      try {
        code = RunProgram(con, st);
        backend->KeepFinalScreen();
      } catch (const ProgramInterrupted& e) {
        code = 128 + e.Signal;
      }
    }
    backend.reset();  // restores the terminal
  } catch (const std::exception& e) {
    // The backend is gone by now, so the message lands on the restored terminal.
    std::fprintf(stderr, "classplan: %s\n", e.what());
    return 1;
  }
  return code;
}
