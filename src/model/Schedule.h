#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/ClassTable.h"

// A compatible schedule holds, for every class 1..ClassCount, the index of
// the chosen section in that class's list, or NoSection when the class takes
// none (an optional class left out, or a class without sections).
inline constexpr std::uint16_t NoSection = 0xFFFF;
static_assert(MaxSections <= NoSection, "every section of a class has an index below NoSection");
using ScheduleRecord = std::span<const std::uint16_t>;

// The schedules found, in the order found, stored back to back: two bytes a
// class.
class ScheduleList {
 public:
  explicit ScheduleList(int classCount = 0) : classCount_(classCount) {}

  int ClassCount() const { return classCount_; }
  std::size_t size() const { return classCount_ == 0 ? 0 : data_.size() / static_cast<std::size_t>(classCount_); }
  bool empty() const { return data_.empty(); }
  ScheduleRecord operator[](std::size_t i) const {
    return ScheduleRecord(data_.data() + i * static_cast<std::size_t>(classCount_),
                          static_cast<std::size_t>(classCount_));
  }
  void Append(ScheduleRecord schedule) { data_.insert(data_.end(), schedule.begin(), schedule.end()); }
  void Reset(int classCount) {
    classCount_ = classCount;
    data_.clear();
    incomplete_ = false;
  }
  // Set when the search that filled the list stopped early (Esc or the
  // memory bound): the list holds only the schedules found until then.
  bool Incomplete() const { return incomplete_; }
  void SetIncomplete(bool incomplete) { incomplete_ = incomplete; }
  void reserve(std::size_t schedules) { data_.reserve(schedules * static_cast<std::size_t>(classCount_)); }

 private:
  int classCount_;
  std::vector<std::uint16_t> data_;
  bool incomplete_ = false;
};

// The section class k (1-based) takes in the schedule, or nullptr.
inline const SectionRecord* SectionOf(const ClassTable& table, ScheduleRecord schedule, int k) {
  const std::uint16_t s = schedule[static_cast<std::size_t>(k - 1)];
  if (s == NoSection) return nullptr;
  return &table.Class(k).Sections[s];
}
