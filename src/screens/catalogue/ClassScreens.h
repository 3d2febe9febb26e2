#pragma once
#include <string_view>

#include "console/Console.h"
#include "screens/ProgramState.h"

enum class SectionVariant { Sections, Breaks };

// What a class's sections are edited against: the table their links name
// and the course code of their own class. Given it, a section's further
// meetings and its links follow the section's fields when it has any, or
// when its schedule # field is left with Tab; without it they are not asked.
struct SectionContext {
  const ClassTable& Table;
  std::string_view OwnCode;
};

void EditClassHeader(Console& con, ClassRecord& record);
void EditSection(Console& con, SectionRecord& section, SectionVariant variant, const SectionContext* context = nullptr);
void EditSectionList(Console& con, SectionList& list, SectionVariant variant, const SectionContext* context = nullptr);
// The further meetings of a section one after the other, each offered with
// what it holds; answering no at one removes it and those after it. Then the
// sections of another class the section may only be taken with.
void EditMeetingsAndLinks(Console& con, SectionRecord& section, const SectionContext& context);
// 0 for an empty answer, otherwise the number typed (callers check its range).
int ListClasses(Console& con, const ClassTable& table, std::string_view prompt);

void EnterNewClass(Console& con, ProgramState& st);
void ModifyClass(Console& con, ProgramState& st);
void DeleteClassScreen(Console& con, ProgramState& st);
void ShowClassDetails(Console& con, ProgramState& st);
