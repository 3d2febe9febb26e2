#pragma once

// Ends the command line on Ctrl-C (SIGINT), SIGTERM, SIGHUP or SIGQUIT as the
// screens end: the temporary files of the saves under way are removed and
// the exit code is 128 plus the signal's number. SIGPIPE is ignored: a
// write to a pipe whose reader has gone fails instead.
void InstallCommandLineSignalHandlers();
