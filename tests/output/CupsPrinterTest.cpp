/*
 * Sends program output through CupsPrinter to a private CUPS scheduler and checks what arrives at
 * the queue's device, or what the user is told when the queue can't take it. Each test has its own
 * scheduler and does its printing inside a client callback; the finished job is read after that
 * callback returns. Status gives 0x90 when the queue takes jobs and 0x08 in the not-ready cases.
 */
#include "output/CupsPrinter.h"

#include <gtest/gtest.h>

#include "output/OpenOutput.h"
#include "support/PrivateCupsd.h"
#include "support/Session.h"

namespace {

const std::string NotReady = "** ERROR ** : Printer not ready. [R]etry or [C]ancel? ";

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, so the tests may assume a working scheduler.
    if (!cupsd.Reason().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cupsd.Reason();
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "--- cupsd error_log ---\n" << cupsd.Log() << '\n';
  }
  PrivateCupsd cupsd;
};

TEST_F(CupsPrinterTest, PrintsTheWholeOutputAsOneUtf8Job) {
  // A failed ASSERT in the callback leaves only the callback, so the checks after it still run.
  cupsd.AsClient([&] {
    CupsPrinter printer;
    EXPECT_EQ(printer.Status(), 0x90);
    Session s;
    s.con.SetPrinter(&printer);
    auto out = OpenOutput(s.con, s.st, Destination::Printer);
    ASSERT_TRUE(out);
    EXPECT_EQ(s.Text().find("ERROR"), std::string::npos);
    out->WriteLine("SCHEDULE # 1 OF  1 :");
    out->WriteLine("        \xDA\xC4\xC4\xC2\xC4\xC4\xBF");
    out->WriteLine("\xB3  TIME  \xB3 MATH 101\xB3");
    std::string error;
    ASSERT_TRUE(out->Finish(error)) << error;
  });
  const auto job = cupsd.WaitForJob();
  ASSERT_TRUE(job) << "the job never reached the queue's device";
  EXPECT_EQ(*job,
            "SCHEDULE # 1 OF  1 :\n"
            "        \u250C\u2500\u2500\u252C\u2500\u2500\u2510\n"
            "\u2502  TIME  \u2502 MATH 101\u2502\n");
}

// A stopped queue and one that rejects jobs both count as not ready: the
// user gets the retry-or-cancel question and nothing is printed.
TEST_F(CupsPrinterTest, StoppedOrRejectingQueueIsNotReady) {
  cupsd.AsClient([&] {
    CupsPrinter printer;
    std::string error;
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_PAUSE_PRINTER, error)) << error;
    EXPECT_EQ(printer.Status(), 0x08);

    Session s;
    s.con.SetPrinter(&printer);
    // The queue is still stopped at the retry, so r brings the question back and C ends it with no
    // output.
    s.keys.Type("r").Type("C");
    EXPECT_EQ(OpenOutput(s.con, s.st, Destination::Printer), nullptr);
    EXPECT_EQ(s.Row(2), NotReady + "r");
    EXPECT_EQ(s.Row(4), NotReady + "C");

    // Resumed first, so the next 0x08 can come only from rejecting jobs.
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_RESUME_PRINTER, error)) << error;
    EXPECT_EQ(printer.Status(), 0x90);
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_CUPS_REJECT_JOBS, error)) << error;
    EXPECT_EQ(printer.Status(), 0x08);
    EXPECT_FALSE(printer.Print("x\n", error));
    EXPECT_EQ(error, "Printing failed: the printer is not accepting jobs.");
    ASSERT_TRUE(cupsd.QueueOperation(IPP_OP_CUPS_ACCEPT_JOBS, error)) << error;
    EXPECT_EQ(printer.Status(), 0x90);
  });
  EXPECT_FALSE(std::filesystem::exists(cupsd.JobFile()));
}

TEST_F(CupsPrinterTest, UnreachableSchedulerIsNotReady) {
  cupsd.RunAsClientOf("127.0.0.1:" + std::to_string(PrivateCupsd::FreePort()), [] {
    CupsPrinter printer;
    EXPECT_EQ(printer.Status(), 0x08);
    std::string error;
    EXPECT_FALSE(printer.Print("x\n", error));
    // With no scheduler to ask, no default printer is found.
    EXPECT_EQ(error, "Printing failed: no default printer is set up.");
  });
}

}  // namespace
