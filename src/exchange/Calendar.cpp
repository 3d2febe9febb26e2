#include "exchange/Calendar.h"

#include <libical/ical.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "model/ClockTime.h"
#include "base/Cp437.h"
#include "base/Text.h"

namespace ch = std::chrono;

namespace {

constexpr const char* kDayCodes[DaysInWeek] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

std::string IsoText(ch::year_month_day d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// A wall-clock time on a day, in zone, or (zone null) in UTC as the C
// library's local time gives it.
icaltimetype At(ch::year_month_day d, int minute, int second, icaltimezone* zone) {
  if (zone != nullptr) {
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(d.year());
    t.month = static_cast<int>(static_cast<unsigned>(d.month()));
    t.day = static_cast<int>(static_cast<unsigned>(d.day()));
    t.hour = minute / 60;
    t.minute = minute % 60;
    t.second = second;
    t.is_date = 0;
    return icaltime_set_timezone(&t, zone);
  }
  std::tm local{};
  local.tm_year = static_cast<int>(d.year()) - 1900;
  local.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
  local.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
  local.tm_hour = minute / 60;
  local.tm_min = minute % 60;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return icaltime_from_timet_with_zone(std::mktime(&local), 0, icaltimezone_get_utc_timezone());
}

icalproperty* WithZone(icalproperty* p, icaltimezone* zone, std::string_view name) {
  if (zone != nullptr) icalproperty_add_parameter(p, icalparameter_new_tzid(std::string(name).c_str()));
  return p;
}

// 64-bit FNV-1a: a UID that stays the same for the same section and term.
std::uint64_t Fnv(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The first meeting's key is the one of a section that meets once, so its
// events keep their UIDs; a later meeting adds its place among the meetings.
std::string Uid(int k, const ClassRecord& c, const SectionRecord& s, std::size_t meeting, const Term& term) {
  std::string key = std::to_string(k);
  for (std::string_view part : {std::string_view(c.CourseCode), std::string_view(c.ClassName),
                                std::string_view(s.SectionNumber), std::string_view(s.ScheduleText)}) {
    key += '\0';
    key += part;
  }
  key += '\0' + std::to_string(MinuteIndex(s.StartTime)) + '-' + std::to_string(MinuteIndex(s.EndTime)) + '-' +
         std::to_string(s.Days) + '-' + IsoText(term.First) + '-' + IsoText(term.Last);
  if (meeting > 0) key += "\0meeting " + std::to_string(meeting);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Fnv(key)));
  return std::string(buf) + "@classplan";
}

// The first day on or after from whose weekday is in days (bit 0 Monday).
ch::sys_days FirstMeeting(ch::sys_days from, DaySet days) {
  for (int i = 0; i < DaysInWeek; ++i) {
    const ch::sys_days d = from + ch::days(i);
    if (days & (1u << (ch::weekday(d).iso_encoding() - 1))) return d;
  }
  return from + ch::days(DaysInWeek);
}

std::string Summary(const ClassRecord& c, const SectionRecord& s) {
  std::string text = c.CourseCode.empty() ? c.ClassName : c.CourseCode + " " + c.ClassName;
  return Cp437ToUtf8(text + " (" + s.SectionNumber + ")");
}

// The event of meeting m, the place-th of section s.
icalcomponent* Event(int k, const ClassRecord& c, const SectionRecord& s, std::size_t place, const MeetingRecord& m,
                     const Term& term, ch::sys_days day, icaltimezone* zone, std::string_view zoneName) {
  const ch::year_month_day date{day};
  icalcomponent* ev = icalcomponent_new_vevent();
  icalcomponent_add_property(ev, icalproperty_new_uid(Uid(k, c, s, place, term).c_str()));
  icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
  icalcomponent_add_property(ev, WithZone(icalproperty_new_dtstart(At(date, MinuteIndex(m.StartTime), 0, zone)), zone, zoneName));
  icalcomponent_add_property(ev, WithZone(icalproperty_new_dtend(At(date, MinuteIndex(m.EndTime), 0, zone)), zone, zoneName));
  // UNTIL is in UTC (RFC 5545 asks so when DTSTART has a zone): the end of
  // the term's last day.
  icaltimetype until = At(term.Last, 23 * 60 + 59, 59, zone);
  until = icaltime_convert_to_zone(until, icaltimezone_get_utc_timezone());
  std::string rule = "FREQ=WEEKLY;UNTIL=" + std::string(icaltime_as_ical_string(until)) + ";BYDAY=";
  bool first = true;
  for (int d = 0; d < DaysInWeek; ++d)
    if (m.Days & (1u << d)) {
      rule += first ? "" : ",";
      rule += kDayCodes[d];
      first = false;
    }
  icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
  icalcomponent_add_property(ev, icalproperty_new_summary(Summary(c, s).c_str()));
  if (!m.ScheduleText.empty())
    icalcomponent_add_property(ev, icalproperty_new_description(Cp437ToUtf8(m.ScheduleText).c_str()));
  return ev;
}

// The zone's VTIMEZONE cut down to the term, named by its plain zoneinfo name.
icalcomponent* ZoneComponent(icaltimezone* zone, std::string_view name, const Term& term) {
  icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zone));
  icaltimetype from = At(ch::year_month_day{ch::sys_days{term.First} - ch::days(1)}, 0, 0, zone);
  icaltimetype to = At(ch::year_month_day{ch::sys_days{term.Last} + ch::days(1)}, 0, 0, zone);
  icaltimezone_truncate_vtimezone(vtz, icaltime_convert_to_zone(from, icaltimezone_get_utc_timezone()),
                                  icaltime_convert_to_zone(to, icaltimezone_get_utc_timezone()), 1);
  if (icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
    icalproperty_set_tzid(tzid, std::string(name).c_str());
  return vtz;
}

bool IsUtcName(std::string_view name) {
  for (std::string_view utc : {"UTC", "UCT", "GMT", "Universal", "Zulu", "Etc/UTC", "Etc/UCT", "Etc/GMT",
                               "Etc/Universal", "Etc/Zulu", "UTC0", "GMT0"})
    if (name == utc) return true;
  return false;
}

std::string AfterZoneinfo(std::string_view path) {
  const std::size_t at = path.find("zoneinfo/");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(at + 9));
}

}  // namespace

Result<ch::year_month_day> ParseIsoDate(std::string_view text) {
  const Failure refused{QuotedInMessage(text) + " is not a date (write it as YYYY-MM-DD, for example 2026-09-07)"};
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return refused;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return refused;
  const int y = std::atoi(std::string(text.substr(0, 4)).c_str());
  const unsigned m = static_cast<unsigned>(std::atoi(std::string(text.substr(5, 2)).c_str()));
  const unsigned d = static_cast<unsigned>(std::atoi(std::string(text.substr(8, 2)).c_str()));
  const ch::year_month_day date{ch::year(y), ch::month(m), ch::day(d)};
  if (!date.ok()) return refused;
  if (Result<> held = CalendarHolds(date); !held) return Failure{held.Reason()};
  return date;
}

Result<> CalendarHolds(ch::year_month_day date) {
  const std::string range = "a calendar holds the days from " + IsoText(FirstCalendarDay) + " to " +
                            IsoText(LastCalendarDay);
  if (ch::sys_days{date} < ch::sys_days{FirstCalendarDay})
    return Failure{IsoText(date) + " is before " + IsoText(FirstCalendarDay) + " (" + range + ")"};
  if (ch::sys_days{date} > ch::sys_days{LastCalendarDay})
    return Failure{IsoText(date) + " is after " + IsoText(LastCalendarDay) + " (" + range + ")"};
  return {};
}

Result<Term> MakeTerm(ch::year_month_day first, ch::year_month_day last) {
  for (const ch::year_month_day day : {first, last})
    if (Result<> held = CalendarHolds(day); !held) return Failure{held.Reason()};
  if (ch::sys_days{last} < ch::sys_days{first})
    return Failure{"the last day, " + IsoText(last) + ", is before the first, " + IsoText(first)};
  return Term{first, last};
}

Result<Term> ParseTerm(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos)
    return Failure{QuotedInMessage(text) + " is not a term (write it as FIRST..LAST, for example "
                   "2026-09-07..2026-12-18)"};
  auto first = ParseIsoDate(text.substr(0, dots));
  if (!first) return Failure{first.Reason()};
  auto last = ParseIsoDate(text.substr(dots + 2));
  if (!last) return Failure{last.Reason()};
  return MakeTerm(*first, *last);
}

std::string LocalZoneName() {
  std::string name;
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    name = tz[0] == ':' ? tz + 1 : tz;
    if (!name.empty() && name[0] == '/') name = AfterZoneinfo(name);
  } else if (std::ifstream in("/etc/timezone"); in && std::getline(in, name) && !name.empty()) {
  } else {
    std::error_code ec;
    const auto link = std::filesystem::read_symlink("/etc/localtime", ec);
    name = ec ? std::string() : AfterZoneinfo(link.string());
  }
  return IsUtcName(name) ? std::string() : name;
}

Result<CalendarFile> MakeCalendar(const ClassTable& table, ScheduleRecord schedule, const Term& term,
                                  std::string_view zoneName) {
  if (Result<Term> held = MakeTerm(term.First, term.Last); !held) return Failure{held.Reason()};
  icaltimezone* zone =
      zoneName.empty() ? nullptr : icaltimezone_get_builtin_timezone(std::string(zoneName).c_str());
  Component cal(icalcomponent_new_vcalendar());
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//ClassPlan//ClassPlan//EN"));
  icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
  if (zone != nullptr) icalcomponent_add_component(cal.get(), ZoneComponent(zone, zoneName, term));

  CalendarFile file;
  const ch::sys_days last{term.Last};
  for (int k = 1; k <= table.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table, schedule, k);
    if (s == nullptr) continue;
    // One weekly event per meeting, each from its own first day in the term.
    const std::vector<MeetingRecord> meetings = MeetingsOf(*s);
    for (std::size_t m = 0; m < meetings.size(); ++m) {
      if ((meetings[m].Days & 0x7F) == 0) continue;
      const ch::sys_days day = FirstMeeting(ch::sys_days{term.First}, meetings[m].Days);
      if (day > last) continue;  // this meeting never falls in the term
      icalcomponent_add_component(cal.get(), Event(k, table.Class(k), *s, m, meetings[m], term, day, zone, zoneName));
      ++file.Events;
    }
  }
  // An empty calendar would be written and imported without a word while the
  // student's classes are nowhere in it.
  if (file.Events == 0)
    return Failure{"no class of this timetable meets between " + IsoText(term.First) + " and " + IsoText(term.Last)};
  char* text = icalcomponent_as_ical_string_r(cal.get());
  if (text == nullptr) return Failure{"the calendar cannot be written out"};
  file.Text = text;
  std::free(text);
  // A time the library could not give comes out as zeros: such a file is
  // never handed on as written.
  if (file.Text.find("00000000T") != std::string::npos) return Failure{"the calendar cannot be written for these days"};
  return file;
}
