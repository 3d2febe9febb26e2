#include "exchange/ClassCsv.h"

#include <csv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/Cp437.h"
#include "base/Text.h"
#include "model/ClockTime.h"

namespace {

enum Column : std::size_t { Code, Name, Credits, Must, Section, Start, End, Days, Schedule, With, ColumnCount };

// ---------------------------------------------------------------- writing

// A field as it stands in the file: quoted (by libcsv) only when it holds a
// comma, a quote, a line end or blanks at its edges, which a reader would
// otherwise split or trim.
void AppendField(std::string& out, std::string_view utf8) {
  const bool plain =
      utf8.find_first_of(",\"\r\n") == std::string_view::npos &&
      (utf8.empty() || (utf8.front() != ' ' && utf8.front() != '\t' && utf8.back() != ' ' && utf8.back() != '\t'));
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
  std::size_t Index = 0;  // its place in the row, from 0
};

// One row as read: the fields a reader keeps of it (see Collector::Keep),
// how many it has, and the line it starts on.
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

// Where a row that ends goes, and which of its fields (by place and text)
// are kept for it: a reader keeps only the fields it looks at, so a row of a
// million commas costs what its kept fields cost, not a million fields.
struct RowSink {
  std::function<bool(std::size_t index, std::string_view text)> Keep;
  std::function<void(const Row&)> Take;
};

// What libcsv hands back, with the line each field starts on. The text is
// fed one physical line at a time, so a field that ends while line L is fed
// began L minus its own line ends earlier. Each row is handed on as it ends
// and then dropped, so reading keeps one row at a time; without a sink only
// the quoting is checked.
struct Collector {
  Row Current;
  int FeedingLine = 1;
  const RowSink* Sink = nullptr;
};

void OnField(void* s, std::size_t len, void* data) {
  auto& c = *static_cast<Collector*>(data);
  const char* text = s != nullptr ? static_cast<const char*>(s) : "";
  if (s == nullptr) len = 0;
  Row& row = c.Current;
  const int line = c.FeedingLine - LineEnds(text, len);
  const std::size_t index = row.Count++;
  if (index == 0) row.Line = line;
  row.Blank = row.Blank && len == 0;
  if (c.Sink != nullptr && c.Sink->Keep(index, std::string_view(text, len)))
    row.Fields.push_back({std::string(text, len), line, index});
}

void OnRowEnd(int, void* data) {
  auto& c = *static_cast<Collector*>(data);
  if (c.Sink != nullptr && !c.Current.Blank) c.Sink->Take(c.Current);
  c.Current = Row{};
}

struct Parser {
  csv_parser p{};
  // libcsv grows its field buffer by the block size: the default of 128
  // bytes makes a long field cost a reallocation (and a copy) per 128 bytes.
  Parser() {
    csv_init(&p, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_blk_size(&p, 64 * 1024);
  }
  ~Parser() { csv_free(&p); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

constexpr const char* kQuoteHelp =
    "a quote out of place (a field holding a comma, a quote or a line end is enclosed in double quotes, and a "
    "quote inside it is written twice)";

// Splits the text into rows of fields and hands each row that is not blank
// to the sink (when given) as it ends; false and the fault when the quoting
// is broken.
bool SplitRows(std::string_view text, char separator, const RowSink* sink, ClassCsvError& error) {
  Parser parser;
  csv_set_delim(&parser.p, static_cast<unsigned char>(separator));
  Collector c;
  c.Sink = sink;
  std::size_t pos = 0;
  while (pos < text.size()) {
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
  if (csv_fini(&parser.p, OnField, OnRowEnd, &c) != 0) {
    const int line = c.Current.Count == 0 ? c.FeedingLine : c.Current.Line;
    error = {line, "", "a quoted field is never closed (its closing double quote is missing)"};
    return false;
  }
  return true;
}

std::string CodePointName(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

// The file's bytes as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16
// with its mark (either byte order) is turned into UTF-8. False and the
// fault when the bytes cannot be such text.
bool FileTextAsUtf8(std::string_view bytes, std::string& text, ClassCsvError& fault) {
  const bool little = bytes.starts_with("\xFF\xFE"), big = bytes.starts_with("\xFE\xFF");
  if (!little && !big) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos) {
      fault = {1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(zero), '\n')),
               "",
               "holds zero bytes (a UTF-16 file without its byte-order mark?): save it as UTF-8, or as UTF-16 "
               "with its mark"};
      return false;
    }
    text.assign(bytes);
    return true;
  }
  text.clear();
  int line = 1;
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
  };
  const Failure broken{"holds bytes that are not UTF-16 text (save the file as UTF-8)"};
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    if (i + 1 >= bytes.size()) return fault = {line, "", broken.Reason}, false;
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 3 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF)
        return fault = {line, "", broken.Reason}, false;
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return fault = {line, "", broken.Reason}, false;
    }
    if (u == '\n') ++line;
    AppendUtf8(text, u);
  }
  return true;
}

}  // namespace

Result<std::string> Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    const auto u = NextUtf8CodePoint(utf8, pos);
    if (!u) return Failure{"holds bytes that are not UTF-8 text (save the file as UTF-8)"};
    if (IsControlCharacter(*u)) return Failure{"holds a control character (" + CodePointName(*u) + ")"};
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
    const auto u = NextUtf8CodePoint(utf8, pos);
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

// A cell that says a section has no set time: empty, TBA or TBD.
bool SaysNoTime(std::string_view text) {
  const std::string t = UpperCase(Trimmed(text));
  return t.empty() || t == "TBA" || t == "TBD";
}

// Reads the rows into classes. Rows of one code are one class, rows of one
// code and section number the meetings of one section, wherever they stand;
// classes and sections keep the order of their first rows. A fault in the
// header ends the reading; a fault in a row is noted and the reading goes on
// with the next row, so that one reading names every bad row.
class TableReader {
 public:
  explicit TableReader(ClassCsvReport& report) : report_(report) {}

  // Finds the columns by name. Names ClassPlan does not know are noted and
  // their columns ignored; a column of no name is ignored silently.
  bool ReadHeader(const Row& header) {
    order_.fill(NotNamed);
    for (const Field& field : header.Fields) {
      const std::string name = LowerTrimmed(field.Text);
      const auto known = std::find(kAllColumns.begin(), kAllColumns.end(), name);
      if (known == kAllColumns.end()) {
        if (!name.empty()) NoteIgnored(field.Text);
        continue;
      }
      const auto column = static_cast<std::size_t>(known - kAllColumns.begin());
      if (order_[column] != NotNamed) return Fail(field.Line, "", "the header names the column \"" + name + "\" twice");
      order_[column] = field.Index;
    }
    if (ignoredNotKept_ > 0) report_.IgnoredColumns.push_back("and " + std::to_string(ignoredNotKept_) + " more");
    for (std::size_t column = 0; column < ClassCsvColumns.size(); ++column)
      if (order_[column] == NotNamed && column != Must && column != Schedule)
        return Fail(header.Line, "",
                    "the header has no column \"" + std::string(ClassCsvColumns[column]) + "\" (the columns are " +
                        ColumnList() + ")");
    width_ = header.Count;
    return true;
  }

  // Which fields of the header to keep: every name of a column, and the
  // first MostIgnoredNamed other names, for the note; the rest are counted.
  bool KeepInHeader(std::string_view text) {
    const std::string name = LowerTrimmed(text);
    if (name.empty()) return false;  // a column of no name is ignored silently
    if (std::find(kAllColumns.begin(), kAllColumns.end(), name) != kAllColumns.end()) return true;
    if (ignoredKept_ < MostIgnoredNamed) {
      ++ignoredKept_;
      return true;
    }
    ++ignoredNotKept_;
    return false;
  }
  // Which fields of a row to keep: those of the columns the header named.
  bool KeepInRow(std::size_t index) const { return std::find(order_.begin(), order_.end(), index) != order_.end(); }

  // False when the row is bad (its fault is noted).
  bool ReadRow(const Row& read) {
    line_ = read.Line;
    if (read.Count != width_)
      return Fail(line_, "",
                  std::to_string(read.Count) + (read.Count == 1 ? " field" : " fields") + ", but the header has " +
                      std::to_string(width_));
    RowText text;
    for (std::size_t column = 0; column < ColumnCount; ++column) {
      fieldLine_[column] = line_;
      if (order_[column] == NotNamed) continue;  // an optional column the file does not have
      const auto at = std::find_if(read.Fields.begin(), read.Fields.end(),
                                   [&](const Field& f) { return f.Index == order_[column]; });
      if (at == read.Fields.end()) continue;
      const Field& f = *at;
      auto cp437 = Utf8ToCp437(f.Text);
      if (!cp437) return Fail(f.Line, kAllColumns[column], cp437.Reason());
      text[column] = std::move(*cp437);
      fieldLine_[column] = f.Line;
    }
    if (order_[Must] == NotNamed) text[Must] = "Y";  // a class is compulsory unless the file says not
    return AddRow(text);
  }

  // The links, checked once every class and section is known; each bad one
  // is noted.
  void CheckLinks() {
    std::vector<std::pair<std::size_t, std::size_t>> linked;  // (class, section) in the order of their lines
    for (std::size_t k = 0; k < classes_.size(); ++k)
      for (std::size_t s = 0; s < classes_[k].Sections.size(); ++s)
        if (!classes_[k].Sections[s].With.empty()) linked.emplace_back(k, s);
    std::sort(linked.begin(), linked.end(), [&](const auto& a, const auto& b) {
      return classes_[a.first].Sections[a.second].WithLine < classes_[b.first].Sections[b.second].WithLine;
    });
    for (const auto& [k, s] : linked) ResolveSection(k, s);
  }

  ClassTable Take() { return std::move(table_); }

 private:
  static constexpr std::size_t NotNamed = ColumnCount;

  // What the reader keeps of a section beside its record.
  struct SectionRows {
    int Line = 0;                   // its first row
    std::string FullNumber;         // as the file writes it, before any cut
    std::vector<std::string> With;  // the items of its with field
    int WithLine = 0;
  };
  struct ClassRows {
    int Line = 0;                    // its first row
    std::string FullCode, FullName;  // as the file writes them, before any cut
    bool Sectionless = false;
    std::map<std::string, std::size_t> SectionOf;    // full section number to its place
    std::map<std::string, std::size_t> CutNumberOf;  // the stored (cut) number to its place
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

  // Every fault counts; the first MostFaultsKept by line are kept, so a file
  // of a million bad rows costs no more than a few.
  bool Fail(int line, std::string_view column, std::string why) {
    return Note({line, std::string(column), std::move(why)});
  }
  bool Note(ClassCsvError fault) {
    ++report_.FaultCount;
    std::vector<ClassCsvError>& kept = report_.Faults;
    const auto byLine = [](const ClassCsvError& a, const ClassCsvError& b) { return a.Line < b.Line; };
    if (kept.size() == MostFaultsKept) {
      // Rows come in the order of their lines: most faults go past the last kept.
      if (fault.Line >= lastKeptLine_) return false;
      kept.erase(std::max_element(kept.begin(), kept.end(), byLine));
    }
    kept.push_back(std::move(fault));
    lastKeptLine_ = std::max_element(kept.begin(), kept.end(), byLine)->Line;
    return false;
  }

  void NoteIgnored(std::string_view name) { report_.IgnoredColumns.push_back(CutForMessage(Trimmed(name))); }
  bool Fail(Column column, std::string why) { return Fail(fieldLine_[column], kAllColumns[column], std::move(why)); }

  // The text cut to the field's room, the cut noted once per column and text.
  std::string Cut(const RowText& text, Column column, int room) {
    const std::string& full = text[column];
    if (full.size() <= static_cast<std::size_t>(room)) return full;
    std::string kept = full.substr(0, static_cast<std::size_t>(room));
    if (cutsNoted_.insert(std::to_string(column) + '\0' + full).second)
      report_.Cuts.push_back({fieldLine_[column], std::string(kAllColumns[column]),
                              "cut to " + std::to_string(room) + " characters: \"" + Cp437ToUtf8(kept) + "\""});
    return kept;
  }

  bool ReadTime(const RowText& text, Column column, ClockTime& time) {
    time = ParseCsvTime(text[column]);
    if (time != 0) return true;
    if (SaysNoTime(text[column]))
      return Fail(column, "a section needs its " + std::string(kAllColumns[column]) + " time");
    return Fail(column, QuotedInMessage(Cp437ToUtf8(text[column])) +
                            " is not a time (write it as 08:30 AM, 8:30PM, 8am or 13:30)");
  }

  bool AddRow(const RowText& text) {
    ClassRecord c;
    c.CourseCode = Cut(text, Code, CourseCodeLength);
    c.ClassName = Cut(text, Name, ClassNameLength);
    const auto credits = ReadWholeInteger(text[Credits]);
    if (!credits || *credits < 0 || *credits > 99 || text[Credits].size() > 2)
      return Fail(Credits, QuotedInMessage(Cp437ToUtf8(text[Credits])) + " is not a number of credits from 0 to 99");
    c.Credits = static_cast<std::int16_t>(*credits);
    const std::string must = UpperCase(text[Must]);
    if (must != "Y" && must != "N")
      return Fail(
          Must, QuotedInMessage(Cp437ToUtf8(text[Must])) + " is neither Y (the class must be in every schedule) nor N");
    c.Optional = must == "N" ? 1 : 0;

    const bool sectionless = text[Section].empty() && text[Start].empty() && text[End].empty() && text[Days].empty() &&
                             text[Schedule].empty() && text[With].empty();
    if (sectionless) return PlaceClass(text, std::move(c), nullptr, {});
    if (text[Section].empty()) return Fail(Section, "a section needs a number");
    SectionRecord s;
    s.SectionNumber = Cut(text, Section, SectionNumberLength);
    s.ScheduleText = Cut(text, Schedule, ScheduleTextLength);
    // Online and TBA sections: no start, end or days. They meet never and
    // clash with nothing (times 0, no day).
    if (!(SaysNoTime(text[Start]) && SaysNoTime(text[End]) && SaysNoTime(text[Days]))) {
      if (!ReadTime(text, Start, s.StartTime) || !ReadTime(text, End, s.EndTime)) return false;
      if (MinuteIndex(s.EndTime) <= MinuteIndex(s.StartTime))
        return Fail(End, FormatTime(s.EndTime) + " is not after the start, " + FormatTime(s.StartTime));
      s.Days = ParseDaysLoosely(text[Days]);
      if (s.Days == 0)
        return Fail(Days, SaysNoTime(text[Days])
                              ? "a section needs its days (for example MWF or TUTH)"
                              : QuotedInMessage(Cp437ToUtf8(text[Days])) +
                                    " is not a set of days (write them as M TU W TH F SA SU, M T W R F S U or Mo "
                                    "Tu We Th Fr Sa Su, for example MWF, TR or TuTh)");
    }
    return PlaceClass(text, std::move(c), &s, WithItems(text[With]));
  }

  std::string OfClass(std::size_t k) const {
    return " of class \"" + Cp437ToUtf8(classes_[k].FullCode) + "\" on line " + std::to_string(classes_[k].Line);
  }

  // Begins a class with the row, or checks the row's class fields against
  // the class its code began. Codes and names compare as the file writes
  // them; a code that only its cut makes equal to another one is refused.
  bool PlaceClass(const RowText& text, ClassRecord c, SectionRecord* section, std::vector<std::string> with) {
    const auto seen = classOf_.find(text[Code]);
    if (seen == classOf_.end()) {
      for (std::size_t k = 0; k < table_.Classes.size(); ++k)
        if (table_.Classes[k].CourseCode == c.CourseCode)
          return Fail(Code, QuotedInMessage(Cp437ToUtf8(text[Code])) + " cut to " + std::to_string(CourseCodeLength) +
                                " characters is the code" + OfClass(k) + "; shorten the codes so that they differ");
      if (table_.Full()) return Fail(Code, "a 51st class; ClassPlan holds at most 50");
      classOf_.emplace(text[Code], table_.Classes.size());
      classes_.push_back({line_, text[Code], text[Name], section == nullptr, {}, {}, {}});
      table_.Classes.push_back(std::move(c));
      return section == nullptr || PlaceSection(text, table_.Classes.size() - 1, std::move(*section), std::move(with));
    }
    const std::size_t k = seen->second;
    const ClassRecord& current = table_.Classes[k];
    const std::string began = OfClass(k);
    if (classes_[k].FullName != text[Name]) return Fail(Name, "differs from the name" + began);
    if (current.Credits != c.Credits) return Fail(Credits, "differs from the credits" + began);
    if (current.Optional != c.Optional) return Fail(Must, "differs from the must column" + began);
    if (section == nullptr && classes_[k].Sectionless) return Repeats(classes_[k].Line);
    if (section == nullptr || classes_[k].Sectionless)
      return Fail(Section, "a class with more than one row needs a section in every row (see the row" + began + ")");
    return PlaceSection(text, k, std::move(*section), std::move(with));
  }

  static bool MeetsNever(const SectionRecord& s) { return s.Days == 0; }

  // Adds the row's meeting to the section of its number, or begins the
  // section. A row without set times beside rows with times adds nothing:
  // the section meets at the times the others give.
  bool PlaceSection(const RowText& text, std::size_t k, SectionRecord s, std::vector<std::string> with) {
    ClassRows& rows = classes_[k];
    SectionList& sections = table_.Classes[k].Sections;
    const auto seen = rows.SectionOf.find(text[Section]);
    const std::string key = MeetingKey(k, text, s);
    if (seen == rows.SectionOf.end()) {
      if (const auto same = rows.CutNumberOf.find(s.SectionNumber); same != rows.CutNumberOf.end())
        return Fail(Section, QuotedInMessage(Cp437ToUtf8(text[Section])) + " cut to " +
                                 std::to_string(SectionNumberLength) + " characters is the number of section \"" +
                                 Cp437ToUtf8(rows.Sections[same->second].FullNumber) + "\" on line " +
                                 std::to_string(rows.Sections[same->second].Line) +
                                 "; shorten the section numbers so that they differ");
      if (sections.size() == MaxSections)
        return Fail(Section, "more than " + std::to_string(MaxSections) + " sections in one class");
      rows.SectionOf.emplace(text[Section], sections.size());
      rows.CutNumberOf.emplace(s.SectionNumber, sections.size());
      rows.Sections.push_back({line_, text[Section], std::move(with), fieldLine_[With]});
      meetingLines_.emplace(key, line_);
      sections.push_back(std::move(s));
      return true;
    }
    SectionRows& section = rows.Sections[seen->second];
    const auto sameItem = [](const std::string& a, const std::string& b) { return Trimmed(a) == Trimmed(b); };
    if (!std::equal(with.begin(), with.end(), section.With.begin(), section.With.end(), sameItem))
      return Fail(With, "differs from the with column of section \"" + Cp437ToUtf8(section.FullNumber) +
                            "\" of class \"" + Cp437ToUtf8(rows.FullCode) + "\" on line " +
                            std::to_string(section.Line));
    if (const auto [at, added] = meetingLines_.emplace(key, line_); !added) return Repeats(at->second);
    SectionRecord& held = sections[seen->second];
    if (MeetsNever(s)) return true;
    if (MeetsNever(held)) {
      // The first rows had no set times: this row's meeting is the first.
      held.StartTime = s.StartTime;
      held.EndTime = s.EndTime;
      held.Days = s.Days;
      held.ScheduleText = s.ScheduleText;
      return true;
    }
    held.MoreMeetings.push_back({s.ScheduleText, s.StartTime, s.EndTime, s.Days});
    return true;
  }

  // A meeting as read, whatever form its times and days were written in.
  static std::string MeetingKey(std::size_t k, const RowText& text, const SectionRecord& s) {
    return std::to_string(k) + '-' + std::to_string(MinuteIndex(s.StartTime)) + '-' +
           std::to_string(MinuteIndex(s.EndTime)) + '-' + std::to_string(s.Days) + '-' + text[Section] + '\0' +
           text[Schedule];
  }

  bool Repeats(int earlier) {
    Note({line_, "", "repeats line " + std::to_string(earlier), true});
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
    for (std::size_t k = 0; k < classes_.size(); ++k)
      if (Trimmed(classes_[k].FullCode) == Trimmed(code)) {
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
    for (std::size_t s = 0; s < rows.Sections.size(); ++s)
      if (Trimmed(rows.Sections[s].FullNumber) == Trimmed(number)) {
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
        return FailWith(rows, shown + " names the class \"" + Cp437ToUtf8(std::string(Trimmed(item.substr(0, slash)))) +
                                  "\", which is not in the file");
      const ClassRecord& linked = table_.Classes[*target];
      if (*target == k)
        return FailWith(rows, shown + " names the section's own class (a section goes with sections of another class)");
      if (other && *other != *target)
        return FailWith(rows, shown + " names a second class beside \"" + Cp437ToUtf8(classes_[*other].FullCode) +
                                  "\" (a section goes with sections of one other class)");
      other = target;
      const auto named = SectionNamed(*target, std::string_view(item).substr(slash + 1));
      if (!named)
        return FailWith(rows, shown + ": class \"" + Cp437ToUtf8(classes_[*target].FullCode) + "\" has no section \"" +
                                  Cp437ToUtf8(std::string(Trimmed(item.substr(slash + 1)))) + "\"");
      const SectionLink link{linked.CourseCode, linked.Sections[*named].SectionNumber};
      if (std::find(section.Links.begin(), section.Links.end(), link) != section.Links.end())
        return FailWith(rows, shown + " is named twice");
      section.Links.push_back(link);
    }
    return true;
  }

  ClassCsvReport& report_;
  std::array<std::size_t, ColumnCount> order_{};
  std::size_t width_ = 0;
  std::array<int, ColumnCount> fieldLine_{};
  int line_ = 0;
  ClassTable table_;
  std::map<std::string, std::size_t> classOf_;  // full code to its place
  std::vector<ClassRows> classes_;
  // Each meeting read, and the line that gave it.
  std::unordered_map<std::string, int> meetingLines_;
  std::set<std::string> cutsNoted_;
  std::size_t ignoredKept_ = 0, ignoredNotKept_ = 0;
  int lastKeptLine_ = 0;
};

// The separator of the file, recognised from its header line (the first
// line that is not blank): of comma, semicolon and tab the one that splits it
// into the most names of ClassPlan's columns, then into the most fields; a
// comma when none splits it.
char HeaderSeparator(std::string_view text) {
  std::string_view line;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t nl = text.find_first_of("\r\n", from);
    line = text.substr(from, nl == std::string_view::npos ? nl : nl - from);
    if (line.find_first_not_of(" \t") != std::string_view::npos) break;
    from = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  // The columns' names stand at the start: a line of a million fields is
  // judged by its first 64 KiB, in no more time than a short one.
  line = line.substr(0, 64 * 1024);
  char best = ',';
  std::pair<int, int> bestScore{-1, -1};
  for (char separator : {',', ';', '\t'}) {
    std::pair<int, int> score{0, 1};
    std::string name;
    bool quoted = false;
    auto endName = [&] {
      const std::string n = UpperCase(Trimmed(name));
      for (std::string_view c : kAllColumns)
        if (n == UpperCase(c)) ++score.first;
      name.clear();
    };
    for (char ch : line) {
      if (ch == '"') {
        quoted = !quoted;
      } else if (ch == separator && !quoted) {
        endName();
        ++score.second;
      } else {
        name += ch;
      }
    }
    endName();
    if (score > bestScore) {
      best = separator;
      bestScore = score;
    }
  }
  return bestScore.second > 1 ? best : ',';
}

}  // namespace

std::string ClassCsvError::Message() const {
  std::string m = "line " + std::to_string(Line);
  if (RunsOn) return m + " " + Why;
  if (!Column.empty()) m += ", column " + Column;
  return m + ": " + Why;
}

ClockTime ParseCsvTime(std::string_view text) { return ParseTimeLoosely(text); }

std::vector<std::string> ListedFaults(const std::vector<ClassCsvError>& faults, std::size_t count) {
  count = std::max(count, faults.size());
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < faults.size() && i < MostFaultsListed; ++i) lines.push_back(faults[i].Message());
  if (count > MostFaultsListed) lines.push_back("and " + std::to_string(count - MostFaultsListed) + " more");
  return lines;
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
        // A section without set times has no start, end or days.
        const bool set = m.Days != 0;
        fields[Start] = set ? FormatTime(m.StartTime) : "";
        fields[End] = set ? FormatTime(m.EndTime) : "";
        fields[Days] = FormatDays(m.Days);
        fields[Schedule] = Cp437ToUtf8(m.ScheduleText);
        AppendRow(out, row);
      }
    }
  }
  return out;
}

std::optional<ClassTable> DecodeClassCsv(std::string_view bytes, ClassCsvReport& report) {
  report = {};
  auto refuse = [&](ClassCsvError fault) {
    report.Faults.push_back(std::move(fault));
    report.FaultCount = 1;
    return std::nullopt;
  };
  std::string text;
  ClassCsvError fault;
  if (!FileTextAsUtf8(bytes, text, fault)) return refuse(std::move(fault));
  const char separator = HeaderSeparator(text);
  // The quoting of the whole file first, so that a broken quote is the one
  // fault named wherever it stands; then the rows, one at a time.
  if (!SplitRows(text, separator, nullptr, fault)) return refuse(std::move(fault));
  TableReader reader(report);
  bool header = false, headerRead = false;
  const RowSink sink{[&](std::size_t index, std::string_view field) {
                       return header ? reader.KeepInRow(index) : reader.KeepInHeader(field);
                     },
                     [&](const Row& row) {
                       if (header) {
                         if (headerRead) reader.ReadRow(row);
                         return;
                       }
                       header = true;
                       headerRead = reader.ReadHeader(row);
                     }};
  if (!SplitRows(text, separator, &sink, fault)) return refuse(std::move(fault));
  if (!header)
    return refuse({1, "", "the header row is missing (code,name,credits,must,section,start,end,days,schedule)"});
  if (!headerRead) return std::nullopt;
  reader.CheckLinks();
  if (report.FaultCount > 0) {
    std::stable_sort(report.Faults.begin(), report.Faults.end(),
                     [](const ClassCsvError& a, const ClassCsvError& b) { return a.Line < b.Line; });
    return std::nullopt;
  }
  return reader.Take();
}

std::optional<ClassTable> DecodeClassCsv(std::string_view text, ClassCsvError& error) {
  ClassCsvReport report;
  auto table = DecodeClassCsv(text, report);
  if (!table) error = report.Faults.front();
  return table;
}
