#include "model/ClassTable.h"

#include <utility>

void InitClassRecord(ClassRecord& record) { record = ClassRecord{}; }


void AppendClass(ClassTable& table, ClassRecord record) {
  if (table.Full()) return;
  table.Classes.push_back(std::move(record));
}

void DeleteClass(ClassTable& table, int k) {
  if (k < 1 || k > table.ClassCount()) return;
  table.Classes.erase(table.Classes.begin() + (k - 1));
}

void DeleteAllClasses(ClassTable& table) { table.Classes.clear(); }
