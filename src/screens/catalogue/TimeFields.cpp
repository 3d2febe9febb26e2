/*
 * Prompts with the current value as text and parses the answer, a parsed 0 meaning it is refused
 * and asked again.
 */
#include "screens/catalogue/TimeFields.h"

#include <string>

#include "console/LineEditor.h"
#include "model/ClockTime.h"

void AskTime(Console& con, std::string_view prompt, ClockTime& time) {
  for (;;) {
    // 0 stands for no time yet, so the field is then given empty text.
    const std::string text = AskField(con, prompt, time != 0 ? FormatTime(time) : "", 8, FieldKind::UpperText);
    const ClockTime r = ParseTime(text);
    if (r != 0) {
      time = r;
      return;
    }
    con.WriteLine("Incorrect time format. Enter something of the form: HH:MM AM/PM");
  }
}

void AskDays(Console& con, std::string_view prompt, DaySet& days) {
  for (;;) {
    // A refused answer leaves days unchanged, so the retry offers the old set again.
    const std::string text = AskField(con, prompt, FormatDays(days), 11, FieldKind::UpperText);
    const DaySet d = ParseDays(text);
    if (d != 0) {
      days = d;
      return;
    }
    con.WriteLine("Invalid entry. Enter days in the form MTUWTHFSASU.");
  }
}
