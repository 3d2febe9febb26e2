#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "printer/CupsPrinter.h"
#include "screens/output/OpenOutput.h"
#include "support/PrivateCupsd.h"
#include "support/Session.h"

namespace {

const std::string NotReady = "** ERROR ** : Printer not ready. [R]etry or [C]ancel? ";

// A TCP listener on a loopback port that takes connections (the kernel
// completes them) and never reads or answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 8) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cupsd.Reason().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cupsd.Reason();
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "--- cupsd error_log ---\n" << cupsd.Log() << '\n';
  }
  PrivateCupsd cupsd;
};

TEST_F(CupsPrinterTest, PrintsTheWholeOutputAsOneUtf8Job) {
  cupsd.AsClient([&] {
    CupsPrinter printer(PrivateCupsd::Patience);
    EXPECT_EQ(printer.Status(), 0x90);
    Session s;
    s.con.SetPrinter(&printer);
    auto out = OpenOutput(s.con, s.st, Destination::Printer);
    ASSERT_TRUE(out);
    EXPECT_EQ(s.Text().find("ERROR"), std::string::npos);
    out->WriteLine("SCHEDULE # 1 OF  1 :");
    out->WriteLine("        \xDA\xC4\xC4\xC2\xC4\xC4\xBF");
    out->WriteLine("\xB3  TIME  \xB3 MATH 101\xB3");
    const Result<> finished = out->Finish();
    ASSERT_TRUE(finished) << finished.Reason();
  });
  const auto job = cupsd.WaitForJob();
  ASSERT_TRUE(job) << "the job never reached the queue's device";
  EXPECT_EQ(*job,
            "SCHEDULE # 1 OF  1 :\n"
            "        \u250C\u2500\u2500\u252C\u2500\u2500\u2510\n"
            "\u2502  TIME  \u2502 MATH 101\u2502\n");
}

// The states of every job the scheduler has had, oldest first.
std::vector<ipp_jstate_t> JobStates() {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::pair<int, ipp_jstate_t>> byId;
  for (int i = 0; i < n; ++i) byId.emplace_back(jobs[i].id, jobs[i].state);
  cupsFreeJobs(n, jobs);
  std::sort(byId.begin(), byId.end());
  std::vector<ipp_jstate_t> states;
  for (const auto& [id, state] : byId) states.push_back(state);
  return states;
}

// A long job goes out in pieces as it is written, never gathered whole; one
// abandoned half way (Esc) is withdrawn and nothing of it is printed.
TEST_F(CupsPrinterTest, LongJobsAreStreamedAndAnAbandonedOneIsWithdrawn) {
  const std::string line(79, 'x');
  cupsd.AsClient([&] {
    CupsPrinter printer(PrivateCupsd::Patience);
    Session s;
    s.con.SetPrinter(&printer);
    auto abandoned = OpenOutput(s.con, s.st, Destination::Printer);
    ASSERT_TRUE(abandoned);
    for (int i = 0; i < 5000; ++i) abandoned->WriteLine(line);  // 400 KB: several pieces sent
    EXPECT_EQ(JobStates().size(), 1u);                          // the job is at the scheduler already
    abandoned->Abandon();

    auto whole = OpenOutput(s.con, s.st, Destination::Printer);
    ASSERT_TRUE(whole);
    for (int i = 0; i < 5000; ++i) whole->WriteLine(line);
    whole->WriteLine("end");
    const Result<> finished = whole->Finish();
    ASSERT_TRUE(finished) << finished.Reason();
  });
  const auto job = cupsd.WaitForJob();
  ASSERT_TRUE(job) << "the job never reached the queue's device";
  std::string want;
  for (int i = 0; i < 5000; ++i) want += line + "\n";
  EXPECT_EQ(*job, want + "end\n");
  cupsd.AsClient([] {
    const auto states = JobStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], IPP_JSTATE_CANCELED);
  });
}

// A stopped queue and one that rejects jobs both count as not ready: the
// user gets the retry-or-cancel question and nothing is printed.
TEST_F(CupsPrinterTest, StoppedOrRejectingQueueIsNotReady) {
  cupsd.AsClient([&] {
    CupsPrinter printer(PrivateCupsd::Patience);
    std::string error;
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_PAUSE_PRINTER, error)) << error;
    EXPECT_EQ(printer.Status(), 0x08);
    EXPECT_EQ(printer.NotReadyReason(), "The printer's queue is stopped.");

    Session s;
    s.con.SetPrinter(&printer);
    s.keys.Type("r").Type("C");
    EXPECT_EQ(OpenOutput(s.con, s.st, Destination::Printer), nullptr);
    EXPECT_EQ(s.Row(2), NotReady + "r");
    EXPECT_EQ(s.Row(4), NotReady + "C");

    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_RESUME_PRINTER, error)) << error;
    EXPECT_EQ(printer.Status(), 0x90);
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_CUPS_REJECT_JOBS, error)) << error;
    EXPECT_EQ(printer.Status(), 0x08);
    EXPECT_EQ(printer.NotReadyReason(), "The printer is not accepting jobs.");
    const Result<> printed = printer.Print("x\n");
    EXPECT_FALSE(printed);
    EXPECT_EQ(printed.Reason(), "Printing failed: the printer is not accepting jobs.");
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_CUPS_ACCEPT_JOBS, error)) << error;
    EXPECT_EQ(printer.Status(), 0x90);
  });
  EXPECT_FALSE(std::filesystem::exists(cupsd.JobFile()));
}

// Nothing listens: not ready, and the reason is the scheduler, not a
// missing default printer.
TEST_F(CupsPrinterTest, UnreachableSchedulerIsNotReady) {
  cupsd.RunAsClientOf("127.0.0.1:" + std::to_string(PrivateCupsd::FreePort()), [] {
    CupsPrinter printer(PrivateCupsd::Patience);
    EXPECT_EQ(printer.Status(), 0x08);
    EXPECT_EQ(printer.NotReadyReason(), "The print server cannot be reached.");
    const Result<> printed = printer.Print("x\n");
    EXPECT_FALSE(printed);
    EXPECT_EQ(printed.Reason(), "Printing failed: the print server cannot be reached.");
  });
}

// A scheduler that takes the connection and never answers: every call gives
// up after its timeout and says so. The connection, which the kernel
// completes, gets a long timeout, so a slow machine cannot turn "does not
// answer" into "cannot be reached".
TEST_F(CupsPrinterTest, SchedulerThatNeverAnswersIsNotReady) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  cupsd.RunAsClientOf("127.0.0.1:" + std::to_string(silent.Port()), [] {
    CupsPrinter printer(std::chrono::milliseconds(100), {}, std::chrono::seconds(30));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(printer.Status(), 0x08);
    EXPECT_EQ(printer.NotReadyReason(), "The print server does not answer.");
    const Result<> printed = printer.Print("x\n");
    EXPECT_FALSE(printed);
    EXPECT_EQ(printed.Reason(), "Printing failed: the print server does not answer.");
    // A guard against a hang, not a speed target: the answer timeouts are 0.1 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // A stop request (a termination signal) ends a long wait at once.
    bool stop = false;
    CupsPrinter patient(std::chrono::minutes(10), [&] { return stop; });
    stop = true;
    EXPECT_EQ(patient.Status(), 0x08);
  });
}

}  // namespace
