#pragma once
#include <array>

#include "console/Console.h"
#include "screens/ProgramState.h"
#include "storage/SlotFile.h"

// What the directory found in each slot, slot k at index k - 1.
using SlotDescriptions = std::array<SlotHeader, SlotCount>;

// The Files screen: the slot directory, restore and save, until the key 0.
void FilesMenu(Console& con, ProgramState& st);
// Writes the ten directory lines and an empty line, and fills slots.
void ListSlots(Console& con, const ProgramState& st, SlotDescriptions& slots);
// Asks for a slot number and replaces the classes with that slot's; a
// damaged file is reported and changes nothing.
void RestoreSlot(Console& con, ProgramState& st, const SlotDescriptions& slots);
// Asks for a slot number and a description and writes the classes there.
void SaveSlot(Console& con, ProgramState& st);
