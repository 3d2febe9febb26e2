// Any text as the term of a calendar (the first byte picks a zone: UTC, one
// west and one east of it, one with summer time): a refused term says why in
// one line; an accepted one lies within the days a calendar holds, its days
// read back as typed, and its calendar for a few classes is either refused
// with a reason or written with every event's first day inside the term and
// no time written as zeros.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Calendar.h"
#include "model/ClockTime.h"

namespace {

ClassTable Classes() {
  ClassTable t;
  ClassRecord a;
  a.CourseCode = "CS101";
  a.ClassName = "Intro";
  a.Sections = {{"LEC A", "01", 8.30, 9.20, 0x15}};
  a.Sections[0].MoreMeetings = {{"LAB", 14.0, 15.50, 0x08}};
  ClassRecord b;
  b.CourseCode = "ART1";
  b.ClassName = "Drawing";
  b.Sections = {{"", "A", 23.0, 23.59, 0x60}};  // late on the weekend
  t.Classes = {a, b};
  return t;
}

std::string Iso(std::chrono::year_month_day d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

// The days of the events' DTSTART lines (those of the time zone's rules
// aside), as YYYYMMDD.
std::vector<std::string> EventStarts(const std::string& text) {
  std::vector<std::string> days;
  bool inEvent = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 2;
    if (line == "BEGIN:VEVENT") inEvent = true;
    if (line == "END:VEVENT") inEvent = false;
    if (inEvent && line.starts_with("DTSTART")) days.push_back(line.substr(line.find(':') + 1, 8));
  }
  return days;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64) return 0;
  static const char* const kZones[] = {"UTC", "America/Chicago", "Pacific/Kiritimati", "Europe/Berlin"};
  const std::string_view zone = kZones[data[0] % 4];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto term = ParseTerm(text);
  if (!term) {
    if (term.Reason().empty() || term.Reason().find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!CalendarHolds(term->First) || !CalendarHolds(term->Last)) std::abort();
  if (std::chrono::sys_days{term->Last} < std::chrono::sys_days{term->First}) std::abort();
  if (text != Iso(term->First) + ".." + Iso(term->Last)) std::abort();

  static const ClassTable classes = Classes();
  static const std::uint16_t chosen[] = {0, 0};
  CalendarRequest request;
  request.Days = *term;
  request.Zone = std::string(zone);
  const auto cal = MakeCalendar(classes, ScheduleRecord(chosen), request);
  if (!cal) {
    if (cal.Reason().empty()) std::abort();
    return 0;
  }
  if (cal->Events <= 0 || cal->Text.find("00000000") != std::string::npos) std::abort();
  // UTC times may fall on the day before or after the local one.
  std::string first = Iso(std::chrono::year_month_day{std::chrono::sys_days{term->First} - std::chrono::days(1)});
  std::string last = Iso(std::chrono::year_month_day{std::chrono::sys_days{term->Last} + std::chrono::days(1)});
  std::erase(first, '-');
  std::erase(last, '-');
  const std::vector<std::string> starts = EventStarts(cal->Text);
  if (starts.size() != static_cast<std::size_t>(cal->Events)) std::abort();
  for (const std::string& day : starts)
    if (day < first || day > last) std::abort();
  return 0;
}
