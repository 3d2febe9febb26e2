#include "exchange/ClassCsv.h"

#include <csv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/ClockTime.h"
#include "base/Cp437.h"
#include "base/Text.h"

namespace {

enum Column : std::size_t { Code, Name, Credits, Must, Section, Start, End, Days, Schedule, With, ColumnCount };

// ---------------------------------------------------------------- writing

// A field as it stands in the file: quoted (by libcsv) only when it holds a
// comma, a quote, a line end or blanks at its edges, which a reader would
// otherwise split or trim.
void AppendField(std::string& out, std::string_view utf8) {
  const bool plain = utf8.find_first_of(",\"\r\n") == std::string_view::npos &&
                     (utf8.empty() || (utf8.front() != ' ' && utf8.front() != '\t' && utf8.back() != ' ' &&
                                       utf8.back() != '\t'));
  if (plain) {
    out += utf8;
    return;
  }
  std::string quoted(utf8.size() * 2 + 2, '\0');
  quoted.resize(csv_write(quoted.data(), quoted.size(), utf8.data(), utf8.size()));
  out += quoted;
}

void AppendRow(std::string& out, std::span<const std::string> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i]);
  }
  out += '\n';
}

// ---------------------------------------------------------------- reading

struct Field {
  std::string Text;
  int Line = 0;
};

// No reader looks past this many fields of a row: a header names each of
// the columns at most once, and a row of another width than the header's is
// refused by its count alone. So a row of a million commas costs eleven
// fields, not a million.
constexpr std::size_t kKeptFields = ColumnCount + 1;

// One row as read: its first kKeptFields fields, how many it has, and the
// line it starts on.
struct Row {
  std::vector<Field> Fields;
  std::size_t Count = 0;
  bool Blank = true;  // every field empty
  int Line = 0;
};

// The line ends in a text: "\n", "\r\n" and a "\r" alone each end one line.
int LineEnds(const char* s, std::size_t len) {
  int n = 0;
  for (std::size_t i = 0; i < len; ++i)
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == len || s[i + 1] != '\n'))) ++n;
  return n;
}

// What libcsv hands back, with the line each field starts on. The text is
// fed one physical line at a time, so a field that ends while line L is fed
// began L minus its own line ends earlier. Each row is handed to OnRow as it
// ends and then dropped, so reading keeps one row at a time; without OnRow
// only the quoting is checked.
struct Collector {
  Row Current;
  int FeedingLine = 1;
  const std::function<bool(const Row&)>* OnRow = nullptr;
  bool Stopped = false;  // OnRow refused a row
};

void OnField(void* s, std::size_t len, void* data) {
  auto& c = *static_cast<Collector*>(data);
  const char* text = s != nullptr ? static_cast<const char*>(s) : "";
  if (s == nullptr) len = 0;
  Row& row = c.Current;
  const int line = c.FeedingLine - LineEnds(text, len);
  if (row.Count++ == 0) row.Line = line;
  row.Blank = row.Blank && len == 0;
  if (c.OnRow != nullptr && row.Fields.size() < kKeptFields) row.Fields.push_back({std::string(text, len), line});
}

void OnRowEnd(int, void* data) {
  auto& c = *static_cast<Collector*>(data);
  if (c.OnRow != nullptr && !c.Stopped && !c.Current.Blank) c.Stopped = !(*c.OnRow)(c.Current);
  c.Current = Row{};
}

struct Parser {
  csv_parser p{};
  Parser() { csv_init(&p, CSV_STRICT | CSV_STRICT_FINI); }
  ~Parser() { csv_free(&p); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

constexpr const char* kQuoteHelp =
    "a quote out of place (a field holding a comma, a quote or a line end is enclosed in double quotes, and a "
    "quote inside it is written twice)";

// Splits the text into rows of fields and hands each row that is not blank
// to onRow (when given) as it ends; false and the fault when the quoting is
// broken, false when onRow refused a row (it then said why).
bool SplitRows(std::string_view text, const std::function<bool(const Row&)>* onRow, ClassCsvError& error) {
  Parser parser;
  Collector c;
  c.OnRow = onRow;
  std::size_t pos = 0;
  while (pos < text.size() && !c.Stopped) {
    std::size_t nl = text.find_first_of("\r\n", pos);
    if (nl != std::string_view::npos && text[nl] == '\r' && nl + 1 < text.size() && text[nl + 1] == '\n') ++nl;
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    const std::size_t len = end - pos;
    if (csv_parse(&parser.p, text.data() + pos, len, OnField, OnRowEnd, &c) != len) {
      error = {c.FeedingLine, "", kQuoteHelp};
      return false;
    }
    pos = end;
    if (nl != std::string_view::npos) ++c.FeedingLine;
  }
  if (c.Stopped) return false;
  if (csv_fini(&parser.p, OnField, OnRowEnd, &c) != 0) {
    const int line = c.Current.Count == 0 ? c.FeedingLine : c.Current.Line;
    error = {line, "", "a quoted field is never closed (its closing double quote is missing)"};
    return false;
  }
  return !c.Stopped;
}

// The next code point of strict UTF-8 at pos, or nothing for a byte that
// does not start one (an overlong form, a surrogate, a cut sequence).
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  int extra = 0;
  char32_t u = 0;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, u = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, u = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, u = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (u < kSmallest[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
  pos += static_cast<std::size_t>(extra) + 1;
  return u;
}

// Control characters of ASCII, DEL and the C1 range: never taken into a text.
bool IsControlCharacter(char32_t u) { return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0); }

std::string CodePointName(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

}  // namespace

Result<std::string> Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    const auto u = NextCodePoint(utf8, pos);
    if (!u) return Failure{"holds bytes that are not UTF-8 text (save the file as UTF-8)"};
    if (IsControlCharacter(*u))
      return Failure{"holds a control character (" + CodePointName(*u) + ")"};
    const std::uint8_t c = UnicodeToCp437(*u);
    if (c == 0)
      return Failure{"holds the character \"" + std::string(utf8.substr(at, pos - at)) + "\" (" + CodePointName(*u) +
                     "), which ClassPlan's character set (code page 437) does not have"};
    out += static_cast<char>(c);
  }
  return out;
}

std::string Utf8ToCp437Shown(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    const auto u = NextCodePoint(utf8, pos);
    if (!u) pos = at + 1;
    const std::uint8_t c = u && !IsControlCharacter(*u) ? UnicodeToCp437(*u) : 0;
    out += c == 0 ? '?' : static_cast<char>(c);
  }
  return out;
}

namespace {

// Every column a file may name: the nine of ClassCsvColumns, then the
// optional "with".
constexpr std::array<std::string_view, ColumnCount> kAllColumns = {
    "code", "name", "credits", "must", "section", "start", "end", "days", "schedule", ClassCsvWithColumn};

using RowText = std::array<std::string, ColumnCount>;

// The items of a with field: the texts between its semicolons, blank ones
// left out. Each is kept as written; blanks at its edges are dropped only
// when it is matched against the classes.
std::vector<std::string> WithItems(std::string_view field) {
  std::vector<std::string> items;
  for (std::size_t from = 0;;) {
    const std::size_t semicolon = field.find(';', from);
    const std::string_view item =
        field.substr(from, semicolon == std::string_view::npos ? field.npos : semicolon - from);
    if (item.find_first_not_of(" \t") != std::string_view::npos) items.emplace_back(item);
    if (semicolon == std::string_view::npos) return items;
    from = semicolon + 1;
  }
}

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Reads the rows into classes; the first fault ends the reading. Rows of one
// code are one class, rows of one code and section number the meetings of
// one section, wherever they stand; classes and sections keep the order of
// their first rows.
class TableReader {
 public:
  explicit TableReader(ClassCsvError& error) : error_(error) {}

  bool ReadHeader(const Row& header) {
    const std::vector<Field>& row = header.Fields;
    order_.fill(NotNamed);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string name = LowerTrimmed(row[i].Text);
      const auto known = std::find(kAllColumns.begin(), kAllColumns.end(), name);
      if (known == kAllColumns.end())
        return Fail(row[i].Line, "", "the header names an unknown column " + QuotedInMessage(row[i].Text) + " (the columns are " +
                                         ColumnList() + ")");
      const auto column = static_cast<std::size_t>(known - kAllColumns.begin());
      if (order_[column] != NotNamed)
        return Fail(row[i].Line, "", "the header names the column \"" + name + "\" twice");
      order_[column] = i;
    }
    for (std::size_t column = 0; column < ClassCsvColumns.size(); ++column)
      if (order_[column] == NotNamed)
        return Fail(header.Line, "",
                    "the header has no column \"" + std::string(ClassCsvColumns[column]) + "\" (the columns are " +
                        ColumnList() + ")");
    width_ = header.Count;
    return true;
  }

  bool ReadRow(const Row& read) {
    const std::vector<Field>& row = read.Fields;
    line_ = read.Line;
    if (read.Count != width_)
      return Fail(line_, "", std::to_string(read.Count) + (read.Count == 1 ? " field" : " fields") +
                                 ", but the header has " + std::to_string(width_));
    RowText text;
    for (std::size_t column = 0; column < ColumnCount; ++column) {
      fieldLine_[column] = line_;
      if (order_[column] == NotNamed) continue;  // no with column: no links
      const Field& f = row[order_[column]];
      auto cp437 = Utf8ToCp437(f.Text);
      if (!cp437) return Fail(f.Line, kAllColumns[column], cp437.Reason());
      text[column] = std::move(*cp437);
      fieldLine_[column] = f.Line;
    }
    return AddRow(text);
  }

  // The links, checked once every class and section is known.
  bool CheckLinks() {
    std::vector<std::pair<std::size_t, std::size_t>> linked;  // (class, section) in the order of their lines
    for (std::size_t k = 0; k < classes_.size(); ++k)
      for (std::size_t s = 0; s < classes_[k].Sections.size(); ++s)
        if (!classes_[k].Sections[s].With.empty()) linked.emplace_back(k, s);
    std::sort(linked.begin(), linked.end(), [&](const auto& a, const auto& b) {
      return classes_[a.first].Sections[a.second].WithLine < classes_[b.first].Sections[b.second].WithLine;
    });
    for (const auto& [k, s] : linked)
      if (!ResolveSection(k, s)) return false;
    return true;
  }

  ClassTable Take() { return std::move(table_); }

 private:
  static constexpr std::size_t NotNamed = ColumnCount;

  // What the reader keeps of a section beside its record.
  struct SectionRows {
    int Line = 0;                    // its first row
    std::vector<std::string> With;   // the items of its with field
    int WithLine = 0;
  };
  struct ClassRows {
    int Line = 0;  // its first row
    bool Sectionless = false;
    std::map<std::string, std::size_t> SectionOf;  // section number to its place
    std::vector<SectionRows> Sections;
  };

  static std::string LowerTrimmed(std::string_view s) {
    std::string out(Trimmed(s));
    for (char& ch : out)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
  }

  static std::string ColumnList() {
    std::string list;
    for (std::string_view c : ClassCsvColumns) list += (list.empty() ? "" : ",") + std::string(c);
    return list;
  }

  bool Fail(int line, std::string_view column, std::string why) {
    error_ = {line, std::string(column), std::move(why)};
    return false;
  }
  bool Fail(Column column, std::string why) { return Fail(fieldLine_[column], kAllColumns[column], std::move(why)); }

  bool CheckLength(const RowText& text, Column column, int room) {
    if (text[column].size() <= static_cast<std::size_t>(room)) return true;
    return Fail(column, QuotedInMessage(Cp437ToUtf8(text[column])) + " is longer than " + std::to_string(room) +
                            " characters");
  }

  bool ReadTime(const RowText& text, Column column, ClockTime& time) {
    time = ParseCsvTime(text[column]);
    if (time != 0) return true;
    if (text[column].empty()) return Fail(column, "a section needs its " + std::string(kAllColumns[column]) + " time");
    return Fail(column, QuotedInMessage(Cp437ToUtf8(text[column])) + " is not a time (write it as 08:30 AM, 8:30PM or 13:30)");
  }

  bool AddRow(const RowText& text) {
    for (auto [column, room] : {std::pair{Code, CourseCodeLength}, {Name, ClassNameLength},
                                {Section, SectionNumberLength}, {Schedule, ScheduleTextLength}})
      if (!CheckLength(text, column, room)) return false;

    ClassRecord c;
    c.CourseCode = text[Code];
    c.ClassName = text[Name];
    const auto credits = ReadWholeInteger(text[Credits]);
    if (!credits || *credits < 0 || *credits > 99 || text[Credits].size() > 2)
      return Fail(Credits, QuotedInMessage(Cp437ToUtf8(text[Credits])) + " is not a number of credits from 0 to 99");
    c.Credits = static_cast<std::int16_t>(*credits);
    const std::string must = UpperCase(text[Must]);
    if (must != "Y" && must != "N")
      return Fail(Must, QuotedInMessage(Cp437ToUtf8(text[Must])) + " is neither Y (the class must be in every schedule) nor N");
    c.Optional = must == "N" ? 1 : 0;

    const bool sectionless = text[Section].empty() && text[Start].empty() && text[End].empty() &&
                             text[Days].empty() && text[Schedule].empty() && text[With].empty();
    if (sectionless) return PlaceClass(std::move(c), nullptr, {});
    if (text[Section].empty()) return Fail(Section, "a section needs a number");
    SectionRecord s;
    s.SectionNumber = text[Section];
    s.ScheduleText = text[Schedule];
    if (!ReadTime(text, Start, s.StartTime) || !ReadTime(text, End, s.EndTime)) return false;
    if (MinuteIndex(s.EndTime) <= MinuteIndex(s.StartTime))
      return Fail(End, FormatTime(s.EndTime) + " is not after the start, " + FormatTime(s.StartTime));
    s.Days = ParseDays(text[Days]);
    if (s.Days == 0)
      return Fail(Days, text[Days].empty() ? "a section needs its days (for example MWF or TUTH)"
                                           : QuotedInMessage(Cp437ToUtf8(text[Days])) +
                                                 " is not a set of days (write them as M TU W TH F SA SU, "
                                                 "for example MWF or TUTH)");
    return PlaceClass(std::move(c), &s, WithItems(text[With]));
  }

  std::string OfClass(const std::string& code) const {
    return " of class \"" + Cp437ToUtf8(code) + "\" on line " + std::to_string(classes_[classOf_.at(code)].Line);
  }

  // Begins a class with the row, or checks the row's class fields against
  // the class its code began.
  bool PlaceClass(ClassRecord c, SectionRecord* section, std::vector<std::string> with) {
    const auto seen = classOf_.find(c.CourseCode);
    if (seen == classOf_.end()) {
      if (table_.Full()) return Fail(Code, "a 51st class; ClassPlan holds at most 50");
      classOf_.emplace(c.CourseCode, table_.Classes.size());
      classes_.push_back({line_, section == nullptr, {}, {}});
      table_.Classes.push_back(std::move(c));
      return section == nullptr || PlaceSection(table_.Classes.size() - 1, std::move(*section), std::move(with));
    }
    const std::size_t k = seen->second;
    const ClassRecord& current = table_.Classes[k];
    const std::string began = OfClass(c.CourseCode);
    if (current.ClassName != c.ClassName) return Fail(Name, "differs from the name" + began);
    if (current.Credits != c.Credits) return Fail(Credits, "differs from the credits" + began);
    if (current.Optional != c.Optional) return Fail(Must, "differs from the must column" + began);
    if (section == nullptr && classes_[k].Sectionless) return Repeats(classes_[k].Line);
    if (section == nullptr || classes_[k].Sectionless)
      return Fail(Section, "a class with more than one row needs a section in every row (see the row" + began + ")");
    return PlaceSection(k, std::move(*section), std::move(with));
  }

  // Adds the row's meeting to the section of its number, or begins the section.
  bool PlaceSection(std::size_t k, SectionRecord s, std::vector<std::string> with) {
    ClassRows& rows = classes_[k];
    SectionList& sections = table_.Classes[k].Sections;
    const auto seen = rows.SectionOf.find(s.SectionNumber);
    if (seen == rows.SectionOf.end()) {
      if (sections.size() == MaxSections)
        return Fail(Section, "more than " + std::to_string(MaxSections) + " sections in one class");
      rows.SectionOf.emplace(s.SectionNumber, sections.size());
      rows.Sections.push_back({line_, std::move(with), fieldLine_[With]});
      meetingLines_.emplace(MeetingKey(k, s), line_);
      sections.push_back(std::move(s));
      return true;
    }
    SectionRows& section = rows.Sections[seen->second];
    const auto sameItem = [](const std::string& a, const std::string& b) { return Trimmed(a) == Trimmed(b); };
    if (!std::equal(with.begin(), with.end(), section.With.begin(), section.With.end(), sameItem))
      return Fail(With, "differs from the with column of section \"" + Cp437ToUtf8(s.SectionNumber) +
                            "\" of class \"" + Cp437ToUtf8(table_.Classes[k].CourseCode) + "\" on line " +
                            std::to_string(section.Line));
    if (const auto [at, added] = meetingLines_.emplace(MeetingKey(k, s), line_); !added) return Repeats(at->second);
    sections[seen->second].MoreMeetings.push_back({s.ScheduleText, s.StartTime, s.EndTime, s.Days});
    return true;
  }

  // A meeting as read, whatever form its times and days were written in.
  static std::string MeetingKey(std::size_t k, const SectionRecord& s) {
    return std::to_string(k) + '-' + std::to_string(MinuteIndex(s.StartTime)) + '-' +
           std::to_string(MinuteIndex(s.EndTime)) + '-' + std::to_string(s.Days) + '-' + s.SectionNumber + '\0' +
           s.ScheduleText;
  }

  bool Repeats(int earlier) {
    error_ = {line_, "", "repeats line " + std::to_string(earlier), true};
    return false;
  }

  bool FailWith(const SectionRows& rows, std::string why) {
    return Fail(rows.WithLine, ClassCsvWithColumn, std::move(why));
  }

  // The class a with item's code names: the one of that code, else the one
  // of that code without blanks at its edges.
  std::optional<std::size_t> ClassNamed(std::string_view code) const {
    if (const auto exact = classOf_.find(std::string(code)); exact != classOf_.end()) return exact->second;
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < table_.Classes.size(); ++k)
      if (Trimmed(table_.Classes[k].CourseCode) == Trimmed(code)) {
        if (found) return std::nullopt;  // two such classes: the item says not which
        found = k;
      }
    return found;
  }

  std::optional<std::size_t> SectionNamed(std::size_t k, std::string_view number) const {
    const ClassRows& rows = classes_[k];
    if (const auto exact = rows.SectionOf.find(std::string(number)); exact != rows.SectionOf.end())
      return exact->second;
    std::optional<std::size_t> found;
    const SectionList& sections = table_.Classes[k].Sections;
    for (std::size_t s = 0; s < sections.size(); ++s)
      if (Trimmed(sections[s].SectionNumber) == Trimmed(number)) {
        if (found) return std::nullopt;
        found = s;
      }
    return found;
  }

  bool ResolveSection(std::size_t k, std::size_t s) {
    const SectionRows& rows = classes_[k].Sections[s];
    SectionRecord& section = table_.Classes[k].Sections[s];
    std::optional<std::size_t> other;
    for (const std::string& item : rows.With) {
      const std::string shown = QuotedInMessage(Cp437ToUtf8(std::string(Trimmed(item))));
      // The code may hold a "/" itself: the last split that names a class wins.
      std::size_t slash = item.rfind('/');
      if (slash == std::string::npos)
        return FailWith(rows, shown + " does not name a section as CODE/SECTION (for example CS 101/01)");
      std::optional<std::size_t> target;
      for (std::size_t at = slash + 1; !target && at-- > 0;)
        if (item[at] == '/' && (target = ClassNamed(std::string_view(item).substr(0, at)))) slash = at;
      if (!target)
        return FailWith(rows, shown + " names the class " + QuotedInMessage(Cp437ToUtf8(std::string(Trimmed(item.substr(0, slash))))) +
                                  ", which is not in the file");
      const ClassRecord& linked = table_.Classes[*target];
      if (*target == k)
        return FailWith(rows, shown + " names the section's own class (a section goes with sections of another class)");
      if (other && *other != *target)
        return FailWith(rows, shown + " names a second class beside \"" +
                                  Cp437ToUtf8(table_.Classes[*other].CourseCode) +
                                  "\" (a section goes with sections of one other class)");
      other = target;
      const auto named = SectionNamed(*target, std::string_view(item).substr(slash + 1));
      if (!named)
        return FailWith(rows, shown + ": class \"" + Cp437ToUtf8(linked.CourseCode) + "\" has no section " +
                                  QuotedInMessage(Cp437ToUtf8(std::string(Trimmed(item.substr(slash + 1))))));
      const SectionLink link{linked.CourseCode, linked.Sections[*named].SectionNumber};
      if (std::find(section.Links.begin(), section.Links.end(), link) != section.Links.end())
        return FailWith(rows, shown + " is named twice");
      section.Links.push_back(link);
    }
    return true;
  }

  ClassCsvError& error_;
  std::array<std::size_t, ColumnCount> order_{};
  std::size_t width_ = 0;
  std::array<int, ColumnCount> fieldLine_{};
  int line_ = 0;
  ClassTable table_;
  std::map<std::string, std::size_t> classOf_;
  std::vector<ClassRows> classes_;
  // Each meeting read, and the line that gave it.
  std::unordered_map<std::string, int> meetingLines_;
};

}  // namespace

std::string ClassCsvError::Message() const {
  std::string m = "line " + std::to_string(Line);
  if (RunsOn) return m + " " + Why;
  if (!Column.empty()) m += ", column " + Column;
  return m + ": " + Why;
}

ClockTime ParseCsvTime(std::string_view text) {
  if (const ClockTime t = ParseTime(text); t != 0) return t;
  // The 24-hour clock: H:MM or HH:MM and nothing else.
  const std::string t = RemoveBlanks(text);
  const std::size_t colon = t.find(':');
  if (colon < 1 || colon > 2 || t.size() != colon + 3) return 0;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (i != colon && (t[i] < '0' || t[i] > '9')) return 0;
  const int h = std::stoi(t.substr(0, colon));
  const int m = std::stoi(t.substr(colon + 1));
  if (h > 23 || m > 59) return 0;
  return TimeAtMinute(h * 60 + m);  // 00:00 gives 0: midnight is no time
}

std::string EncodeClassCsv(const ClassTable& table) {
  // The with column only when a section has links, so that a set without
  // them is written as it always was.
  bool links = false;
  for (const ClassRecord& c : table.Classes)
    for (const SectionRecord& s : c.Sections) links = links || !s.Links.empty();
  std::string out;
  std::array<std::string, ColumnCount> fields;
  for (std::size_t i = 0; i < ColumnCount; ++i) fields[i] = kAllColumns[i];
  const std::span<const std::string> row(fields.data(), links ? ColumnCount : ClassCsvColumns.size());
  AppendRow(out, row);
  for (const ClassRecord& c : table.Classes) {
    fields[Code] = Cp437ToUtf8(c.CourseCode);
    fields[Name] = Cp437ToUtf8(c.ClassName);
    fields[Credits] = std::to_string(c.Credits);
    fields[Must] = c.Optional == 1 ? "N" : "Y";
    if (c.Sections.empty()) {
      for (Column column : {Section, Start, End, Days, Schedule, With}) fields[column].clear();
      AppendRow(out, row);
    }
    for (const SectionRecord& s : c.Sections) {
      fields[Section] = Cp437ToUtf8(s.SectionNumber);
      fields[With].clear();
      for (const SectionLink& l : s.Links)
        fields[With] +=
            (fields[With].empty() ? "" : ";") + Cp437ToUtf8(l.CourseCode) + "/" + Cp437ToUtf8(l.SectionNumber);
      // One row per meeting, each repeating the section's number and links.
      for (const MeetingRecord& m : MeetingsOf(s)) {
        fields[Start] = FormatTime(m.StartTime);
        fields[End] = FormatTime(m.EndTime);
        fields[Days] = FormatDays(m.Days);
        fields[Schedule] = Cp437ToUtf8(m.ScheduleText);
        AppendRow(out, row);
      }
    }
  }
  return out;
}

std::optional<ClassTable> DecodeClassCsv(std::string_view text, ClassCsvError& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The quoting of the whole file first, so that a broken quote is the fault
  // named wherever it stands; then the rows, one at a time.
  if (!SplitRows(text, nullptr, error)) return std::nullopt;
  TableReader reader(error);
  bool header = false;
  const std::function<bool(const Row&)> onRow = [&](const Row& row) {
    if (header) return reader.ReadRow(row);
    header = true;
    return reader.ReadHeader(row);
  };
  if (!SplitRows(text, &onRow, error)) return std::nullopt;
  if (!header) {
    error = {1, "", "the header row is missing (code,name,credits,must,section,start,end,days,schedule)"};
    return std::nullopt;
  }
  if (!reader.CheckLinks()) return std::nullopt;
  return reader.Take();
}
