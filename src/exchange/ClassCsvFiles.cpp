#include "exchange/ClassCsvFiles.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "exchange/ClassCsv.h"
#include "storage/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Far more than 50 classes of 65,535 sections of the longest texts need;
// a larger file is refused before it is read.
constexpr std::uintmax_t kLargestCsv = 512u * 1024 * 1024;

}  // namespace

Result<ClassTable> ReadClassCsvFile(const fs::path& path, std::string_view shown) {
  const std::string name(shown);
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return Failure{name + " does not exist"};
  if (!fs::is_regular_file(status)) return Failure{name + " is not an ordinary file"};
  if (fs::file_size(path, ec) > kLargestCsv && !ec) return Failure{name + " is too large for a class file"};
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return Failure{name + " cannot be read"};
  ClassCsvError fault;
  auto table = DecodeClassCsv(text, fault);
  if (!table) return Failure{name + ", " + fault.Message()};
  return std::move(*table);
}

Result<> WriteClassCsvFile(const fs::path& path, const ClassTable& table) {
  return WriteTextFile(path, path.filename().string(), EncodeClassCsv(table));
}

