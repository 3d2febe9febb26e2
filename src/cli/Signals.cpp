#include "cli/Signals.h"

#include <unistd.h>

#include <csignal>

#include "storage/AtomicFile.h"

namespace {

// Async-signal-safe calls only.
void OnTerminationSignal(int sig) {
  RemoveTemporaryFilesNow();
  ::_exit(128 + sig);
}

}  // namespace

void InstallCommandLineSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, sig);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
  // A pipe whose reader has gone (`| head`) fails the write with EPIPE
  // instead, and the command ends on that quietly.
  std::signal(SIGPIPE, SIG_IGN);
}
