#include "enumeration/Enumeration.h"

// Placeholder until the search is built: finds nothing.
EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences&,
                                           ScheduleList& list) {
  list.Reset(table.ClassCount());
  con.WriteLine("Calculating all possible schedules");
  con.WriteLine("No compatible schedules found! :(");
  return {};
}
