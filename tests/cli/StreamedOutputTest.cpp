// The schedules command writes each schedule as it is produced: the whole
// output exists nowhere, a pipe closed early ends the run quietly, and a
// set of more than a million schedules is counted and written in full.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "storage/SlotFile.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

// Class A of `a` sections on Monday and the optional class B of `b` on
// Tuesday, all at the same hour: a * (b + 1) schedules.
ClassTable Grid(int a, int b) {
  ClassTable t;
  std::vector<SectionRecord> first, second;
  for (int s = 0; s < a; ++s) first.push_back(Section(8.00, 8.50, Mon, std::to_string(s)));
  for (int s = 0; s < b; ++s) second.push_back(Section(9.00, 9.50, Tue, std::to_string(s)));
  t.Classes = {Class("A", first, {.Credits = 3}), Class("B", second, {.Credits = 4, .Optional = true})};
  return t;
}

struct Slot {
  TempDir dir;
  explicit Slot(const ClassTable& t) { EXPECT_TRUE(WriteSlotFile(SlotPath(dir.Path(), 1), "grid", t)); }
};

// A standard output that counts what it is given and keeps only the start
// and the end; after failAfter bytes it fails with the given errno.
class CountingOutput : public std::streambuf {
 public:
  explicit CountingOutput(std::size_t failAfter = SIZE_MAX, int error = 0) : failAfter_(failAfter), error_(error) {}
  std::size_t bytes = 0, lines = 0, headings = 0, refused = 0;
  std::string head, tail;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (bytes >= failAfter_) {
      ++refused;
      errno = error_;
      return 0;
    }
    const std::string_view piece(s, static_cast<std::size_t>(n));
    bytes += piece.size();
    for (std::size_t at = piece.find('\n'); at != std::string_view::npos; at = piece.find('\n', at + 1)) ++lines;
    for (std::size_t at = piece.find("SCHEDULE #"); at != std::string_view::npos; at = piece.find("SCHEDULE #", at + 1))
      ++headings;
    if (head.size() < 4096) head += piece.substr(0, 4096);
    tail =
        (tail + std::string(piece)).substr(tail.size() + piece.size() > 4096 ? tail.size() + piece.size() - 4096 : 0);
    return n;
  }
  int overflow(int c) override {
    const char ch = static_cast<char>(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t failAfter_;
  int error_;
};

int RunCli(const fs::path& dir, std::vector<std::string> args, std::streambuf& buf, std::string& err) {
  std::ostream out(&buf);
  std::ostringstream e;
  const int code = RunCommandLine(args, out, e, dir);
  err = e.str();
  return code;
}

}  // namespace

// 1,001 x 1,001 schedules, past the million one search of the screens
// keeps: the count is exact and every schedule is written.
TEST(StreamedOutput, EveryScheduleOfAMillionAndMoreIsWrittenWithTheExactCount) {
  Slot slot(Grid(1001, 1000));
  CountingOutput text;
  std::string err;
  ASSERT_EQ(RunCli(slot.dir.Path(), {"schedules", "--slot", "1"}, text, err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(text.headings, 1'002'001u);
  EXPECT_TRUE(text.head.starts_with("SCHEDULE # 1 OF 1002001 :\n")) << text.head.substr(0, 80);
  EXPECT_NE(text.tail.find("SCHEDULE #1002001 OF 1002001 :\n"), std::string::npos);

  CountingOutput json;
  ASSERT_EQ(RunCli(slot.dir.Path(), {"schedules", "--slot", "1", "--format", "json", "--top", "2"}, json, err), 0);
  const auto d = nlohmann::json::parse(json.head);
  EXPECT_EQ(d["count"], 1'002'001);
  EXPECT_EQ(d["complete"], true);
  EXPECT_EQ(d["schedules"].size(), 2u);
}

// The JSON stays one valid document however many schedules it holds, none
// included; the CSV is one header and a row per meeting.
TEST(StreamedOutput, TheStreamedFormsAreWholeDocuments) {
  struct Case {
    int a, b;
    std::size_t schedules;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{3, 2, 9}}) {
    SCOPED_TRACE(c.schedules);
    ClassTable t = Grid(c.a, c.b);
    if (c.schedules == 0) {
      t = Grid(1, 0);
      t.Classes.push_back(Class("C", {Section(8.10, 8.20, Mon)}));  // always clashes with A
    }
    Slot slot(t);
    CountingOutput json, csv;
    std::string err;
    ASSERT_EQ(RunCli(slot.dir.Path(), {"schedules", "--slot", "1", "--format", "json"}, json, err), 0) << err;
    const auto d = nlohmann::json::parse(json.head);
    EXPECT_EQ(d["count"], c.schedules);
    EXPECT_EQ(d["schedules"].size(), c.schedules);
    for (std::size_t i = 0; i < c.schedules; ++i) EXPECT_EQ(d["schedules"][i]["number"], i + 1);
    ASSERT_EQ(RunCli(slot.dir.Path(), {"schedules", "--slot", "1", "--format", "csv"}, csv, err), 0) << err;
    // Every schedule takes class A (one row); B is optional with b sections.
    const std::size_t withB = static_cast<std::size_t>(c.a * c.b);
    EXPECT_EQ(csv.lines, 1 + c.schedules + withB);
  }
}

// A reader that goes (EPIPE) ends the run at once and quietly, exit code 0;
// any other failure of standard output is said, with exit code 2, and also
// stops the writing.
TEST(StreamedOutput, AReaderThatGoesEndsTheRunQuietlyAndOtherFailuresAreSaid) {
  Slot slot(Grid(1001, 1000));
  for (const std::string format : {"text", "csv", "json"}) {
    SCOPED_TRACE(format);
    std::string err;
    CountingOutput gone(100'000, EPIPE);
    EXPECT_EQ(RunCli(slot.dir.Path(), {"schedules", "--slot", "1", "--format", format}, gone, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(gone.refused, 1u);
    for (const bool best : {false, true}) {
      CountingOutput full(best ? 0 : 100'000, ENOSPC);
      std::vector<std::string> args = {"schedules", "--slot", "1", "--format", format};
      if (best) args.push_back("--best");
      EXPECT_EQ(RunCli(slot.dir.Path(), args, full, err), 2);
      EXPECT_EQ(err, "classplan: schedules: cannot write to standard output (No space left on device)\n");
      EXPECT_EQ(full.refused, 1u);  // the writing stopped there
    }
  }
}

// The real program into `| head`: the pipe is closed after the first bytes;
// the program ends at once, exit code 0, nothing on standard error.
TEST(StreamedOutput, ThePipeOfHeadClosedEarlyEndsTheProgramWithCode0) {
  Slot slot(Grid(1001, 1000));
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (const int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(slot.dir.Path().c_str()) != 0) ::_exit(1);
    ::execl(CLASSPLAN_BINARY, CLASSPLAN_BINARY, "schedules", "--slot", "1", static_cast<char*>(nullptr));
    ::_exit(1);
  }
  ::close(out[1]);
  ::close(err[1]);
  char first[256];
  ASSERT_GT(::read(out[0], first, sizeof first), 0);
  EXPECT_TRUE(std::string(first, 10) == "SCHEDULE #");
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char said[256];
  EXPECT_EQ(::read(err[0], said, sizeof said), 0);
  ::close(err[0]);
}
