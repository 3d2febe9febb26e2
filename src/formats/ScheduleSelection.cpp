#include "formats/ScheduleSelection.h"

int ScheduleCredits(const ClassTable& table, ScheduleRecord schedule) {
  int total = 0;
  for (int k = 1; k <= table.ClassCount(); ++k)
    if (SectionOf(table, schedule, k) != nullptr) total += table.Class(k).Credits;
  return total;
}
