#pragma once
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Cp437.h"
#include "exchange/Calendar.h"
#include "model/ClassTable.h"
#include "model/ClockTime.h"
#include "model/Schedule.h"

// The two independent readers of a calendar file under tests/calendar-readers
// (installed by scripts/install-deps.sh): Debian's icalendar with
// recurring-ical-events, and ical.js from npm under node. Each prints the
// calendar, its events and every occurrence they expand to, in one format.
enum class CalendarReader { Python, IcalJs };

inline const char* ReaderName(CalendarReader r) { return r == CalendarReader::Python ? "icalendar" : "ical.js"; }

// What one reader made of a file.
struct ReadCalendar {
  std::string Output;  // everything the reader printed, for failure messages
  std::string Name;    // X-WR-CALNAME
  std::string Zones;   // the TZIDs of the VTIMEZONEs, joined by commas
  struct Event {
    std::string Summary, Location, Description, Tzid, Sequence;
  };
  std::map<std::string, Event> Events;  // by UID
  // Per occurrence "UID|local start|local end|UTC start", in the order given.
  std::vector<std::string> Occurrences;
};

inline std::vector<std::string> SplitBars(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
    parts.push_back(line.substr(from, bar - from));
  parts.push_back(line.substr(from));
  return parts;
}

inline ReadCalendar ReadWith(CalendarReader reader, const std::filesystem::path& ics) {
  const std::filesystem::path dir = std::filesystem::path(CLASSPLAN_SOURCE_DIR) / "tests" / "calendar-readers";
  // Debian's python, whose packages hold the reader, whatever python comes
  // first on the path.
  const std::string command =
      reader == CalendarReader::Python
          ? "/usr/bin/python3 '" + (dir / "expand.py").string() + "' '" + ics.string() + "' 2>&1"
          : "node '" + (dir / "expand.mjs").string() + "' '" + ics.string() + "' 2>&1";
  ReadCalendar cal;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) cal.Output.append(buf.data(), n);
    ::pclose(p);
  }
  std::istringstream in(cal.Output);
  for (std::string line; std::getline(in, line);) {
    const auto f = SplitBars(line);
    if (f[0] == "CALENDAR" && f.size() == 3) {
      cal.Name = f[1];
      cal.Zones = f[2];
    } else if (f[0] == "EVENT" && f.size() == 7) {
      cal.Events[f[1]] = {f[2], f[3], f[4], f[5], f[6]};
    } else if (f[0] == "OCC" && f.size() == 5) {
      cal.Occurrences.push_back(f[1] + "|" + f[2] + "|" + f[3] + "|" + f[4]);
    }
  }
  return cal;
}

// US zones leave summer time on 2026-11-01 at 2 AM, before any class of the
// tests: hours behind UTC on a day of the fall term of 2026.
inline std::function<int(std::chrono::sys_days)> UsFall2026(int summerHoursBehind) {
  return [summerHoursBehind](std::chrono::sys_days d) {
    return summerHoursBehind + (d < std::chrono::sys_days{std::chrono::year(2026) / 11 / 1} ? 0 : 1);
  };
}

inline std::string IsoDay(std::chrono::sys_days d) {
  const std::chrono::year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

inline std::string ClockText(int minute) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minute / 60, minute % 60);
  return buf;
}

// Every meeting of the chosen sections on the term's days that are not off,
// counted day by day, as "SUMMARY|LOCATION|local start|local end|UTC start";
// hoursBehind(d) is the zone's offset from UTC on day d.
inline std::multiset<std::string> ExpectedMeetings(const ClassTable& t, const std::vector<std::uint16_t>& chosen,
                                                   const Term& term, const std::vector<Term>& daysOff,
                                                   const std::function<int(std::chrono::sys_days)>& hoursBehind) {
  namespace ch = std::chrono;
  std::multiset<std::string> out;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    if (chosen[k] == NoSection) continue;
    const ClassRecord& c = t.Classes[k];
    for (const MeetingRecord& m : MeetingsOf(c.Sections[chosen[k]]))
      for (ch::sys_days d{term.First}; d <= ch::sys_days{term.Last}; d += ch::days(1)) {
        bool off = false;
        for (const Term& o : daysOff) off = off || (ch::sys_days{o.First} <= d && d <= ch::sys_days{o.Last});
        if (off || !((m.Days >> (ch::weekday(d).iso_encoding() - 1)) & 1)) continue;
        const int start = MinuteIndex(m.StartTime);
        const auto utc = ch::sys_days(d) + ch::minutes(start) + ch::hours(hoursBehind(d));
        const auto utcDay = ch::floor<ch::days>(utc);
        out.insert(Cp437ToUtf8(c.CourseCode + " " + c.ClassName) + "|" + Cp437ToUtf8(m.ScheduleText) + "|" + IsoDay(d) +
                   " " + ClockText(start) + "|" + ClockText(MinuteIndex(m.EndTime)) + "|" + IsoDay(utcDay) + " " +
                   ClockText(static_cast<int>(ch::duration_cast<ch::minutes>(utc - utcDay).count())));
      }
  }
  return out;
}

// The occurrences a reader found, in the same form.
inline std::multiset<std::string> FoundMeetings(const ReadCalendar& cal) {
  std::multiset<std::string> out;
  for (const std::string& occ : cal.Occurrences) {
    const std::size_t bar = occ.find('|');
    const auto ev = cal.Events.find(occ.substr(0, bar));
    out.insert(ev == cal.Events.end() ? "?" + occ : ev->second.Summary + "|" + ev->second.Location + occ.substr(bar));
  }
  return out;
}
