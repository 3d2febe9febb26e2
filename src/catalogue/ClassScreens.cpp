/*
 * Gives the class entry screens bodies that draw nothing and leave their arguments unchanged, so
 * that callers can link and run.
 */
#include "catalogue/ClassScreens.h"

// Placeholder screens until the class entry screens are built.
void EditClassHeader(Console&, ClassRecord&) {}
void EditSection(Console&, SectionRecord&, SectionVariant) {}
void EditSectionList(Console&, SectionList&, SectionVariant) {}
// Returns 0 whatever the table holds.
int ListClasses(Console&, const ClassTable&, std::string_view) { return 0; }
void EnterNewClass(Console&, ProgramState&) {}
void ModifyClass(Console&, ProgramState&) {}
void DeleteClassScreen(Console&, ProgramState&) {}
void ShowClassDetails(Console&, ProgramState&) {}
