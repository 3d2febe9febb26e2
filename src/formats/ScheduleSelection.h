#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ClassTable.h"
#include "model/Schedule.h"
#include "search/BigCount.h"
#include "search/ranking/Ranking.h"

// The schedules of one class table that the command line writes: those in
// the order the search found them, or the first entries of their ranking.
struct ScheduleSelection {
  ClassTable Classes;
  ScheduleList List;                 // the schedules to write, in order (empty when ranked or streamed)
  std::optional<Ranking> Ranked;     // with the ranking: its entries, ratings and counts
  BigCount Count;                    // in the order found: how many were found
  bool Incomplete = false;           // in the order found: the search stopped before its end
  std::vector<std::string> Filters;  // the hard filters the schedules keep, in words (DescribeFilters)
  bool NoneKeepsFilters = false;     // the filters left no schedule: there is nothing to write
};

// The credits of the classes that take a section in the schedule.
int ScheduleCredits(const ClassTable& table, ScheduleRecord schedule);

// One form of the command line written as the schedules come: Begin, one
// Next per schedule in order, then End. Each piece goes to the sink in UTF-8
// as soon as it is made, so no more than one schedule's text is held at a
// time. With a ranking, each entry comes by NextRanked, in the ranking's
// order (the entries may be kept compactly and made one at a time). The
// selection (its classes, ranking and counts) must stay as it is while the
// stream is in use.
class ScheduleStream {
 public:
  using Sink = std::function<void(std::string_view utf8)>;
  ScheduleStream(const ScheduleSelection& f, Sink sink) : f_(f), sink_(std::move(sink)) {}
  virtual ~ScheduleStream() = default;
  virtual void Begin() {}
  void Next(ScheduleRecord schedule) { Write(++number_, schedule); }
  // The next entry of the ranking.
  void NextRanked(const RankedTimetable& entry) {
    entry_ = &entry;
    Write(++number_, entry.Sections);
    entry_ = nullptr;
  }
  virtual void End() {}

 protected:
  virtual void Write(std::uint64_t number, ScheduleRecord schedule) = 0;
  const ScheduleSelection& Selection() const { return f_; }
  void Put(std::string_view utf8) { sink_(utf8); }
  // How many schedules have been written.
  std::uint64_t Written() const { return number_; }
  // In Write: the entry of the ranking being written (number Written() - 1
  // of f.Ranked), null for a schedule of List.
  const RankedTimetable* Entry() const { return entry_; }

 private:
  const ScheduleSelection& f_;
  Sink sink_;
  std::uint64_t number_ = 0;
  const RankedTimetable* entry_ = nullptr;
};

// Writes the first `shown` schedules of the selection to stream: Begin,
// their Next (NextRanked for a ranking) calls and End.
void WriteSelection(ScheduleStream& stream, const ScheduleSelection& f, std::size_t shown);

// The whole text of a stream over the first `shown` schedules of the
// selection, as one string.
std::string StreamedText(std::unique_ptr<ScheduleStream> (*make)(const ScheduleSelection&, ScheduleStream::Sink),
                         const ScheduleSelection& f, std::size_t shown);
