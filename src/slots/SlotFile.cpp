#include "slots/SlotFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "storage/Records.h"

std::string SlotFileName(int k) { return "SCHED" + std::to_string(k - 1) + ".DAT"; }

std::filesystem::path SlotPath(const std::filesystem::path& workDir, int k) { return workDir / SlotFileName(k); }

std::vector<std::uint8_t> EncodeSlotFile(std::string_view description, const ClassTable& table) {
  std::vector<std::uint8_t> out(SlotHeaderSize);
  PutShortString(out.data(), SlotDescriptionLength, description);
  for (const ClassRecord& c : table.Classes) {
    const ClassBytes record = EncodeClassRecord(c);
    out.insert(out.end(), record.begin(), record.end());
    for (std::size_t i = 0; i < c.Sections.size(); ++i) {
      const SectionBytes section = EncodeSectionRecord(c.Sections[i], i + 1 < c.Sections.size());
      out.insert(out.end(), section.begin(), section.end());
    }
  }
  return out;
}

std::optional<std::string> DecodeSlotHeader(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < SlotHeaderSize) {
    error = "the description header is cut short";
    return std::nullopt;
  }
  auto description = GetShortString(bytes.data(), SlotDescriptionLength);
  if (!description) error = "the description is longer than 50 characters";
  return description;
}

namespace {

// Reads one class and the section records that follow it, advancing pos.
std::optional<ClassRecord> DecodeClassAt(std::span<const std::uint8_t> bytes, std::size_t& pos, std::string& error) {
  auto decoded = DecodeClassRecord(bytes.subspan(pos), error);
  if (!decoded) return std::nullopt;
  pos += ClassRecordSize;
  bool more = decoded->HasSections;
  while (more) {
    auto section = DecodeSectionRecord(bytes.subspan(pos), error);
    if (!section) return std::nullopt;
    pos += SectionRecordSize;
    decoded->Class.Sections.push_back(std::move(section->Section));
    more = section->HasNext;
  }
  return std::move(decoded->Class);
}

}  // namespace

std::optional<SlotContents> DecodeSlotFile(std::span<const std::uint8_t> bytes, std::string& error) {
  auto description = DecodeSlotHeader(bytes, error);
  if (!description) return std::nullopt;
  SlotContents contents{*description, {}};
  std::size_t pos = SlotHeaderSize;
  while (pos < bytes.size()) {
    if (contents.Classes.size() == MaxClasses) {
      error = "the file holds more than 50 classes";
      return std::nullopt;
    }
    auto c = DecodeClassAt(bytes, pos, error);
    if (!c) return std::nullopt;
    contents.Classes.push_back(std::move(*c));
  }
  return contents;
}

SlotHeader ReadSlotHeader(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(SlotHeaderSize);
  if (in) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(SlotHeaderSize));
  if (!in && !in.eof()) return {SlotState::Damaged, {}, "the file cannot be read"};
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::string error;
  auto description = DecodeSlotHeader(bytes, error);
  if (!description) return {SlotState::Damaged, {}, error};
  return {SlotState::Present, *description, {}};
}

std::optional<SlotContents> ReadSlotFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path.filename().string() + " is no longer there";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = path.filename().string() + " cannot be read";
    return std::nullopt;
  }
  return DecodeSlotFile(bytes, error);
}

namespace {

std::string SystemReason(const char* what, const std::filesystem::path& name) {
  return std::string(what) + " " + name.filename().string() + " (" + std::strerror(errno) + ")";
}

// Writes all bytes and forces them to the disk before the file is closed.
bool WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = SystemReason("cannot create", path);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemReason("cannot write", path);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = SystemReason("cannot write", path);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = SystemReason("cannot write", path);
    return false;
  }
  return true;
}

}  // namespace

bool WriteSlotFile(const std::filesystem::path& path, std::string_view description, const ClassTable& table,
                   std::string& error) {
  std::filesystem::path temp = path;
  temp.replace_extension(".TMP");
  if (!WriteWhole(temp, EncodeSlotFile(description, table), error)) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = SystemReason("cannot replace", path);
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}
