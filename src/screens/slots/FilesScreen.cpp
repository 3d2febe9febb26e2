/*
 * Shows the slot directory and carries out the keys that restore, save, import and export classes.
 * Each pass of the menu loop reads the slot headers again, so a slot just saved appears in the
 * next listing. Restoring judges a slot by the headers of that listing and then reads the file
 * itself, while saving reads the header of its slot afresh. Both clear DataModified and take over
 * the slot's description, but only after the file operation has succeeded.
 */
#include "screens/slots/FilesScreen.h"

#include <string>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "screens/slots/ClassCsvScreens.h"
#include "storage/TextFile.h"

namespace {

const std::string NoDescription(SlotDescriptionLength, '.');

std::string DirectoryText(const SlotHeader& slot) {
  switch (slot.State) {
    case SlotState::Missing: return NoDescription;
    case SlotState::Present: return slot.Description;
    case SlotState::Damaged: return "(damaged: " + slot.Problem + ")";
  }
  return NoDescription;
}

// The slot number typed in the two-digit field; 0 for an empty answer.
int AskSlotNumber(Console& con, std::string_view prompt) {
  return ReadWholeInteger(AskField(con, prompt, "", 2, FieldKind::DigitText)).value_or(0);
}

// Slots count from 1, so the 0 that stands for an empty answer is refused here.
bool ValidSlot(int n) { return n >= 1 && n <= SlotCount; }

// The key pause keeps the message readable: FilesMenu clears the window once the handler returns.
void Abort(Console& con) {
  con.WriteLine("Operation aborted.");
  PressAnyKey(con);
}

// Shows what an existing slot holds and asks before it is replaced.
bool ConfirmOverwrite(Console& con, int n, const SlotHeader& current) {
  const std::string slot = "Slot " + std::to_string(n);
  if (current.State == SlotState::Damaged)
    con.WriteLine(slot + " holds a damaged file (" + current.Problem + ").");
  else
    con.WriteLine(slot + " holds: " + current.Description);
  con.Write("Do you want to overwrite slot " + std::to_string(n) + " (Y/N)? ");
  return AskYesNo(con);
}

// Repeats until some text is given, because RestoreSlot refuses an undamaged slot whose
// description is empty.
std::string AskDescription(Console& con, const std::string& current) {
  for (;;) {
    std::string text =
        AskField(con, "Enter a description: ", current, static_cast<int>(SlotDescriptionLength), FieldKind::AnyText);
    if (!text.empty()) return text;
    con.WriteLine("The description must not be empty.");
  }
}

}  // namespace

void ListSlots(Console& con, const ProgramState& st, SlotDescriptions& slots) {
  for (int k = 1; k <= SlotCount; ++k) {
    SlotHeader& slot = slots[static_cast<std::size_t>(k - 1)];
    slot = ReadSlotHeader(SlotPath(st.WorkDir, k));
    con.WriteLine(FormatInt(k, 2) + ":  " + DirectoryText(slot));
  }
  con.WriteLine();
}

void RestoreSlot(Console& con, ProgramState& st, const SlotDescriptions& slots) {
  const int n = AskSlotNumber(con, "Enter number of slot you want to RESTORE: ");
  if (!ValidSlot(n)) return Abort(con);
  // Needs the check above: with n = 0 the index n - 1 would wrap to a huge value.
  const SlotHeader& slot = slots[static_cast<std::size_t>(n - 1)];
  // A damaged file is read anyway so that the user learns what is wrong.
  if (slot.State != SlotState::Damaged && slot.Description.empty()) return Abort(con);

  auto contents = ReadSlotFile(SlotPath(st.WorkDir, n));
  if (!contents) {
    con.WriteLine("Nothing changed: " + contents.Reason() + ".");
  } else {
    // Nothing in st is touched before this branch, so a failed read leaves the classes in memory,
    // their description and the modified mark as they were.
    st.DataModified = false;
    st.Classes.Classes = std::move(contents->Classes);
    st.SetDescription = contents->Description;
    con.WriteLine("Schedule restored.");
    // The classes stay restored even when there is such a note; it only adds a line.
    if (!contents->CompanionNote.empty())
      con.WriteLine("Meetings and links not restored: " + contents->CompanionNote + ".");
  }
  PressAnyKey(con);
}

void SaveSlot(Console& con, ProgramState& st) {
  const int n = AskSlotNumber(con, "Enter number of slot you want to SAVE to: ");
  if (!ValidSlot(n)) return Abort(con);
  const auto path = SlotPath(st.WorkDir, n);
  const SlotHeader current = ReadSlotHeader(path);
  // A damaged slot also gets the question, since its file would be replaced too.
  if (current.State != SlotState::Missing && !ConfirmOverwrite(con, n, current)) return Abort(con);

  const std::string description = AskDescription(con, current.Description);
  // When writing fails, DataModified keeps its value, so changes not yet saved still count as
  // such.
  if (const Result<> saved = WriteSlotFile(path, description, st.Classes)) {
    st.DataModified = false;
    st.SetDescription = description;
    con.WriteLine("Schedule saved.");
  } else {
    con.WriteLine("Schedule not saved: " + saved.Reason() + ".");
  }
  PressAnyKey(con);
}

void FilesMenu(Console& con, ProgramState& st) {
  for (;;) {
    con.ClearWindow();
    con.WriteLine("************** FILES **************");
    SlotDescriptions slots;
    ListSlots(con, st, slots);
    con.WriteLine("[1]. Restore schedule.");
    con.WriteLine("[2]. Save current schedule.");
    con.WriteLine("[0]. Back to main menu.");
    con.WriteLine();
    // The exchange with other programs, below the slot entries.
    con.WriteLine("[3]. Import classes from a CSV file.");
    con.WriteLine("[4]. Export classes to a CSV file.");
    con.WriteLine();
    // A key without an entry just redraws the screen and reads the slots again.
    switch (con.ReadBiosKey().Char) {
      case '1': RestoreSlot(con, st, slots); break;
      case '2': SaveSlot(con, st); break;
      case '3': ImportClassesScreen(con, st); break;
      case '4': ExportClassesScreen(con, st); break;
      case '0': return;
      default: break;
    }
  }
}
