/*
 * Converts times and days between text and their numeric forms, ClockTime and DaySet. The strict
 * readers accept what the formatters write; the loose readers try the strict one first and apply
 * their own wider rules only when it yields 0. Since 0 also stands for no time and for no days,
 * every reader reports bad text by returning it, not by an error. Nothing is kept between calls.
 */
#include "model/ClockTime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/Text.h"

namespace {

// substr throws when from is past the end; a text that is too short gives an empty piece instead.
std::string_view Piece(std::string_view t, std::size_t from, std::size_t count) {
  if (from >= t.size()) return {};
  return t.substr(from, count);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Three or four digits right before AM or PM, without a separator: 830AM,
// 1030AM. They are hours and minutes (H:MM or HH:MM); the steps below would
// read 1030AM as 01:30. Gives how many digits, 0 when t is not of that form.
std::size_t DigitsBeforeSuffix(std::string_view t) {
  std::size_t n = 0;
  while (n < t.size() && IsDigit(t[n])) ++n;
  if (n < 3 || n > 4 || t.size() < n + 2) return 0;
  const std::string suffix = UpperCase(t.substr(n, 2));
  return suffix == "AM" || suffix == "PM" ? n : 0;
}

// Indexed by the bit number in a DaySet. ParseDays must accept each of these texts, or formatted
// days could not be read back.
constexpr const char* kDayTexts[DaysInWeek] = {"M", "TU", "W", "TH", "F", "SA", "SU"};

}  // namespace

std::string RemoveBlanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  return s;
}

ClockTime ParseTime(std::string_view text) {
  std::string t = RemoveBlanks(text);
  // Counted from the end, the colon lands before the two minute digits: 830AM becomes 8:30AM,
  // 1030AM becomes 10:30AM.
  if (const std::size_t digits = DigitsBeforeSuffix(t)) t.insert(digits - 2, ":");
  // 8:30PM becomes 08:30PM, then 08:5PM becomes 08:05PM.
  if (t.size() < 3 || t[2] != ':') t.insert(0, "0");
  // The min keeps the position inside a text of fewer than three characters, where insert would
  // throw.
  if (t.size() < 5 || !IsDigit(t[4])) t.insert(std::min<std::size_t>(3, t.size()), "0");
  // The blanks are gone, so each piece reads whole or not at all.
  const auto hours = ReadWholeInteger(Piece(t, 0, 2));
  const auto minutes = ReadWholeInteger(Piece(t, 3, 2));
  if (!hours || !minutes) return 0;
  int h = *hours;
  const int m = *minutes;
  if (m > 59 || m < 0 || h > 12 || h < 1) return 0;
  const std::string suffix = UpperCase(Piece(t, 5, 2));
  // 12 PM stays 12 and 12 AM becomes 0, so 12:05AM gives 0.05, while 12:00AM gives 0 and so reads
  // as no time.
  if (suffix == "PM") {
    if (h != 12) h += 12;
  } else if (suffix == "AM") {
    if (h == 12) h = 0;
  } else {
    return 0;
  }
  return h + m / 100.0;
}

std::string FormatTime(ClockTime t) {
  std::string suffix = " AM";
  if (std::trunc(t) >= 12) {
    suffix = " PM";
    if (std::trunc(t) > 12) t -= 12;
  }
  long hh = static_cast<long>(std::trunc(t));
  if (hh == 0) hh = 12;
  // Rounded, not cut off: 0.29 * 100 comes out just below 29 in binary and would lose a minute.
  const long mm = std::lround((t - std::trunc(t)) * 100);
  auto two = [](long v) {
    std::string s = FormatInt(v, 2);
    if (s[0] == ' ') s[0] = '0';
    return s;
  };
  return two(hh) + ":" + two(mm) + suffix;
}

int MinuteIndex(ClockTime t) {
  return static_cast<int>(60 * std::trunc(t)) + static_cast<int>(std::lround((t - std::trunc(t)) * 100));
}

// Minute 785 gives 13 by integer division plus 5 / 100.0, so 13.05; MinuteIndex takes that back to
// 780 + 5.
ClockTime TimeAtMinute(int minute) { return minute / 60 + (minute % 60) / 100.0; }

// One unknown character, a blank included, discards the days already read. MWF gives 0x15; a
// repeated day just sets its bit again.
DaySet ParseDays(std::string_view text) {
  const std::string t = UpperCase(text);
  DaySet set = 0;
  auto at = [&](std::size_t i) { return i < t.size() ? t[i] : '\0'; };
  for (std::size_t i = 0; i < t.size(); ++i) {
    switch (t[i]) {
      case 'M': set |= 1 << 0; break;
      case 'W': set |= 1 << 2; break;
      case 'F': set |= 1 << 4; break;
      // T and S need a second letter. Past the end at() gives '\0', so a T standing last is
      // rejected.
      case 'T':
        ++i;
        if (at(i) == 'U')
          set |= 1 << 1;
        else if (at(i) == 'H')
          set |= 1 << 3;
        else
          return 0;
        break;
      case 'S':
        ++i;
        if (at(i) == 'A')
          set |= 1 << 5;
        else if (at(i) == 'U')
          set |= 1 << 6;
        else
          return 0;
        break;
      default: return 0;
    }
  }
  return set;
}

ClockTime ParseTimeLoosely(std::string_view text) {
  // The strict reader must go first: it takes 8:5PM and 830AM, which the piece rules below reject.
  if (const ClockTime t = ParseTime(text); t != 0) return t;
  std::string t = UpperCase(RemoveBlanks(text));
  bool am = false, pm = false;
  for (std::string_view suffix : {"A.M.", "P.M.", "AM", "PM"})
    if (t.size() > suffix.size() && t.ends_with(suffix)) {
      (suffix[0] == 'A' ? am : pm) = true;
      t.resize(t.size() - suffix.size());
      break;
    }
  // What is left: H or HH, then :MM, then :00, each piece whole.
  std::vector<std::string_view> pieces;
  // The pieces are views into t, so t must not change from here on. Even an empty text yields one
  // piece, so pieces[0] exists.
  for (std::size_t from = 0;;) {
    const std::size_t colon = t.find(':', from);
    pieces.push_back(std::string_view(t).substr(from, colon == std::string::npos ? colon : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  auto digits = [](std::string_view p, std::size_t least, std::size_t most) {
    return p.size() >= least && p.size() <= most && std::all_of(p.begin(), p.end(), IsDigit);
  };
  if (pieces.size() > 3 || !digits(pieces[0], 1, 2)) return 0;
  if (pieces.size() >= 2 && !digits(pieces[1], 2, 2)) return 0;
  if (pieces.size() == 3 && pieces[2] != "00") return 0;  // a meeting starts on a whole minute
  // stoi cannot throw here, as the checks above leave one or two digits.
  int h = std::stoi(std::string(pieces[0]));
  const int m = pieces.size() >= 2 ? std::stoi(std::string(pieces[1])) : 0;
  if (m > 59) return 0;
  if (am || pm) {
    if (h < 1 || h > 12) return 0;
    // 12 counts as 0 before PM adds its 12 hours: 12PM gives 12, 12:30AM gives 0:30.
    if (h == 12) h = 0;
    if (pm) h += 12;
  } else if (pieces.size() < 2 || h > 23) {
    return 0;  // "8" alone could be morning or evening
  }
  return TimeAtMinute(h * 60 + m);  // midnight gives 0: no time
}

DaySet ParseDaysLoosely(std::string_view text) {
  // The order decides some texts: SATU is Saturday and Tuesday (0x22) to the strict reader, but
  // the names below would take SAT and then U, Saturday and Sunday.
  if (const DaySet d = ParseDays(text); d != 0) return d;
  static constexpr std::string_view kNames[3][7] = {
      {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"},
      {"MO", "TU", "WE", "TH", "FR", "SA", "SU"},
      {"M", "T", "W", "R", "F", "S", "U"},
  };
  const std::string t = UpperCase(text);
  DaySet set = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] == ' ' || t[i] == ',' || t[i] == '/') {
      ++i;
      continue;
    }
    // The longest name that stands here: THU is Thursday, TH too, T Tuesday.
    std::size_t taken = 0;
    // The rows must run from the longest names to the shortest. In TTH no longer name fits the
    // first T, so it is Tuesday; TH then adds Thursday, giving 0x0A.
    for (const auto& names : kNames) {
      for (int d = 0; d < 7 && taken == 0; ++d)
        if (std::string_view(t).substr(i).starts_with(names[d])) {
          set = static_cast<DaySet>(set | (1u << d));
          taken = names[d].size();
        }
      if (taken != 0) break;
    }
    if (taken == 0) return 0;
    i += taken;
  }
  return set;
}

std::string FormatDays(DaySet days) {
  std::string s;
  for (int d = 0; d < DaysInWeek; ++d)
    if (days & (1 << d)) s += kDayTexts[d];
  return s;
}
