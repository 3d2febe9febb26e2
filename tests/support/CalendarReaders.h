#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
  const std::string command = reader == CalendarReader::Python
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
