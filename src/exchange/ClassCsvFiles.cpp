/*
 * Carries class tables between CSV files on disk and memory, leaving the format itself to
 * EncodeClassCsv and DecodeClassCsv. Reading goes through a size-bounded file read, then the
 * decoder, whose report becomes text to show; a refusal travels in the result beside an empty
 * Table. ReadClassCsvFile narrows that result to a table or one failure message.
 */
#include "exchange/ClassCsvFiles.h"

#include "exchange/ClassCsv.h"
#include "storage/FileRead.h"
#include "storage/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Far more than 50 classes of 65,535 sections of the longest texts need;
// a larger file is refused before it is read.
constexpr std::size_t kLargestCsv = 512u * 1024 * 1024;

}  // namespace

std::string ClassCsvRead::IgnoredLine() const {
  if (IgnoredColumns.empty()) return {};
  std::string line = "Ignored columns: ";
  for (std::size_t i = 0; i < IgnoredColumns.size(); ++i) line += (i == 0 ? "" : ", ") + IgnoredColumns[i];
  return line + ".";
}

ClassCsvRead ReadClassCsv(const fs::path& path, std::string_view shown) {
  const std::string name(shown);
  ClassCsvRead read;
  // Returns a copy of read as filled so far, so notes stored before a refusal go out with it.
  auto refuse = [&](std::string why) {
    read.Refusal = std::move(why);
    return read;
  };
  const FileContents file = ReadFileBounded(path, kLargestCsv);
  if (!file) {
    if (file.Failure->What == FileReadFailure::Kind::TooLarge) return refuse(name + " is too large for a class file");
    return refuse(file.Failure->Describe(name));
  }
  const std::string& bytes = file.Bytes;
  ClassCsvReport report;
  read.Table = DecodeClassCsv(bytes, report);
  // Taken before the outcome is tested, so a refused file still names its ignored columns.
  read.IgnoredColumns = std::move(report.IgnoredColumns);
  for (const ClassCsvError& cut : report.Cuts) read.Cuts.push_back(cut.Message());
  if (read.Table) return read;
  if (report.FaultCount == 1) return refuse(name + ", " + report.Faults.front().Message());
  // Faults holds at most 100 entries, so the full count goes along: 250 faults still report "has
  // 250 bad rows".
  read.BadRows = ListedFaults(report.Faults, report.FaultCount);
  return refuse(name + " has " + std::to_string(report.FaultCount) + " bad rows");
}

// Ignored columns and cuts are dropped here; callers needing them use ReadClassCsv.
Result<ClassTable> ReadClassCsvFile(const fs::path& path, std::string_view shown) {
  ClassCsvRead read = ReadClassCsv(path, shown);
  if (!read.Table)
    return Failure{read.BadRows.empty() ? read.Refusal : read.Refusal + ", the first " + read.BadRows.front()};
  return std::move(*read.Table);
}

Result<> WriteClassCsvFile(const fs::path& path, const ClassTable& table) {
  return WriteTextFile(path, path.filename().string(), EncodeClassCsv(table));
}
