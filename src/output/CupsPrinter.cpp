#include "output/CupsPrinter.h"

#include <cups/cups.h>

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
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

constexpr std::uint8_t ReadyStatus = 0x90;
constexpr std::uint8_t IoErrorStatus = 0x08;

DestPtr DefaultDest() { return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)); }

// One line for the last failure: our words for the usual cases, else the
// scheduler's own, cut to fit one row after the browser's "** ERROR ** : ".
std::string Failure(std::string_view what) {
  std::string reason;
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      reason = "the printer is not accepting jobs";
      break;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      reason = "the print scheduler cannot be reached";
      break;
    case IPP_STATUS_ERROR_NOT_FOUND:
      reason = "the printer no longer exists";
      break;
    default:
      reason = cupsLastErrorString() ? cupsLastErrorString() : "";
      while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
      if (reason.empty()) reason = "unknown error";
  }
  std::string line = std::string(what) + ": " + reason;
  constexpr std::size_t maxLen = 65;
  if (line.size() > maxLen) line.resize(maxLen);
  return line + ".";
}

bool Takes(const cups_dest_t& dest) {
  const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
  if (state && ReadWholeInteger(state) == static_cast<int>(IPP_PSTATE_STOPPED)) return false;
  if (accepting && std::strcmp(accepting, "false") == 0) return false;
  return true;
}

}  // namespace

std::uint8_t CupsPrinter::Status() {
  const DestPtr dest = DefaultDest();
  return dest && Takes(*dest) ? ReadyStatus : IoErrorStatus;
}

bool CupsPrinter::Print(std::string_view utf8Text, std::string& error) {
  const DestPtr dest = DefaultDest();
  if (!dest) {
    error = "Printing failed: no default printer is set up.";
    return false;
  }
  // The scheduler's own connection: the destination is one of its queues,
  // whatever host name its URI carries.
  http_t* const http = CUPS_HTTP_DEFAULT;
  const InfoPtr info(cupsCopyDestInfo(http, dest.get()));
  if (!info) {
    error = Failure("Printing failed");
    return false;
  }
  int jobId = 0;
  if (cupsCreateDestJob(http, dest.get(), info.get(), &jobId, "ClassPlan schedules", 0, nullptr) >
      IPP_STATUS_OK_CONFLICTING) {
    error = Failure("Printing failed");
    return false;
  }
  const bool sent = cupsStartDestDocument(http, dest.get(), info.get(), jobId, "SCHEDULE.TXT",
                                          CUPS_FORMAT_TEXT, 0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
                    cupsWriteRequestData(http, utf8Text.data(), utf8Text.size()) == HTTP_STATUS_CONTINUE;
  // Finishing also reads the scheduler's answer, so it runs after a failed
  // write too; only then is the error known.
  const bool finished = cupsFinishDestDocument(http, dest.get(), info.get()) <= IPP_STATUS_OK_CONFLICTING;
  if (!sent || !finished) {
    error = Failure("Printing failed");
    cupsCancelDestJob(http, dest.get(), jobId);
    return false;
  }
  return true;
}
