#include "printer/CupsPrinter.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/Text.h"

namespace {

struct DestDeleter {
  void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
struct HttpDeleter {
  void operator()(http_t* h) const { httpClose(h); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;
using HttpPtr = std::unique_ptr<http_t, HttpDeleter>;

constexpr std::uint8_t ReadyStatus = 0x90;
constexpr std::uint8_t IoErrorStatus = 0x08;
// How often a wait for the scheduler looks at the clock and the stop request.
constexpr double PollSeconds = 0.1;
// Job data goes out in pieces of this size, each with a fresh timeout.
constexpr std::size_t PieceSize = 64 * 1024;

int WaitCallback(http_t*, void* printer) { return static_cast<CupsPrinter*>(printer)->OnWait(); }

// The reason for the last failed request: our words for the usual cases,
// else the scheduler's own.
std::string LastReason() {
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "the printer is not accepting jobs";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return "the print scheduler cannot be reached";
    case IPP_STATUS_ERROR_NOT_FOUND: return "the printer no longer exists";
    default: break;
  }
  std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "";
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason.empty() ? "unknown error" : reason;
}

// One line, cut to fit one row after the browser's "** ERROR ** : ".
std::string Line(std::string_view what, const std::string& reason) {
  std::string line = std::string(what) + ": " + reason;
  constexpr std::size_t maxLen = 65;
  if (line.size() > maxLen) line.resize(maxLen);
  return line + ".";
}

// Why a destination does not take jobs now, as a sentence; empty when it does.
std::string Refusal(const cups_dest_t& dest) {
  const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
  if (state && ReadWholeInteger(state) == static_cast<int>(IPP_PSTATE_STOPPED))
    return "The printer's queue is stopped.";
  if (accepting && std::strcmp(accepting, "false") == 0) return "The printer is not accepting jobs.";
  return {};
}

}  // namespace

CupsPrinter::CupsPrinter(std::chrono::milliseconds timeout, std::function<bool()> stop,
                         std::optional<std::chrono::milliseconds> connectTimeout)
    : timeout_(timeout), connectTimeout_(connectTimeout.value_or(timeout)), stop_(std::move(stop)) {}

void CupsPrinter::StartWait() { deadline_ = std::chrono::steady_clock::now() + timeout_; }

int CupsPrinter::OnWait() {
  if (stop_ && stop_()) {
    stopped_ = true;
    return 0;
  }
  if (std::chrono::steady_clock::now() >= deadline_) {
    timedOut_ = true;
    return 0;
  }
  return 1;
}

namespace {

// A connection of our own to the scheduler, so that every wait on it is
// bounded; nothing when it cannot be reached in time.
HttpPtr Connect(CupsPrinter& printer, std::chrono::milliseconds timeout) {
  HttpPtr http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            static_cast<int>(timeout.count()), nullptr));
  if (http) httpSetTimeout(http.get(), PollSeconds, WaitCallback, &printer);
  return http;
}

}  // namespace

std::uint8_t CupsPrinter::Status() {
  timedOut_ = stopped_ = false;
  reason_.clear();
  StartWait();
  const HttpPtr http = Connect(*this, connectTimeout_);
  if (!http) {
    reason_ = "The print server cannot be reached.";
    return IoErrorStatus;
  }
  StartWait();
  const DestPtr dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
  if (!dest) {
    if (stopped_)
      reason_ = "Stopped.";
    else if (timedOut_)
      reason_ = "The print server does not answer.";
    else if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      reason_ = "The print server cannot be reached.";
    else
      reason_ = "No default printer is set up.";
    return IoErrorStatus;
  }
  reason_ = Refusal(*dest);
  if (!reason_.empty()) return IoErrorStatus;
  return ReadyStatus;
}

// A job streamed to the default destination: created when it is opened,
// its one document sent piece by piece, completed by Finish(). Dropped
// before that, the job is cancelled over a fresh connection (the first one is
// in the middle of the document), so nothing of it is printed.
class CupsJob : public PrintJob {
 public:
  explicit CupsJob(CupsPrinter& printer) : printer_(printer) {}
  ~CupsJob() override { Withdraw(); }
  CupsJob(const CupsJob&) = delete;
  CupsJob& operator=(const CupsJob&) = delete;

  Result<> Open() {
    printer_.timedOut_ = printer_.stopped_ = false;
    printer_.StartWait();
    http_ = Connect(printer_, printer_.connectTimeout_);
    if (!http_) return Fail("the print server cannot be reached");
    printer_.StartWait();
    dest_.reset(cupsGetNamedDest(http_.get(), nullptr, nullptr));
    if (!dest_) {
      const ipp_status_t status = cupsLastError();
      return Fail(status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL
                      ? "the print server cannot be reached"
                      : "no default printer is set up");
    }
    printer_.StartWait();
    info_.reset(cupsCopyDestInfo(http_.get(), dest_.get()));
    if (!info_) return Fail(LastReason());
    printer_.StartWait();
    if (cupsCreateDestJob(http_.get(), dest_.get(), info_.get(), &jobId_, "ClassPlan schedules", 0, nullptr) >
        IPP_STATUS_OK_CONFLICTING)
      return Fail(LastReason());
    printer_.StartWait();
    if (cupsStartDestDocument(http_.get(), dest_.get(), info_.get(), jobId_, "SCHEDULE.TXT", CUPS_FORMAT_TEXT, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE)
      return Abort(LastReason());
    return {};
  }

  Result<> Send(std::string_view utf8) override {
    if (!state_) return state_;
    for (std::size_t at = 0; at < utf8.size(); at += PieceSize) {
      if (printer_.stop_ && printer_.stop_()) {
        printer_.stopped_ = true;
        return Abort("stopped");
      }
      printer_.StartWait();
      const std::size_t n = std::min(PieceSize, utf8.size() - at);
      if (cupsWriteRequestData(http_.get(), utf8.data() + at, n) != HTTP_STATUS_CONTINUE) return Abort(LastReason());
    }
    return {};
  }

  Result<> Finish() override {
    if (!state_) return state_;
    // Finishing also reads the scheduler's answer; only then is an error of
    // the document known.
    printer_.StartWait();
    if (cupsFinishDestDocument(http_.get(), dest_.get(), info_.get()) > IPP_STATUS_OK_CONFLICTING)
      return Abort(LastReason());
    jobId_ = 0;
    return state_;
  }

 private:
  Result<> Fail(const std::string& reason) {
    if (state_)
      state_ = Failure{Line("Printing failed", printer_.stopped_    ? std::string("stopped")
                                               : printer_.timedOut_ ? std::string("the print server does not answer")
                                                                    : reason)};
    return state_;
  }

  // The reason, then the job withdrawn.
  Result<> Abort(const std::string& reason) {
    (void)Fail(reason);
    Withdraw();
    return state_;
  }

  void Withdraw() {
    if (jobId_ == 0) return;
    const bool stopped = printer_.stopped_, timedOut = printer_.timedOut_;
    printer_.stopped_ = false;
    http_.reset();  // ends the document half sent
    printer_.StartWait();
    if (const HttpPtr http = Connect(printer_, printer_.connectTimeout_)) {
      printer_.StartWait();
      cupsCancelDestJob(http.get(), dest_.get(), jobId_);
    }
    jobId_ = 0;
    printer_.stopped_ = stopped;
    printer_.timedOut_ = timedOut;
  }

  CupsPrinter& printer_;
  HttpPtr http_;
  DestPtr dest_;
  InfoPtr info_;
  int jobId_ = 0;
  Result<> state_;
};

// A job that could not be opened: every call gives the reason.
class RefusedJob : public PrintJob {
 public:
  explicit RefusedJob(Result<> reason) : reason_(std::move(reason)) {}
  Result<> Send(std::string_view) override { return reason_; }
  Result<> Finish() override { return reason_; }

 private:
  Result<> reason_;
};

std::unique_ptr<PrintJob> CupsPrinter::StartJob() {
  auto job = std::make_unique<CupsJob>(*this);
  if (Result<> opened = job->Open(); !opened) return std::make_unique<RefusedJob>(std::move(opened));
  return job;
}

Result<> CupsPrinter::Print(std::string_view utf8Text) {
  const std::unique_ptr<PrintJob> job = StartJob();
  if (Result<> sent = job->Send(utf8Text); !sent) return sent;
  return job->Finish();
}
