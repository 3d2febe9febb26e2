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

Result<ClassTable> ReadClassCsvFile(const fs::path& path, std::string_view shown) {
  const std::string name(shown);
  const FileContents read = ReadFileBounded(path, kLargestCsv);
  if (!read) {
    if (read.Failure->What == FileReadFailure::Kind::TooLarge) return Failure{name + " is too large for a class file"};
    return Failure{read.Failure->Describe(name)};
  }
  const std::string& text = read.Bytes;
  ClassCsvError fault;
  auto table = DecodeClassCsv(text, fault);
  if (!table) return Failure{name + ", " + fault.Message()};
  return std::move(*table);
}

Result<> WriteClassCsvFile(const fs::path& path, const ClassTable& table) {
  return WriteTextFile(path, path.filename().string(), EncodeClassCsv(table));
}

