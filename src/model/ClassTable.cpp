/*
 * Edits the class table and derives views of it: a section's meetings as one list, and its links
 * as indexes instead of codes and numbers. Classes are numbered from 1 in DeleteClass but from 0
 * in the resolved links.
 */
#include "model/ClassTable.h"

#include <algorithm>
#include <utility>

std::vector<MeetingRecord> MeetingsOf(const SectionRecord& section) {
  std::vector<MeetingRecord> all;
  all.reserve(1 + section.MoreMeetings.size());
  // The section's own fields form the first meeting, so the result is never empty and callers may
  // take front().
  all.push_back({section.ScheduleText, section.StartTime, section.EndTime, section.Days});
  all.insert(all.end(), section.MoreMeetings.begin(), section.MoreMeetings.end());
  return all;
}

bool HasMeetingsOrLinks(const ClassTable& table) {
  for (const ClassRecord& c : table.Classes)
    for (const SectionRecord& s : c.Sections)
      if (!s.MoreMeetings.empty() || !s.Links.empty()) return true;
  return false;
}

std::vector<std::vector<LinkTarget>> ResolveLinks(const ClassTable& table) {
  const auto classOf = [&](const std::string& code) {
    // If two classes share a code, the first one is taken.
    for (std::size_t k = 0; k < table.Classes.size(); ++k)
      if (table.Classes[k].CourseCode == code) return static_cast<int>(k);
    return -1;
  };
  std::vector<std::vector<LinkTarget>> resolved(table.Classes.size());
  for (std::size_t k = 0; k < table.Classes.size(); ++k) {
    const SectionList& sections = table.Classes[k].Sections;
    resolved[k].resize(sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
      const std::vector<SectionLink>& links = sections[s].Links;
      if (links.empty()) continue;
      LinkTarget& target = resolved[k][s];
      target.Class = classOf(links.front().CourseCode);
      // An unknown class (-1) or the section's own class leaves the target without sections.
      if (target.Class < 0 || target.Class == static_cast<int>(k)) continue;
      const SectionList& other = table.Classes[static_cast<std::size_t>(target.Class)].Sections;
      bool oneClass = true;
      for (const SectionLink& l : links) oneClass = oneClass && classOf(l.CourseCode) == target.Class;
      // Links that name more than one class resolve to no section, though Class still holds the
      // first link's class.
      if (!oneClass) continue;
      // Indexes follow the order of the links: links to 02 then 01, in a class listing 01, 02,
      // give 1, 0. A repeated link adds nothing.
      for (const SectionLink& l : links)
        for (std::size_t o = 0; o < other.size(); ++o)
          if (other[o].SectionNumber == l.SectionNumber &&
              std::find(target.Sections.begin(), target.Sections.end(), o) == target.Sections.end())
            target.Sections.push_back(static_cast<std::uint16_t>(o));
    }
  }
  return resolved;
}

void InitClassRecord(ClassRecord& record) { record = ClassRecord{}; }

void AppendClass(ClassTable& table, ClassRecord record) {
  // A full table drops the record without telling the caller.
  if (table.Full()) return;
  table.Classes.push_back(std::move(record));
}

void DeleteClass(ClassTable& table, int k) {
  if (k < 1 || k > table.ClassCount()) return;
  // Later classes move down one number, so links resolved earlier no longer fit the table.
  table.Classes.erase(table.Classes.begin() + (k - 1));
}

void DeleteAllClasses(ClassTable& table) { table.Classes.clear(); }
