/*
 * Holds the program's name and version; CLASSPLAN_VERSION must be defined before inclusion.
 */
#pragma once

inline constexpr const char* ProgramName = "ClassPlan";
inline constexpr const char* ProgramVersion = CLASSPLAN_VERSION;
