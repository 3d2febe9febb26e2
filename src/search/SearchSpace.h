#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "search/StopCheck.h"

// The compulsory-and-optional choices of a class set as the search, the
// ranking and the no-fit explanation see them, with what can clash with
// what and the choices that can never be part of a schedule already removed.

// One choice of a class: one of its sections, or no section at all.
struct Choice {
  std::uint16_t Section = 0xFFFF;  // NoSection for "no section"
  DaySet Days = 0;                 // considered days only; none for "no section"
  std::int16_t First = 0;
  std::int16_t Last = 0;  // inclusive, never before First
};

// The one clash test: two choices meet in a minute of a considered day.
inline bool ChoicesClash(const Choice& a, const Choice& b) {
  return (a.Days & b.Days) != 0 && a.First <= b.Last && b.First <= a.Last;
}

// The choice a section gives over the days 0..lastDay: its clamped minutes
// (SectionMinutes), at least its first one.
Choice ChoiceOf(const SectionRecord& section, std::uint16_t index, int lastDay);
// Whether two sections meet in the same minute of a day 0..lastDay.
bool SectionsClash(const SectionRecord& a, const SectionRecord& b, int lastDay);

using DomainWord = std::uint64_t;
inline constexpr int DomainWordBits = 64;


// The shape of a whole class set's choices, per day: for a set of choices,
// the earliest end and the latest start among those with each day mask. A
// choice fits one of the set exactly when some mask is disjoint from its
// days, or ends before it starts, or starts after it ends: a support test
// that costs the number of distinct masks, not the number of choices.
class ChoiceSummary {
 public:
  void Build(std::span<const Choice> choices, const DomainWord* live);
  bool HasPartner(const Choice& c) const;

 private:
  struct Mask {
    DaySet Days;
    std::int16_t MinLast;
    std::int16_t MaxFirst;
  };
  std::vector<Mask> masks_;
};

class SearchSpace {
 public:
  // A class set of more sections than this is not searched: a step of the
  // search may look at every one of them, and memory grows with them.
  static constexpr std::size_t MaxTotalSections = 1'000'000;

  enum class Status { Ready, TooLarge, Stopped };

  // Takes the choices of every class over the days 0..lastDay (sections in
  // list order; then "no section" for an optional class with sections or a
  // class without any), finds which classes can clash, and removes every
  // choice that fits no remaining choice of some other class, until nothing
  // changes (or a work bound is met: what is left is still a superset of
  // what can be part of a schedule).
  Status Build(const ClassTable& table, int lastDay, const StopCheck& stop);
  // The one-line reason when Build gave TooLarge.
  const std::string& Refusal() const { return refusal_; }

  int ClassCount() const { return static_cast<int>(choices_.size()); }
  // Classes are 0-based here.
  std::span<const Choice> Choices(int k) const { return choices_[static_cast<std::size_t>(k)]; }
  std::size_t Words(int k) const { return (Choices(k).size() + DomainWordBits - 1) / DomainWordBits; }
  // The choices still possible (bit i: choice i), and how many.
  const DomainWord* Domain(int k) const { return domain_[static_cast<std::size_t>(k)].data(); }
  std::size_t Live(int k) const { return live_[static_cast<std::size_t>(k)]; }
  bool IsLive(int k, std::size_t i) const {
    return ((Domain(k)[i / DomainWordBits] >> (i % DomainWordBits)) & 1) != 0;
  }
  // Other classes some choice of k may clash with (both directions), and
  // those of them after k.
  const std::vector<int>& Neighbours(int k) const { return neighbours_[static_cast<std::size_t>(k)]; }
  const std::vector<int>& LaterNeighbours(int k) const { return later_[static_cast<std::size_t>(k)]; }
  // The classes split into groups that can clash with each other: the
  // connected parts of the Neighbours graph, each in class order, groups by
  // their first class. No choice of one group clashes with a choice of
  // another, so a schedule exists exactly when every group has one.
  std::vector<std::vector<int>> Groups() const;
  // The same over the classes that must take a choice clashing with
  // something (no live "no section" or dayless choice): the only ones that
  // decide whether a schedule exists.
  std::vector<std::vector<int>> HardGroups() const;
  // True when some class has no choice left: no schedule exists.
  bool Empty() const { return empty_; }
  // Clash tests spent so far (building, pruning, narrowing through this).
  std::uint64_t Work() const { return work_; }

  // Writes to dst the choices of class j in src that do not clash with c;
  // returns how many are left.
  std::size_t Narrow(int j, const DomainWord* src, const Choice& c, DomainWord* dst);
  // The same for choice i of class k and its n-th later neighbour j =
  // LaterNeighbours(k)[n], through the clash rows when they were built;
  // returns whether any choice is left (the walk needs no count).
  bool NarrowLater(int k, std::size_t i, std::size_t n, const DomainWord* src, DomainWord* dst);
  // Whether the clash rows were built: for each class and each later class
  // it can clash with, per choice the bits of the other's choices that fit
  // it. Built only when they take at most MaxRowBytes and their clash tests
  // stay within a bound; otherwise NarrowLater tests the choices one by one.
  bool HasRows() const { return !rows_.empty(); }
  static constexpr std::size_t MaxRowBytes = 64u << 20;

  enum class Existence { Yes, No, Unknown };
  // Whether one choice of every class fits together, ignoring the odometer
  // order: each of HardGroups() on its own, the smallest first, in each the
  // class with the fewest choices first. Gives Unknown after about maxWork
  // clash tests or when stop says so.
  Existence AnySchedule(std::uint64_t maxWork, const StopCheck& stop);
  // The same for the listed classes alone, class k starting from
  // domains[k] (a subset of Domain(k); domains has one entry per class):
  // whether one live choice of each fits with those of the others.
  Existence AnyScheduleAmong(std::span<const int> classes, std::span<const DomainWord* const> domains,
                             std::uint64_t maxWork, const StopCheck& stop);

 private:
  bool Poll(const StopCheck& stop);
  std::vector<std::vector<int>> Components(std::vector<char> in) const;
  std::vector<char> HardAmong(std::vector<char> in, std::span<const DomainWord* const> domains) const;
  bool Prune(const StopCheck& stop);
  bool BuildRows(const StopCheck& stop);

  std::vector<std::vector<Choice>> choices_;
  std::vector<std::vector<DomainWord>> domain_;
  std::vector<std::size_t> live_;
  std::vector<std::vector<int>> neighbours_;
  std::vector<std::vector<int>> later_;
  std::vector<DomainWord> rows_;
  std::vector<std::vector<std::size_t>> rowAt_;  // per class and later neighbour: the first row word
  bool empty_ = false;
  std::uint64_t work_ = 0;
  std::uint64_t nextPoll_ = 0;
  std::string refusal_;
};
