#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "search/OccupancyGrid.h"
#include "search/StopCheck.h"

// The compulsory-and-optional choices of a class set as the search, the
// ranking and the no-fit explanation see them, with what can clash with
// what and the choices that can never be part of a schedule already removed.

// One meeting as the clash test sees it: its days (Monday to Sunday, every
// one of them: a clash on a day the rating leaves out is still a clash) and
// its minutes, clamped to the day, both ends included.
struct MeetingSpan {
  DaySet Days = 0;
  std::int16_t First = 0;
  std::int16_t Last = 0;  // never before First
};

// One choice of a class: one of its sections, or no section at all. The
// section's first meeting is held in the choice itself; a section that meets
// more than once is marked, and its further meetings are kept beside the
// list of choices (MeetingLists), so that the common section of one meeting
// costs one test and eight bytes.
struct Choice {
  std::uint16_t Section = 0xFFFF;  // NoSection for "no section"
  DaySet Days = 0;                 // of the first meeting; none for "no section"
  std::uint8_t More = 0;           // 1: the section meets more than once
  std::int16_t First = 0;
  std::int16_t Last = 0;  // inclusive, never before First
};

// Whether a choice meets at no time at all: "no section", or a section on no
// day (damaged data).
inline bool MeetsNever(const Choice& c) { return c.Days == 0 && c.More == 0; }

// Whether the first meetings of two choices share a minute of a day: the
// whole clash test of two sections that meet once.
inline bool FirstMeetingsClash(const Choice& a, const Choice& b) {
  return (a.Days & b.Days) != 0 && a.First <= b.Last && b.First <= a.Last;
}

// The further meetings of a list of choices, per choice by its place in
// the list: none for a choice that is not marked More.
class MeetingLists {
 public:
  // Appends the choice of a section (its clamped minutes, SectionMinutes, at
  // least its first one) to choices, its further meetings kept here.
  void Append(std::vector<Choice>& choices, const SectionRecord& section, std::uint16_t index) {
    const MinuteRange r = SectionMinutes(section);
    choices.push_back({index, static_cast<DaySet>(section.Days & 0x7F), 0, static_cast<std::int16_t>(r.First),
                       static_cast<std::int16_t>(std::max(r.First, r.Last))});
    if (!section.MoreMeetings.empty())
      AppendMore(choices, section);
    else if (!at_.empty())
      at_.push_back(at_.back());
  }
  // The further meetings of choice i.
  std::span<const MeetingSpan> Of(std::size_t i) const {
    if (i + 1 >= at_.size()) return {};
    return {spans_.data() + at_[i], at_[i + 1] - at_[i]};
  }
  bool Empty() const { return spans_.empty(); }

 private:
  [[gnu::noinline]] void AppendMore(std::vector<Choice>& choices, const SectionRecord& section);
  std::vector<std::uint32_t> at_;  // where each choice's meetings begin; empty while none has any
  std::vector<MeetingSpan> spans_;
};

// Whether some meeting of a (its first, then those in aMore) shares a minute
// of a day with some meeting of b.
bool MoreMeetingsClash(const Choice& a, std::span<const MeetingSpan> aMore, const Choice& b,
                       std::span<const MeetingSpan> bMore);
inline bool ChoicesClash(const Choice& a, std::span<const MeetingSpan> aMore, const Choice& b,
                         std::span<const MeetingSpan> bMore) {
  if (FirstMeetingsClash(a, b)) return true;
  return (a.More | b.More) != 0 && MoreMeetingsClash(a, aMore, b, bMore);
}

// The span of one meeting of a section, over every day it meets.
MeetingSpan SpanOf(const MeetingRecord& meeting);
// Whether two sections meet in the same minute of a day, any meeting of one
// with any of the other, Monday to Sunday.
bool SectionsClash(const SectionRecord& a, const SectionRecord& b);
// Calls f(span) for every meeting of a choice, the first one first.
template <typename F>
void ForEachMeeting(const Choice& c, std::span<const MeetingSpan> more, F&& f) {
  f(MeetingSpan{c.Days, c.First, c.Last});
  for (const MeetingSpan& m : more) f(m);
}

using DomainWord = std::uint64_t;
inline constexpr int DomainWordBits = 64;

// The shape of a whole class set's choices, per day: for a set of choices,
// the earliest end and the latest start among those with each day mask. A
// choice fits one of the set exactly when some mask is disjoint from its
// days, or ends before it starts, or starts after it ends: a support test
// that costs the number of distinct masks, not the number of choices. A
// choice of several meetings stands in the masks by its first one, and one
// tested against them has every meeting tested against the same mask: then
// the answer may be yes where no partner exists (never the other way), which
// is all pruning needs.
class ChoiceSummary {
 public:
  void Build(std::span<const Choice> choices, const DomainWord* live);
  // more: the further meetings of c.
  bool HasPartner(const Choice& c, std::span<const MeetingSpan> more = {}) const {
    return c.More != 0 ? HasPartnerOfSeveral(c, more) : HasPartnerOfOne(c);
  }
  // The same for a choice of one meeting.
  bool HasPartnerOfOne(const Choice& c) const {
    return std::any_of(masks_.begin(), masks_.end(), [&](const Mask& m) {
      return (m.Days & c.Days) == 0 || m.MinLast < c.First || m.MaxFirst > c.Last;
    });
  }
  // How many distinct day masks it holds: what one test costs.
  std::size_t Masks() const { return masks_.size(); }

 private:
  struct Mask {
    DaySet Days;
    std::int16_t MinLast;
    std::int16_t MaxFirst;
  };
  bool HasPartnerOfSeveral(const Choice& c, std::span<const MeetingSpan> more) const;
  std::vector<Mask> masks_;
};

class SearchSpace {
 public:
  // A class set of more sections than this is not searched: a step of the
  // search may look at every one of them, and memory grows with them.
  static constexpr std::size_t MaxTotalSections = 1'000'000;

  // The one line with which every search, count and ranking refuses a
  // class set of more than MaxTotalSections sections (all classes
  // together, equal sections each counted); empty for any other set.
  static std::string RefusalOf(const ClassTable& table);

  enum class Status { Ready, TooLarge, Stopped };

  // Takes the choices of every class (sections in list order; then "no
  // section" for an optional class with sections or a class without any),
  // finds which classes can clash, and removes every choice that fits no
  // remaining choice of some other class, until nothing changes (or a work
  // bound is met: what is left is still a superset of what can be part of a
  // schedule). Two choices are incompatible when some meetings of theirs
  // share a minute of a day (any day of the week), or when one is a section
  // with links to the other's class and the other is not one of the sections
  // it names ("no section" included); a section whose links name nothing
  // that is there is no choice at all.
  Status Build(const ClassTable& table, const StopCheck& stop);
  // The one-line reason when Build gave TooLarge.
  const std::string& Refusal() const { return refusal_; }

  int ClassCount() const { return static_cast<int>(choices_.size()); }
  // Classes are 0-based here.
  std::span<const Choice> Choices(int k) const { return choices_[static_cast<std::size_t>(k)]; }
  std::size_t Words(int k) const { return (Choices(k).size() + DomainWordBits - 1) / DomainWordBits; }
  // The choices still possible (bit i: choice i), and how many.
  const DomainWord* Domain(int k) const { return domain_[static_cast<std::size_t>(k)].data(); }
  std::size_t Live(int k) const { return live_[static_cast<std::size_t>(k)]; }
  bool IsLive(int k, std::size_t i) const { return ((Domain(k)[i / DomainWordBits] >> (i % DomainWordBits)) & 1) != 0; }
  // Whether choice i of class k and choice b of class j can be taken
  // together: no meeting of one shares a minute with one of the other, and
  // neither is a section whose links rule the other out.
  bool Compatible(int k, std::size_t i, int j, std::size_t b) const {
    return !Clash(k, i, j, b) && LinkAllows(k, i, j, b) && LinkAllows(j, b, k, i);
  }
  // Whether some meeting of choice i of class k shares a minute of a day
  // with some meeting of choice b of class j.
  bool Clash(int k, std::size_t i, int j, std::size_t b) const {
    const Choice& x = Choices(k)[i];
    const Choice& y = Choices(j)[b];
    if (FirstMeetingsClash(x, y)) return true;
    return (x.More | y.More) != 0 && MoreMeetingsClash(x, MoreMeetings(k, i), y, MoreMeetings(j, b));
  }
  // The meetings of choice i of class k after its first one.
  std::span<const MeetingSpan> MoreMeetings(int k, std::size_t i) const {
    return more_[static_cast<std::size_t>(k)].Of(i);
  }
  // Whether a section has links, any section of the set.
  bool HasLinks() const { return hasLinks_; }
  // Whether some section of the set meets more than once.
  bool HasMoreMeetings() const { return hasMore_; }
  // The class (0-based) choice i of class k goes only with, -1 for one
  // without links; and whether it allows choice b of that class.
  int LinkClass(int k, std::size_t i) const { return hasLinks_ ? linkClass_[static_cast<std::size_t>(k)][i] : -1; }
  bool LinkAllows(int k, std::size_t i, int j, std::size_t b) const {
    if (!hasLinks_ || linkClass_[static_cast<std::size_t>(k)][i] != j) return true;
    const DomainWord* allowed = &allowed_[static_cast<std::size_t>(k)][linkAt_[static_cast<std::size_t>(k)][i]];
    return ((allowed[b / DomainWordBits] >> (b % DomainWordBits)) & 1) != 0;
  }
  // Whether some choice of k or of j has links to the other class.
  bool Linked(int k, int j) const {
    if (!hasLinks_) return false;
    const auto& with = linked_[static_cast<std::size_t>(k)];
    return std::find(with.begin(), with.end(), j) != with.end();
  }

  // Other classes some choice of k may clash with or is linked with (both
  // directions), and those of them after k.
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

  // Writes to dst the choices of class j in src that can be taken with
  // choice i of class k; returns how many are left.
  std::size_t Narrow(int k, std::size_t i, int j, const DomainWord* src, DomainWord* dst);
  // The same by the first meetings alone: the whole test where no section
  // meets more than once and none has links.
  std::size_t NarrowByFirstMeetings(const Choice& c, int j, const DomainWord* src, DomainWord* dst);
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

  // Whether no schedule exists because some class has no choice left, or
  // because on some day the classes that must meet between two times do
  // not fit between them (Overload.h): a look at every choice, no search.
  bool Overloaded();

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
  // Whether the classes listed, class k with the live choices domains[k],
  // cannot be taken together by the overload check (Overload.h).
  bool OverloadedAmong(std::span<const DomainWord* const> domains, std::span<const int> classes, std::size_t exactWork);
  bool BuildRows(const StopCheck& stop);
  void BuildLinks(const ClassTable& table, bool anyLinks);
  // Clears in dst (of class j) what the links of choice i of class k, or of
  // the choices of j, rule out.
  void ApplyLinks(int k, std::size_t i, int j, DomainWord* dst) const;
  // Whether choice b of class j can be taken with some live choice of k.
  bool HasPartnerIn(int j, std::size_t b, int k);
  [[gnu::noinline]] bool PruneAgainst(int j, int k, const ChoiceSummary& summary);
  std::size_t NarrowByTime(int k, std::size_t i, int j, const DomainWord* src, DomainWord* dst);
  void BuildCliques();
  // Whether choice i of class k clashes with every section of class j
  // still live after the pruning (then only the choices of j that never
  // meet are left), told by the summary of j's sections, without links.
  bool ClashesWithEverySection(int k, std::size_t i, int j);

  std::vector<std::vector<Choice>> choices_;
  std::vector<MeetingLists> more_;
  bool hasMore_ = false;
  bool hasLinks_ = false;
  // Per class and choice, the class its links name (-1: none) and where the
  // bits of the choices of that class it allows begin in allowed_.
  std::vector<std::vector<int>> linkClass_;
  std::vector<std::vector<std::size_t>> linkAt_;
  std::vector<std::vector<DomainWord>> allowed_;
  std::vector<std::vector<int>> linked_;  // per class: the classes linked with it, either way
  std::vector<char> linkTarget_;          // per class: whether some section links to it
  std::vector<std::vector<DomainWord>> domain_;
  std::vector<std::size_t> live_;
  std::vector<std::vector<int>> neighbours_;
  std::vector<std::vector<int>> later_;
  std::vector<DomainWord> rows_;
  std::vector<std::vector<std::size_t>> rowAt_;  // per class and later neighbour: the first row word
  // Without clash rows, per class of many choices and few day masks: the
  // summary of its live sections and the choices that never meet (empty
  // for the other classes).
  std::vector<ChoiceSummary> sectionSummary_;
  std::vector<std::vector<DomainWord>> neverMeets_;
  bool empty_ = false;
  std::optional<bool> overloaded_;  // the overload check's answer, once asked
  std::uint64_t work_ = 0;
  std::uint64_t nextPoll_ = 0;
  std::string refusal_;
};
