// Any words as the command line's arguments (one per line of the input), in
// a private directory that holds slot 1: the program never crashes, ends
// with 0 or 2, a refusal is one line "classplan: ..." on standard error
// without a control character, and no temporary file is left. A '/' in a word becomes '_', so that every file
// named stays in the directory.
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "cli/CommandLine.h"
#include "exchange/ClassCsv.h"
#include "storage/SlotFile.h"

namespace {

constexpr const char* kClasses =
    "code,name,credits,must,section,start,end,days,schedule\n"
    "CS101,Intro,4,Y,01,8:30AM,9:20AM,MWF,LEC A\n"
    "CS101,Intro,4,Y,02,13:00,13:50,TUTH,\n"
    "MA201,Calculus,3,N,1,9:00AM,10:15AM,TUTH,Room 5\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 400) return 0;
  const std::filesystem::path& dir = FuzzWorkDir("commandline");
  static const bool entered = [&] { return ::chdir(dir.c_str()) == 0; }();
  if (!entered) std::abort();
  EmptyDir(dir);
  ClassCsvError error;
  const auto table = DecodeClassCsv(kClasses, error);
  if (!table || !WriteSlotFile(SlotPath(dir, 1), "fuzz", *table)) std::abort();
  {
    std::FILE* csv = std::fopen("term.csv", "w");
    if (csv == nullptr) std::abort();
    std::fputs(kClasses, csv);
    std::fclose(csv);
  }

  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      if (args.size() == 16) break;
      args.emplace_back();
    } else {
      args.back() += c == '/' ? '_' : c;
    }
  }
  std::ostringstream out, err;
  const int code = RunCommandLine(args, out, err, dir);
  const std::string e = err.str();
  if (code != 0 && code != 2) std::abort();
  if (code == 2 && (!e.starts_with("classplan: ") || e.find('\n') != e.size() - 1)) std::abort();
  if (!NoTemporaryFiles(dir)) std::abort();
  // What the words hold reaches standard error with no control character.
  for (const char c : e)
    if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) std::abort();
  return 0;
}
