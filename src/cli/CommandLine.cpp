#include "cli/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/Text.h"
#include "exchange/ClassCsv.h"
#include "model/ClockTime.h"
#include "base/Cp437.h"
#include "search/Enumeration.h"
#include "search/ranking/Ranking.h"
#include "search/Rating.h"
#include "formats/RatingReasons.h"
#include "exchange/Calendar.h"
#include "formats/RankingText.h"
#include "formats/ScheduleFormats.h"
#include "storage/PreferencesFile.h"
#include "base/Version.h"
#include "exchange/ClassCsvFiles.h"
#include "storage/TextFile.h"
#include "storage/SlotFile.h"

namespace fs = std::filesystem;

namespace {

// A request that cannot be carried out: the message after "classplan: ".
struct Refusal {
  std::string Why;
};

// The options of one command: --name VALUE (or --name=VALUE), flags, and
// the remaining words.
struct Options {
  std::map<std::string, std::string> Values;
  std::set<std::string> Flags;
  std::vector<std::string> Words;

  bool Has(const std::string& flag) const { return Flags.count(flag) > 0; }
  const std::string* Value(const std::string& name) const {
    const auto it = Values.find(name);
    return it == Values.end() ? nullptr : &it->second;
  }
};

Options Parse(std::span<const std::string> args, const std::string& command, const std::set<std::string>& valued,
              const std::set<std::string>& flags) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "-o") a = "--output";
    if (a.size() < 2 || a[0] != '-') {
      o.Words.push_back(a);
      continue;
    }
    std::optional<std::string> inlineValue;
    if (const auto eq = a.find('='); eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
    }
    const std::string name = a.substr(2);
    if (a.rfind("--", 0) == 0 && valued.count(name)) {
      if (inlineValue) {
        o.Values[name] = *inlineValue;
      } else if (i + 1 < args.size()) {
        o.Values[name] = args[++i];
      } else {
        throw Refusal{command + ": " + a + " needs a value (try --help)"};
      }
    } else if (a.rfind("--", 0) == 0 && flags.count(name) && !inlineValue) {
      o.Flags.insert(name);
    } else {
      throw Refusal{command + ": unknown option '" + args[i] + "' (try --help)"};
    }
  }
  return o;
}

int Number(const std::string& command, const std::string& option, const std::string& text, int lo, int hi) {
  const auto n = ReadWholeInteger(text);
  if (!n || text.empty() || text[0] == ' ' || *n < lo || *n > hi)
    throw Refusal{command + ": --" + option + " takes a number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not '" + text + "'"};
  return *n;
}

int SlotOption(const std::string& command, const Options& o) {
  const std::string* slot = o.Value("slot");
  if (slot == nullptr) throw Refusal{command + ": --slot N (1 to 10) is needed (try --help)"};
  return Number(command, "slot", *slot, 1, SlotCount);
}

std::string SlotName(int n) { return "slot " + std::to_string(n) + " (" + SlotFileName(n) + ")"; }

ClassTable ReadSlot(const std::string& command, const fs::path& workDir, int n) {
  const fs::path path = SlotPath(workDir, n);
  if (ReadSlotHeader(path).State == SlotState::Missing) throw Refusal{command + ": " + SlotName(n) + " is empty"};
  auto contents = ReadSlotFile(path);
  if (!contents) throw Refusal{command + ": " + SlotName(n) + ": " + contents.Reason()};
  ClassTable t;
  t.Classes = std::move(contents->Classes);
  return t;
}

Preferences ReadPreferences(const std::string& command, const fs::path& workDir) {
  Preferences prefs;
  if (const Result<LoadResult> loaded = LoadPreferences(workDir, prefs); !loaded)
    throw Refusal{command + ": " + PreferencesFileName + ": " + loaded.Reason()};
  return prefs;
}

void WriteOut(std::ostream& out, std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }

void NoWords(const std::string& command, const Options& o) {
  if (!o.Words.empty()) throw Refusal{command + ": unexpected argument '" + o.Words.front() + "' (try --help)"};
}

// ------------------------------------------------------------- commands

int Import(std::span<const std::string> args, std::ostream& out, const fs::path& workDir) {
  const std::string command = "import";
  const Options o = Parse(args, command, {"slot", "description"}, {"force"});
  if (o.Words.size() != 1) throw Refusal{command + ": give one CSV file to import (try --help)"};
  const int n = SlotOption(command, o);
  const std::string& file = o.Words.front();
  auto table = ReadClassCsvFile(file, file);
  if (!table) throw Refusal{command + ": " + table.Reason()};

  std::string description = "Imported from " + fs::path(file).filename().string();
  if (const std::string* given = o.Value("description")) description = *given;
  auto cp437 = Utf8ToCp437(description);
  if (!cp437) throw Refusal{command + ": the description " + cp437.Reason()};
  if (cp437->empty()) throw Refusal{command + ": the description must not be empty"};
  if (o.Value("description") == nullptr && cp437->size() > SlotDescriptionLength) cp437->resize(SlotDescriptionLength);
  if (cp437->size() > SlotDescriptionLength)
    throw Refusal{command + ": the description is longer than " + std::to_string(SlotDescriptionLength) + " characters"};

  const fs::path path = SlotPath(workDir, n);
  const SlotHeader current = ReadSlotHeader(path);
  if (current.State != SlotState::Missing && !o.Has("force"))
    throw Refusal{command + ": " + SlotName(n) + " already holds " +
                  (current.State == SlotState::Damaged ? "a damaged file"
                                                       : "\"" + Cp437ToUtf8(current.Description) + "\"") +
                  "; --force replaces it"};
  if (const Result<> written = WriteSlotFile(path, *cp437, *table); !written)
    throw Refusal{command + ": " + written.Reason()};
  std::size_t sections = 0;
  for (const ClassRecord& c : table->Classes) sections += c.Sections.size();
  out << SlotFileName(n) << ": " << table->ClassCount() << " classes, " << sections << " sections\n";
  return 0;
}

int Export(std::span<const std::string> args, std::ostream& out, const fs::path& workDir) {
  const std::string command = "export";
  const Options o = Parse(args, command, {"slot"}, {});
  NoWords(command, o);
  WriteOut(out, EncodeClassCsv(ReadSlot(command, workDir, SlotOption(command, o))));
  return 0;
}

// A search that nobody watches: no dots, no stop.
class SilentProgress : public SearchProgress {
 public:
  void Tried(const BigCount&) override {}
};

// The compatible schedules of a slot in the order found, or the first of
// their ranking: what `schedules` and `calendar` work on.
struct Found {
  ClassTable Classes;
  Preferences Prefs;
  ScheduleList List;               // the schedules to write
  std::optional<Ranking> Ranked;   // with the ranking: its entries, ratings and counts
  std::uint64_t Count = 0;         // in the order found: how many were found
  bool Incomplete = false;
};

Found FindSchedules(const std::string& command, const fs::path& workDir, int slot, std::ostream& err) {
  Found f;
  f.Classes = ReadSlot(command, workDir, slot);
  f.Prefs = ReadPreferences(command, workDir);
  f.List = ScheduleList(f.Classes.ClassCount());
  SilentProgress progress;
  const EnumerationOutcome outcome = FindCompatibleSchedules(f.Classes, f.Prefs, f.List, progress);
  f.Count = outcome.Found;
  f.Incomplete = outcome.LimitReached;
  if (f.Incomplete)
    err << "classplan: " << command << ": the search stopped at " << f.List.size()
        << " schedules (the memory limit); only those are listed\n";
  return f;
}

// The first k entries of the ranking of "[2]": distinct timetables, best
// first, over every compatible schedule.
Found RankSchedulesOf(const std::string& command, const fs::path& workDir, int slot, std::size_t k) {
  Found f;
  f.Classes = ReadSlot(command, workDir, slot);
  f.Prefs = ReadPreferences(command, workDir);
  f.Ranked = RankTimetables(f.Classes, f.Prefs, k);
  if (f.Ranked->TooLarge)
    throw Refusal{command + ": " + SlotName(slot) + " has too many sections to rank: at most " +
                  std::to_string(MaxRankedSections) + " different ones"};
  ListRanked(*f.Ranked, f.Classes.ClassCount(), f.List);
  return f;
}

std::string Clock24(ClockTime t) {
  const int m = MinuteIndex(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
  return buf;
}

std::string JsonString(std::string_view utf8) {
  std::string s = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      s += buf;
    } else {
      s += ch;
    }
  }
  return s + "\"";
}

int Credits(const ClassTable& t, ScheduleRecord schedule) {
  int total = 0;
  for (int k = 1; k <= t.ClassCount(); ++k)
    if (SectionOf(t, schedule, k) != nullptr) total += t.Class(k).Credits;
  return total;
}

// As SCHEDULE.TXT holds them in list mode: the headings of "[1]", or those
// of the ranking with the alternatives of each entry.
void WriteText(std::ostream& out, const Found& f, std::size_t shown) {
  StringOutput text;
  if (f.Ranked) {
    for (const std::string& line : RankingHeadLines(*f.Ranked)) text.WriteLine(line);
    text.WriteLine();
  }
  for (std::size_t i = 0; i < shown; ++i) {
    if (f.Ranked) {
      const RankedTimetable& e = f.Ranked->Best[i];
      text.WriteLine(RankedHeading(i + 1, f.Ranked->Timetables, e.Rating, TiedWith(*f.Ranked, i)));
      WriteScheduleList(text, f.List[i], f.Classes);
      for (const std::string& line : AlsoLines(f.Classes, e)) text.WriteLine(line);
    } else {
      text.WriteLine(ScheduleHeading(i + 1, f.Count));
      WriteScheduleList(text, f.List[i], f.Classes);
    }
  }
  WriteOut(out, Cp437ToUtf8(text.Text()));
}

// One row per chosen section: the schedule's number, rating and total, then
// the class and section columns exactly as the class CSV writes them.
void WriteCsv(std::ostream& out, const Found& f, std::size_t shown) {
  std::string text = "number,rating,total_credits," + std::string(ClassCsvColumns[0]);
  for (std::size_t c = 1; c < ClassCsvColumns.size(); ++c) text += "," + std::string(ClassCsvColumns[c]);
  text += "\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string lead = std::to_string(i + 1) + "," + (f.Ranked ? SignedRating(f.Ranked->Best[i].Rating) : "") + "," +
                             std::to_string(Credits(f.Classes, f.List[i])) + ",";
    bool any = false;
    for (int k = 1; k <= f.Classes.ClassCount(); ++k) {
      const SectionRecord* s = SectionOf(f.Classes, f.List[i], k);
      if (s == nullptr) continue;
      ClassTable one;
      one.Classes = {f.Classes.Class(k)};
      one.Classes.front().Sections = {*s};
      const std::string csv = EncodeClassCsv(one);
      text += lead + csv.substr(csv.find('\n') + 1);  // the row after the header
      any = true;
    }
    if (!any) text += lead + ",,,,,,,,\n";  // a schedule that takes no section
  }
  WriteOut(out, text);
}

void WriteJson(std::ostream& out, const Found& f, std::size_t shown) {
  std::string s = f.Ranked ? "{\"ranked\":true,\"timetables\":" + f.Ranked->Timetables.ToString() +
                                 ",\"count\":" + f.Ranked->Schedules.ToString()
                           : "{\"ranked\":false,\"count\":" + std::to_string(f.Count) +
                                 ",\"complete\":" + (f.Incomplete ? "false" : "true");
  s += ",\"schedules\":[";
  for (std::size_t i = 0; i < shown; ++i) {
    s += i ? "," : "";
    s += "{\"number\":" + std::to_string(i + 1);
    if (f.Ranked) {
      const double r = f.Ranked->Best[i].Rating;
      char rating[32];
      // A rating that rounds to zero is written 0.0000, never -0.0000.
      std::snprintf(rating, sizeof rating, "%.4f", std::abs(r) < 5e-5 ? 0.0 : r);
      s += ",\"rating\":" + std::string(rating);
    }
    s += ",\"credits\":" + std::to_string(Credits(f.Classes, f.List[i])) + ",\"sections\":[";
    bool first = true;
    for (int k = 1; k <= f.Classes.ClassCount(); ++k) {
      const SectionRecord* sec = SectionOf(f.Classes, f.List[i], k);
      if (sec == nullptr) continue;
      const ClassRecord& c = f.Classes.Class(k);
      s += first ? "" : ",";
      first = false;
      s += "{\"class\":" + std::to_string(k) + ",\"code\":" + JsonString(Cp437ToUtf8(c.CourseCode)) +
           ",\"name\":" + JsonString(Cp437ToUtf8(c.ClassName)) + ",\"credits\":" + std::to_string(c.Credits) +
           ",\"section\":" + JsonString(Cp437ToUtf8(sec->SectionNumber)) + ",\"start\":\"" +
           Clock24(sec->StartTime) + "\",\"end\":\"" + Clock24(sec->EndTime) + "\",\"days\":\"" +
           FormatDays(sec->Days) + "\",\"text\":" + JsonString(Cp437ToUtf8(sec->ScheduleText)) + "}";
    }
    s += "]}";
  }
  WriteOut(out, s + "]}\n");
}

int Schedules(std::span<const std::string> args, std::ostream& out, std::ostream& err, const fs::path& workDir) {
  const std::string command = "schedules";
  const Options o = Parse(args, command, {"slot", "top", "format"}, {"best"});
  NoWords(command, o);
  const int slot = SlotOption(command, o);
  const std::string format = o.Value("format") ? *o.Value("format") : "text";
  if (format != "text" && format != "csv" && format != "json")
    throw Refusal{command + ": --format is text, csv or json, not '" + format + "'"};
  std::optional<int> top;
  if (const std::string* k = o.Value("top")) top = Number(command, "top", *k, 1, 1'000'000'000);
  // The ranking keeps only the entries it is asked for: the top, or as many
  // as one search keeps.
  const Found f = o.Has("best") ? RankSchedulesOf(command, workDir, slot, top ? static_cast<std::size_t>(*top) : MaxKeptSchedules)
                                : FindSchedules(command, workDir, slot, err);
  if (f.Ranked && !top && f.Ranked->Timetables > BigCount(f.List.size()))
    err << "classplan: " << command << ": only the best " << f.List.size() << " of "
        << f.Ranked->Timetables.ToString() << " timetables are listed\n";
  const std::size_t shown = top ? std::min<std::size_t>(static_cast<std::size_t>(*top), f.List.size()) : f.List.size();
  if (format == "text")
    WriteText(out, f, shown);
  else if (format == "csv")
    WriteCsv(out, f, shown);
  else
    WriteJson(out, f, shown);
  return 0;
}

int Calendar(std::span<const std::string> args, std::ostream& out, const fs::path& workDir) {
  const std::string command = "calendar";
  const Options o = Parse(args, command, {"slot", "rank", "term", "output"}, {"best"});
  NoWords(command, o);
  const int slot = SlotOption(command, o);
  if (o.Has("best") == (o.Value("rank") != nullptr))
    throw Refusal{command + ": give either --best or --rank K (try --help)"};
  const int rank = o.Has("best") ? 1 : Number(command, "rank", *o.Value("rank"), 1, 1'000'000'000);
  const std::string* termText = o.Value("term");
  if (termText == nullptr) throw Refusal{command + ": --term FIRST..LAST is needed, for example 2026-09-07..2026-12-18"};
  const auto term = ParseTerm(*termText);
  if (!term) throw Refusal{command + ": --term: " + term.Reason()};

  const Found f = RankSchedulesOf(command, workDir, slot, static_cast<std::size_t>(rank));
  if (f.List.empty()) throw Refusal{command + ": " + SlotName(slot) + " has no compatible schedule"};
  if (static_cast<std::size_t>(rank) > f.List.size())
    throw Refusal{command + ": --rank " + std::to_string(rank) + ": the ranking has only " +
                  std::to_string(f.List.size()) + (f.List.size() == 1 ? " timetable" : " timetables")};
  auto cal = MakeCalendar(f.Classes, f.List[static_cast<std::size_t>(rank - 1)], *term, LocalZoneName());
  if (!cal) throw Refusal{command + ": " + cal.Reason()};
  if (const std::string* file = o.Value("output")) {
    if (const Result<> written = WriteTextFile(*file, *file, cal->Text); !written)
      throw Refusal{command + ": " + written.Reason()};
  } else {
    WriteOut(out, cal->Text);
  }
  return 0;
}

}  // namespace

std::string UsageText() {
  return "Usage: classplan [--help | --version]\n"
         "       classplan import FILE.csv --slot N [--description TEXT] [--force]\n"
         "       classplan export --slot N\n"
         "       classplan schedules --slot N [--best] [--top K] [--format text|csv|json]\n"
         "       classplan calendar --slot N (--best | --rank K) --term FIRST..LAST [-o FILE]\n"
         "\n"
         "ClassPlan puts together a weekly class timetable. Type in the classes you\n"
         "are considering and their sections; ClassPlan finds every combination\n"
         "without a clash, ranks them by your preferences and shows each as a list\n"
         "and as a timetable grid, on the screen, on the printer or in a text file.\n"
         "Without arguments it starts on the terminal.\n"
         "\n"
         "Commands, for scripts (nothing is drawn; errors go to standard error with\n"
         "exit code 2):\n"
         "  import     checks a class CSV file whole and writes it into slot N\n"
         "             (an existing slot only with --force)\n"
         "  export     writes the classes of slot N as CSV to standard output\n"
         "  schedules  writes the compatible schedules of slot N to standard output,\n"
         "             or with --best their ranking by the saved SCHED.PRF\n"
         "  calendar   writes the best or the K-th ranked schedule of slot N as an\n"
         "             iCalendar file (standard output, or FILE with -o); the term's\n"
         "             days are ISO dates, for example 2026-09-07..2026-12-18\n"
         "\n"
         "CSV columns: code,name,credits,must,section,start,end,days,schedule\n"
         "(one row per section; a class without sections is one row).\n"
         "\n"
         "Files, all in the current directory:\n"
         "  SCHED.PRF                  your saved preferences (read at start-up)\n"
         "  SCHED0.DAT .. SCHED9.DAT   the ten class-set slots of the Files screen\n"
         "  SCHEDULE.TXT               default name of the schedules written to a file\n";
}

namespace {

int RunCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err, const fs::path& workDir) {
  const std::string& first = args.front();
  try {
    if (first == "--help" || first == "--version") {
      if (args.size() > 1) throw Refusal{"unknown argument '" + args[1] + "' (try --help)"};
      if (first == "--help")
        out << UsageText();
      else
        out << ProgramName << " " << ProgramVersion << "\n";
      return 0;
    }
    const std::span<const std::string> rest = args.subspan(1);
    for (const std::string& a : rest)
      if (a == "--help") {
        out << UsageText();
        return 0;
      }
    if (first == "import") return Import(rest, out, workDir);
    if (first == "export") return Export(rest, out, workDir);
    if (first == "schedules") return Schedules(rest, out, err, workDir);
    if (first == "calendar") return Calendar(rest, out, workDir);
    throw Refusal{"unknown argument '" + first + "' (try --help)"};
  } catch (const Refusal& r) {
    err << "classplan: " << r.Why << "\n";
    return 2;
  }
}

}  // namespace

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err, const fs::path& workDir) {
  const int code = RunCommand(args, out, err, workDir);
  // A full disk or a closed pipe behind standard output is an error, not a
  // success with a cut output.
  if (!out.flush()) {
    const std::string& first = args.front();
    err << "classplan: " << (first.starts_with("-") ? std::string() : first + ": ")
        << "cannot write to standard output\n";
    return 2;
  }
  return code;
}
