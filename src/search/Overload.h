#pragma once
#include <cstddef>
#include <span>

#include "search/SearchSpace.h"

// The overload check of the existence test: classes that must each meet on
// one day between two times need, there, at least the sum of their shortest
// meetings and the least gap that lies between one meeting and the next
// that starts after it ends (both ends of a meeting count, so two meetings
// that touch clash), once for every class after the first. When that is
// more than the minutes between the two times, the classes cannot all be
// taken together. It decides the windows that slide over one span of a
// day, where nine fit and ten do not, at once, where a search would try
// every order of every placement.

// One class as the check sees it: its choices, their further meetings, and
// those still live.
struct LoadClass {
  std::span<const Choice> Choices;
  const MeetingLists* More = nullptr;  // null: no choice meets more than once
  const DomainWord* Live = nullptr;    // null: every choice is live
};

// Whether the classes cannot all be taken together, each with one of its
// live choices, because on some day the ones whose every live choice meets
// then within two times do not fit between them (or some class has no live
// choice). Never true where a schedule exists; false where it cannot tell.
// A class with a live choice that never meets is never part of the cause.
// exactWork bounds the meetings looked at to find the least gap of each
// group of classes apart (beyond it, the least gap of all the day's
// classes stands for it, which is never larger).
inline constexpr std::size_t MaxOverloadWork = std::size_t{1} << 22;
bool Overloaded(std::span<const LoadClass> classes, std::size_t exactWork = MaxOverloadWork);
