#pragma once
#include <string_view>

#include "console/Console.h"
#include "model/ClassTable.h"

// The validated prompts: they repeat until the input is a valid, non-zero
// time or a non-empty day set, then store it.
void AskTime(Console& con, std::string_view prompt, ClockTime& time);
void AskDays(Console& con, std::string_view prompt, DaySet& days);
