#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/ClassTable.h"

// The text a form writes for a section, made the first time the section is
// written and kept for the entries after it that take it too, while the kept
// ones take less than MaxKept bytes (past that each is made again).
template <typename Text>
class SectionTexts {
 public:
  explicit SectionTexts(const ClassTable& table) : table_(table), kept_(static_cast<std::size_t>(table.ClassCount())) {}

  // Section s of class k (from 1) of the table; make() makes its text.
  template <typename Make>
  const Text& Of(int k, const SectionRecord& s, Make make) {
    const std::vector<SectionRecord>& sections = table_.Class(k).Sections;
    std::vector<Text>& list = kept_[static_cast<std::size_t>(k - 1)];
    if (list.empty()) list.resize(sections.size());
    Text& text = list[static_cast<std::size_t>(&s - sections.data())];
    if (!text.empty()) return text;
    if (keptBytes_ > MaxKept) {
      scratch_ = make();
      return scratch_;
    }
    text = make();
    keptBytes_ += Bytes(text);
    return text;
  }

 private:
  static constexpr std::size_t MaxKept = 32u << 20;
  static std::size_t Bytes(const std::string& text) { return text.size(); }
  static std::size_t Bytes(const std::vector<std::string>& rows) {
    std::size_t bytes = 0;
    for (const std::string& row : rows) bytes += row.size();
    return bytes;
  }

  const ClassTable& table_;
  std::vector<std::vector<Text>> kept_;  // per class and section
  std::size_t keptBytes_ = 0;
  Text scratch_;
};
