/*
 * Runs a single command when there are arguments, and otherwise the interactive program on a
 * terminal. The interactive path makes the backend first, then the printer and console that rely
 * on it, and turns a normal end, an interruption or an exception into the exit code.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Signals.h"
#include "console/Console.h"
#include "console/TerminalBackend.h"
#include "printer/DefaultPrinter.h"
#include "shell/Program.h"
#include "storage/AtomicFile.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    InstallCommandLineSignalHandlers();
    return RunCommandLine(args, std::cout, std::cerr, ".");
  }

  SetEmergencyCleanup(RemoveTemporaryFilesNow);
  int code = 0;
  try {
    // When either stream is not a terminal this check is skipped, and a null backend below gives
    // the message instead.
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
      // A termination request ends a wait for the print system at once.
      auto printer = MakeDefaultPrinter([&b = *backend] { return b.PendingInterrupt() != 0; });
      // The inner block destroys the console and the printer, whose callback refers to the
      // backend, before backend.reset() runs.
      Console con(*backend, printer.get());
      ProgramState st;
      try {
        code = RunProgram(con, st);
        backend->KeepFinalScreen();
      } catch (const ProgramInterrupted& e) {
        // 128 plus the signal number, as shells report it: SIGINT, 2, gives 130.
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
