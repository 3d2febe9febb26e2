#pragma once
#include "console/Console.h"
#include "screens/ProgramState.h"

enum class SectionVariant { Sections, Breaks };

void EditClassHeader(Console& con, ClassRecord& record);
void EditSection(Console& con, SectionRecord& section, SectionVariant variant);
void EditSectionList(Console& con, SectionList& list, SectionVariant variant);
// 0 for an empty answer, otherwise the number typed (callers check its range).
int ListClasses(Console& con, const ClassTable& table, std::string_view prompt);

void EnterNewClass(Console& con, ProgramState& st);
void ModifyClass(Console& con, ProgramState& st);
void DeleteClassScreen(Console& con, ProgramState& st);
void ShowClassDetails(Console& con, ProgramState& st);
