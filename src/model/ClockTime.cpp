#include "model/ClockTime.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Text.h"

namespace {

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
  if (const std::size_t digits = DigitsBeforeSuffix(t)) t.insert(digits - 2, ":");
  // 8:30PM becomes 08:30PM, then 08:5PM becomes 08:05PM.
  if (t.size() < 3 || t[2] != ':') t.insert(0, "0");
  if (t.size() < 5 || !IsDigit(t[4])) t.insert(std::min<std::size_t>(3, t.size()), "0");
  // The blanks are gone, so each piece reads whole or not at all.
  const auto hours = ReadWholeInteger(Piece(t, 0, 2));
  const auto minutes = ReadWholeInteger(Piece(t, 3, 2));
  if (!hours || !minutes) return 0;
  int h = *hours;
  const int m = *minutes;
  if (m > 59 || m < 0 || h > 12 || h < 1) return 0;
  const std::string suffix = UpperCase(Piece(t, 5, 2));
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

ClockTime TimeAtMinute(int minute) { return minute / 60 + (minute % 60) / 100.0; }

DaySet ParseDays(std::string_view text) {
  const std::string t = UpperCase(text);
  DaySet set = 0;
  auto at = [&](std::size_t i) { return i < t.size() ? t[i] : '\0'; };
  for (std::size_t i = 0; i < t.size(); ++i) {
    switch (t[i]) {
      case 'M': set |= 1 << 0; break;
      case 'W': set |= 1 << 2; break;
      case 'F': set |= 1 << 4; break;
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
      default:
        return 0;
    }
  }
  return set;
}

std::string FormatDays(DaySet days) {
  std::string s;
  for (int d = 0; d < DaysInWeek; ++d)
    if (days & (1 << d)) s += kDayTexts[d];
  return s;
}
