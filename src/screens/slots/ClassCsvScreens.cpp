#include "screens/slots/ClassCsvScreens.h"

#include <system_error>

#include "base/Text.h"
#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "exchange/ClassCsv.h"
#include "exchange/ClassCsvFiles.h"
#include "screens/output/OpenOutput.h"

namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::size_t SectionCount(const ClassTable& t) {
  std::size_t n = 0;
  for (const ClassRecord& c : t.Classes) n += c.Sections.size();
  return n;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  return true;
}

// The prompt gives the name in capitals, as the file names of the other
// screens are; a class file saved by a browser or a spreadsheet is often in
// lower case. The name typed is taken as it is when such an entry exists,
// otherwise the one entry of the directory that differs from it only in case.
std::filesystem::path FileToRead(const std::filesystem::path& dir, const std::string& typed) {
  std::error_code ec;
  const std::filesystem::path exact = dir / typed;
  if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) return exact;
  std::optional<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!SameNameIgnoringCase(it->path().filename().string(), typed)) continue;
    if (found) return exact;  // more than one spelling: none is meant more than another
    found = it->path();
  }
  return found.value_or(exact);
}

// The last line of an import or export: its reasons are UTF-8 (they quote
// the file's own characters), the screen shows CP437.
void Done(Console& con, std::string_view line) {
  WriteLineWrapped(con, Utf8ToCp437Shown(line));
  PressAnyKey(con);
}

}  // namespace

void ImportClassesScreen(Console& con, ProgramState& st) {
  const auto typed = PromptFileNameOrEsc(con, "Enter filename: ", DefaultClassCsvName);
  if (!typed) return;  // Esc: back to the menu, nothing read
  const std::string& name = *typed;
  ClassCsvRead read = ReadClassCsv(FileToRead(st.WorkDir, name), name);
  if (!read.Table) {
    if (read.BadRows.empty()) return Done(con, "Nothing changed: " + read.Refusal + ".");
    WriteLineWrapped(con, Utf8ToCp437Shown("Nothing changed: " + read.Refusal + ":"));
    for (const std::string& row : read.BadRows) WriteLineWrapped(con, Utf8ToCp437Shown(row));
    return PressAnyKey(con);
  }
  // What was cut is said before the question, so the answer can take it in;
  // a screenful at most (classplan import names them all).
  constexpr std::size_t kCutsShown = 10;
  for (std::size_t i = 0; i < read.Cuts.size() && i < kCutsShown; ++i)
    WriteLineWrapped(con, Utf8ToCp437Shown(read.Cuts[i]));
  if (read.Cuts.size() > kCutsShown)
    con.WriteLine("and " + std::to_string(read.Cuts.size() - kCutsShown) + " more texts cut to fit.");
  if (st.DataModified) {
    con.Write("The data has been modified. Do you still want to replace it (Y/N)? ");
    if (!AskYesNo(con)) return Done(con, "Operation aborted.");
  }
  const std::size_t sections = SectionCount(*read.Table);
  std::size_t unscheduled = 0;
  for (const ClassRecord& c : read.Table->Classes)
    for (const SectionRecord& s : c.Sections) unscheduled += s.Days == 0;
  st.Classes = std::move(*read.Table);
  st.DataModified = false;
  st.SetDescription.clear();
  std::string line = "Classes imported: " + Count(st.Classes.Classes.size(), "class", "classes") + ", " +
                     Count(sections, "section", "sections");
  if (unscheduled > 0) line += " (" + std::to_string(unscheduled) + " without set times)";
  line += ".";
  if (const std::string ignored = read.IgnoredLine(); !ignored.empty()) line += " " + ignored;
  Done(con, line);
}

std::optional<std::string> AskFileToWrite(Console& con, const ProgramState& st, const std::string& defaultName) {
  std::string name = defaultName;
  for (;;) {
    const auto typed = PromptFileNameOrEsc(con, "Enter filename: ", name);
    if (!typed) return std::nullopt;
    name = *typed;
    switch (LookupFileToWrite(st.WorkDir / name)) {
      case ExistingFile::None: return name;
      case ExistingFile::Directory: con.WriteLine(name + " is a directory. Please enter another name."); break;
      case ExistingFile::Special: con.WriteLine(name + " is not an ordinary file. Please enter another name."); break;
      case ExistingFile::Replaceable:
        con.Write(name + " already exists. Do you want to overwrite it (Y/N)? ");
        if (AskYesNo(con)) return name;
        Done(con, "Operation aborted.");
        return std::nullopt;
    }
  }
}

void ExportClassesScreen(Console& con, ProgramState& st) {
  if (st.Classes.ClassCount() == 0) return Done(con, "No classes in memory to export.");
  const auto name = AskFileToWrite(con, st, DefaultClassCsvName);
  if (!name) return;
  if (const Result<> written = WriteClassCsvFile(st.WorkDir / *name, st.Classes); !written)
    return Done(con, "Classes not exported: " + written.Reason() + ".");
  Done(con, "Classes exported to " + *name + ": " + Count(st.Classes.Classes.size(), "class", "classes") + ", " +
                Count(SectionCount(st.Classes), "section", "sections") + ".");
}
