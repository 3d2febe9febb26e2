/*
 * Turns a chosen schedule into iCalendar text through libical, and parses and checks the dates,
 * days off and time zone such an export needs. Text from the user goes through the parsers, which
 * end in CalendarHolds or MakeTerm, so that dates outside the calendar's range are refused with a
 * message. MakeCalendar checks the zone and term again, then walks the classes, finds each
 * meeting's first day and skipped days, and has Event build one weekly event from them. The
 * components form one tree owned by the calendar, so whatever is added to it is freed with it, on
 * a refusal too.
 */
#include "exchange/Calendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "base/Cp437.h"
#include "base/Text.h"
#include "model/ClockTime.h"
#include "storage/FileRead.h"
#include "storage/SlotCompanion.h"

namespace ch = std::chrono;

namespace {

// Monday first, in the order of the bits of a DaySet: bit 0 is MO, bit 6 is SU. Event and OnDay
// rely on the same order.
constexpr const char* kDayCodes[DaysInWeek] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

std::string IsoText(ch::year_month_day d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

// Freeing a component also frees the properties and components added to it, so just the root
// calendar is held this way; what Event and ZoneComponent return is raw until added.
struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The zone of the times, and whether they are written in UTC (no TZID, no
// VTIMEZONE).
struct Zone {
  // Borrowed from libical, which keeps its zones itself; it is not freed here.
  icaltimezone* Tz = nullptr;
  std::string Name;
  bool Utc = false;
};

// A wall-clock time on a day in the zone.
icaltimetype At(ch::year_month_day d, int minute, int second, const Zone& zone) {
  icaltimetype t = icaltime_null_time();
  t.year = static_cast<int>(d.year());
  t.month = static_cast<int>(static_cast<unsigned>(d.month()));
  t.day = static_cast<int>(static_cast<unsigned>(d.day()));
  // The minute counts from midnight: 510 gives 8:30.
  t.hour = minute / 60;
  t.minute = minute % 60;
  t.second = second;
  t.is_date = 0;
  // Attaches the zone without shifting the clock reading, unlike icaltime_convert_to_zone, which
  // keeps the moment and changes the reading.
  return icaltime_set_timezone(&t, zone.Tz);
}

// Returns the property it was given, so that the call can stand inside icalcomponent_add_property.
// UTC times carry no TZID, since their form in the file already says UTC.
icalproperty* WithZone(icalproperty* p, const Zone& zone) {
  if (!zone.Utc) icalproperty_add_parameter(p, icalparameter_new_tzid(zone.Name.c_str()));
  return p;
}

// The class's code, the section's number and the meeting's place: what a
// corrected file keeps. A second class of the same code and section number
// in one calendar adds its count.
std::string Uid(const ClassRecord& c, const SectionRecord& s, std::size_t meeting, int repeat) {
  // The zero bytes keep the parts apart: without them code "CS1" with section "01" and code "CS10"
  // with section "1" would give the same key. Any change to this key gives all events new UIDs,
  // and a calendar imported again would then double them instead of replacing them.
  std::string key = c.CourseCode;
  key += '\0';
  key += s.SectionNumber;
  key += '\0';
  key += std::to_string(meeting);
  // The first such section adds nothing, so its UID is the same whether or not a second one
  // follows.
  if (repeat > 0) {
    key += '\0';
    key += '#';
    key += std::to_string(repeat);
  }
  char buf[32];
  // Its hash makes a UID that stays the same for the same meeting.
  const std::uint64_t hash = Fnv1a64({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(buf) + "@classplan";
}

// iso_encoding counts Monday as 1 to Sunday as 7, one more than the bit: a Wednesday (3) tests bit
// 2.
bool OnDay(ch::sys_days d, DaySet days) { return (days >> (ch::weekday(d).iso_encoding() - 1)) & 1u; }

// Both ends of a span count as off, and spans may overlap or stand in any order. An empty list
// leaves no day off.
bool IsDayOff(ch::sys_days d, const std::vector<Term>& daysOff) {
  return std::any_of(daysOff.begin(), daysOff.end(),
                     [&](const Term& t) { return ch::sys_days{t.First} <= d && d <= ch::sys_days{t.Last}; });
}

// Falls back to the code or the name alone when the other is empty, so no stray blank is left. The
// parts are joined in code page 437 and converted to UTF-8 once.
std::string Summary(const ClassRecord& c) {
  return Cp437ToUtf8(c.CourseCode.empty()  ? c.ClassName
                     : c.ClassName.empty() ? c.CourseCode
                                           : c.CourseCode + " " + c.ClassName);
}

std::string Shown(const ClassRecord& c, const SectionRecord& s) {
  return Cp437ToUtf8((c.CourseCode.empty() ? c.ClassName : c.CourseCode) + " (" + s.SectionNumber + ")");
}

// The event of meeting m, the place-th of section s, whose days in the term
// not off are days (the first of them first).
icalcomponent* Event(const ClassRecord& c, const SectionRecord& s, std::size_t place, int repeat,
                     const MeetingRecord& m, const std::vector<ch::sys_days>& skipped, ch::sys_days first,
                     const CalendarRequest& request, const Zone& zone) {
  const ch::year_month_day date{first};
  // Belongs to no one until the caller adds it to the calendar.
  icalcomponent* ev = icalcomponent_new_vevent();
  icaltimetype stamp = icaltime_from_timet_with_zone(static_cast<time_t>(request.Now.time_since_epoch().count()), 0,
                                                     icaltimezone_get_utc_timezone());
  icalcomponent_add_property(ev, icalproperty_new_uid(Uid(c, s, place, repeat).c_str()));
  icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
  // A clock set before 2020 would give a negative number; it is held at 0.
  const auto since2020 = request.Now - ch::sys_seconds{ch::sys_days{ch::year(2020) / 1 / 1}};
  icalcomponent_add_property(ev,
                             icalproperty_new_sequence(static_cast<int>(std::max<long long>(0, since2020.count()))));
  // Used for DTSTART and again for each EXDATE: an EXDATE cancels an occurrence only when it names
  // that occurrence's exact start.
  const int start = MinuteIndex(m.StartTime);
  icalcomponent_add_property(ev, WithZone(icalproperty_new_dtstart(At(date, start, 0, zone)), zone));
  icalcomponent_add_property(ev, WithZone(icalproperty_new_dtend(At(date, MinuteIndex(m.EndTime), 0, zone)), zone));
  // UNTIL is in UTC (RFC 5545 asks so when DTSTART has a zone): the end of
  // the term's last day.
  icaltimetype until = At(request.Days.Last, 23 * 60 + 59, 59, zone);
  // In America/Chicago a term ending 2026-12-18 ends at 23:59:59 local time, six hours behind UTC,
  // so UNTIL becomes 20261219T055959Z. A bare UTC midnight of the last day would lose that day's
  // classes.
  until = icaltime_convert_to_zone(until, icaltimezone_get_utc_timezone());
  std::string rule = "FREQ=WEEKLY;UNTIL=" + std::string(icaltime_as_ical_string(until)) + ";BYDAY=";
  // Days of Monday, Wednesday and Friday (1 + 4 + 16 = 21) give "MO,WE,FR". The list is not empty
  // here, since the caller found a first day among these same bits.
  bool firstDay = true;
  for (int d = 0; d < DaysInWeek; ++d)
    if (m.Days & (1u << d)) {
      rule += firstDay ? "" : ",";
      rule += kDayCodes[d];
      firstDay = false;
    }
  icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
  // Each skipped day is one of the meeting's weekdays after its first day, so each EXDATE meets an
  // occurrence of the rule.
  for (ch::sys_days day : skipped)
    icalcomponent_add_property(ev,
                               WithZone(icalproperty_new_exdate(At(ch::year_month_day{day}, start, 0, zone)), zone));
  icalcomponent_add_property(ev, icalproperty_new_summary(Summary(c).c_str()));
  if (!m.ScheduleText.empty())
    icalcomponent_add_property(ev, icalproperty_new_location(Cp437ToUtf8(m.ScheduleText).c_str()));
  icalcomponent_add_property(ev, icalproperty_new_description(Cp437ToUtf8("Section " + s.SectionNumber).c_str()));
  return ev;
}

// The zone's VTIMEZONE cut down to the term, named by its plain zoneinfo name.
icalcomponent* ZoneComponent(const Zone& zone, const Term& term) {
  // A copy, because the cut below changes the component and libical's own one serves later exports
  // in the same run.
  icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zone.Tz));
  // The kept range runs from a day before the term to the midnight that ends its last day, so all
  // the term's times lie inside it. Both bounds are handed over in UTC.
  icaltimetype from = At(ch::year_month_day{ch::sys_days{term.First} - ch::days(1)}, 0, 0, zone);
  icaltimetype to = At(ch::year_month_day{ch::sys_days{term.Last} + ch::days(1)}, 0, 0, zone);
  icaltimezone_truncate_vtimezone(vtz, icaltime_convert_to_zone(from, icaltimezone_get_utc_timezone()),
                                  icaltime_convert_to_zone(to, icaltimezone_get_utc_timezone()), 1);
  // The events name their zone by zone.Name. A reader matches their TZID to this one by text, so
  // the two must be equal.
  if (icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
    icalproperty_set_tzid(tzid, zone.Name.c_str());
  return vtz;
}

// Compares exactly, case included: "utc" is not found here, and CheckZone then refuses it for want
// of a slash.
bool IsUtcName(std::string_view name) {
  for (std::string_view utc : {"UTC", "UCT", "GMT", "Universal", "Zulu", "Etc/UTC", "Etc/UCT", "Etc/GMT",
                               "Etc/Universal", "Etc/Zulu", "UTC0", "GMT0"})
    if (name == utc) return true;
  return false;
}

// "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin"; 9 is the length of "zoneinfo/". A
// path without that part gives the empty text.
std::string AfterZoneinfo(std::string_view path) {
  const std::size_t at = path.find("zoneinfo/");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(at + 9));
}

}  // namespace

Result<ch::year_month_day> ParseIsoDate(std::string_view text) {
  const Failure refused{QuotedInMessage(text) + " is not a date (write it as YYYY-MM-DD, for example 2026-09-07)"};
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return refused;
  // With the length and both dashes checked, digits everywhere else mean that atoi below sees
  // plain numbers of two or four digits.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return refused;
  const int y = std::atoi(std::string(text.substr(0, 4)).c_str());
  const unsigned m = static_cast<unsigned>(std::atoi(std::string(text.substr(5, 2)).c_str()));
  const unsigned d = static_cast<unsigned>(std::atoi(std::string(text.substr(8, 2)).c_str()));
  // The parts are stored unchecked, so 2026-02-30 gets this far and ok() turns it away.
  const ch::year_month_day date{ch::year(y), ch::month(m), ch::day(d)};
  if (!date.ok()) return refused;
  if (Result<> held = CalendarHolds(date); !held) return Failure{held.Reason()};
  return date;
}

Result<> CalendarHolds(ch::year_month_day date) {
  const std::string range =
      "a calendar holds the days from " + IsoText(FirstCalendarDay) + " to " + IsoText(LastCalendarDay);
  if (ch::sys_days{date} < ch::sys_days{FirstCalendarDay})
    return Failure{IsoText(date) + " is before " + IsoText(FirstCalendarDay) + " (" + range + ")"};
  if (ch::sys_days{date} > ch::sys_days{LastCalendarDay})
    return Failure{IsoText(date) + " is after " + IsoText(LastCalendarDay) + " (" + range + ")"};
  return {};
}

// Equal days make a term of one day. The range is checked before the order, so a day outside the
// calendar is named first.
Result<Term> MakeTerm(ch::year_month_day first, ch::year_month_day last) {
  for (const ch::year_month_day day : {first, last})
    if (Result<> held = CalendarHolds(day); !held) return Failure{held.Reason()};
  if (ch::sys_days{last} < ch::sys_days{first})
    return Failure{"the last day, " + IsoText(last) + ", is before the first, " + IsoText(first)};
  return Term{first, last};
}

Result<Term> ParseTerm(std::string_view text) {
  // Splits at the first "..": in "A..B..C" the second part is "B..C", which ParseIsoDate refuses
  // by its length. Blanks around the dots are refused likewise.
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos)
    return Failure{QuotedInMessage(text) +
                   " is not a term (write it as FIRST..LAST, for example "
                   "2026-09-07..2026-12-18)"};
  auto first = ParseIsoDate(text.substr(0, dots));
  if (!first) return Failure{first.Reason()};
  auto last = ParseIsoDate(text.substr(dots + 2));
  if (!last) return Failure{last.Reason()};
  return MakeTerm(*first, *last);
}

std::string LocalZoneName() {
  // The sources are tried in order, and a TZ that is set and not empty settles it even when it
  // yields no name. The middle branch has no body because its condition already fills the name
  // from the first line of /etc/timezone; a missing file or an empty line leads on to the link.
  std::string name;
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    // Both ":Europe/Berlin" and ":/usr/share/zoneinfo/Europe/Berlin" come out as "Europe/Berlin".
    name = tz[0] == ':' ? tz + 1 : tz;
    if (!name.empty() && name[0] == '/') name = AfterZoneinfo(name);
  } else if (const FileContents file = ReadFileBounded("/etc/timezone", 256, PastLimit::Cut);
             file && !(name = file.Bytes.substr(0, file.Bytes.find('\n'))).empty()) {
  } else {
    std::error_code ec;
    const auto link = std::filesystem::read_symlink("/etc/localtime", ec);
    name = ec ? std::string() : AfterZoneinfo(link.string());
  }
  // The name is not looked up in libical here: a TZ of "EST5EDT" is returned as it stands, and
  // CheckZone is what refuses it.
  return IsUtcName(name) ? std::string() : name;
}

Result<Term> ParseDaysOff(std::string_view text) {
  if (text.find("..") != std::string_view::npos) return ParseTerm(text);
  auto day = ParseIsoDate(text);
  if (!day) return Failure{day.Reason()};
  return Term{*day, *day};
}

// One bad item refuses the whole list. Since blanks separate items, a span must be written without
// blanks around its dots.
Result<std::vector<Term>> ParseDaysOffList(std::string_view text) {
  std::vector<Term> list;
  for (std::size_t from = 0; from < text.size();) {
    // Skips a whole run of separators, so doubled or trailing commas add no item. In "2026-10-12,
    // 2026-11-26" the first item is 0 to 10, the next starts at 12.
    const std::size_t at = text.find_first_not_of(", ", from);
    if (at == std::string_view::npos) break;
    // When no separator follows, the search gives npos, the largest value, and min turns it into
    // the end of the text.
    const std::size_t end = std::min(text.find_first_of(", ", at), text.size());
    auto span = ParseDaysOff(text.substr(at, end - at));
    if (!span) return Failure{span.Reason()};
    list.push_back(*span);
    from = end;
  }
  return list;
}

std::string DaysOffText(const std::vector<Term>& daysOff) {
  std::string text;
  for (const Term& t : daysOff) {
    text += text.empty() ? "" : ", ";
    text += IsoText(t.First);
    if (ch::sys_days{t.Last} != ch::sys_days{t.First}) text += ".." + IsoText(t.Last);
  }
  return text;
}

// A span is refused only when it lies wholly before or after the term. One that sticks out is
// accepted: 2026-12-14..2027-01-08 passes for a term ending 2026-12-18.
Result<> CheckDaysOff(const std::vector<Term>& daysOff, const Term& term) {
  for (const Term& t : daysOff)
    if (ch::sys_days{t.Last} < ch::sys_days{term.First} || ch::sys_days{term.Last} < ch::sys_days{t.First})
      return Failure{DaysOffText({t}) +
                     (ch::sys_days{t.Last} == ch::sys_days{t.First} ? " is not a day" : " holds no day") +
                     " of the term " + IsoText(term.First) + ".." + IsoText(term.Last)};
  return {};
}

Result<std::string> CheckZone(std::string_view name) {
  const std::string n(name);
  // Tested first because "UTC" has no slash and would fail the test for an Area/City name.
  if (IsUtcName(n)) return n;
  // A zoneinfo name: Area/City, at least one slash, no blanks.
  if (n.find('/') != std::string::npos && n.find(' ') == std::string::npos &&
      icaltimezone_get_builtin_timezone(n.c_str()) != nullptr)
    return n;
  return Failure{QuotedInMessage(n) +
                 " is not a time zone ClassPlan knows (name it as Area/City, for example America/Chicago)"};
}

Result<CalendarFile> MakeCalendar(const ClassTable& table, ScheduleRecord schedule, const CalendarRequest& request) {
  auto checked = CheckZone(request.Zone);
  if (!checked) return Failure{checked.Reason()};
  Zone zone;
  zone.Name = *checked;
  zone.Utc = IsUtcName(zone.Name);
  // CheckZone has already found this name in libical, so the lookup is not expected to fail here.
  zone.Tz = zone.Utc ? icaltimezone_get_utc_timezone() : icaltimezone_get_builtin_timezone(zone.Name.c_str());
  const Term& term = request.Days;
  // The request may have been filled in without ParseTerm, so the range and order are checked
  // again before the day loop depends on them.
  if (Result<Term> held = MakeTerm(term.First, term.Last); !held) return Failure{held.Reason()};
  Component cal(icalcomponent_new_vcalendar());
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//ClassPlan//ClassPlan//EN"));
  icalcomponent_add_property(cal.get(), icalproperty_new_calscale("GREGORIAN"));
  if (!request.Name.empty()) {
    icalproperty* name = icalproperty_new_x(Cp437ToUtf8(request.Name).c_str());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(cal.get(), name);
  }
  if (!zone.Utc) icalcomponent_add_component(cal.get(), ZoneComponent(zone, term));

  CalendarFile file;
  std::map<std::string, int> seen;  // code and section number: how many such sections so far
  for (int k = 1; k <= table.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table, schedule, k);
    if (s == nullptr) continue;
    const ClassRecord& c = table.Class(k);
    // The low seven bits are the weekdays. With none set there is nothing to repeat, so the
    // section is reported to the caller instead of being dropped silently.
    if ((s->Days & 0x7F) == 0) {
      file.LeftOut.push_back(Shown(c, *s));
      continue;
    }
    // Gives 0 for the first section of this code and number, 1 for the next. It is taken once per
    // section, before the meetings, so all meetings of a section share it.
    const int repeat = seen[c.CourseCode + '\0' + s->SectionNumber]++;
    // One weekly event per meeting, each from its own first day in the term
    // that is not a day off.
    const std::vector<MeetingRecord> meetings = MeetingsOf(*s);
    for (std::size_t m = 0; m < meetings.size(); ++m) {
      std::optional<ch::sys_days> first;
      std::vector<ch::sys_days> skipped;
      for (ch::sys_days d{term.First}; d <= ch::sys_days{term.Last}; d += ch::days(1)) {
        if (!OnDay(d, meetings[m].Days)) continue;
        if (IsDayOff(d, request.DaysOff)) {
          // Days off before the first held meeting need no EXDATE, because the event starts later.
          // A Monday and Wednesday class in a term from Monday 2026-09-07, with that day off,
          // simply starts on 2026-09-09.
          if (first) skipped.push_back(d);
        } else if (!first) {
          first = d;
        }
      }
      if (!first) continue;  // this meeting never falls on a day of the term
      // The index m also counts meetings that got no event, so a meeting's UID does not change
      // when an earlier one falls outside the term.
      icalcomponent_add_component(cal.get(), Event(c, *s, m, repeat, meetings[m], skipped, *first, request, zone));
      ++file.Events;
    }
  }
  // An empty calendar would be written and imported without a word while the
  // student's classes are nowhere in it.
  if (file.Events == 0) {
    // Sections without set times are named in the refusal, since they may be the reason that
    // nothing was left to write.
    std::string unset;
    for (const std::string& section : file.LeftOut) unset += (unset.empty() ? "" : ", ") + section;
    return Failure{"no class of this timetable meets between " + IsoText(term.First) + " and " + IsoText(term.Last) +
                   (request.DaysOff.empty() ? "" : " on a day that is not left out") +
                   (unset.empty() ? "" : " (without set times: " + unset + ")")};
  }
  // The _r form returns memory that belongs to the caller, so the text is copied and then freed.
  char* text = icalcomponent_as_ical_string_r(cal.get());
  if (text == nullptr) return Failure{"the calendar cannot be written out"};
  file.Text = text;
  std::free(text);
  // A time the library could not give comes out as zeros: such a file is
  // never handed on as written.
  if (file.Text.find("00000000T") != std::string::npos) return Failure{"the calendar cannot be written for these days"};
  return file;
}
