#pragma once
#include <bit>
#include <cstddef>
#include <span>
#include <vector>

#include "search/SearchSpace.h"

// The choices of every class as the search of "[1]" sees them (SearchSpace:
// sections in list order, then none; choices that fit no schedule already
// removed), and per level k the choices left to every class once classes
// 0..k-1 are chosen. A choice narrows only the later classes it can clash
// with; the others share the domains of the level above.
class DomainStack {
 public:
  explicit DomainStack(SearchSpace& space) : n(space.ClassCount()), space_(space) {
    const auto un = static_cast<std::size_t>(n);
    domain_.assign((un + 1) * un, nullptr);
    arena_.assign(un, {});
    for (int k = 0; k < n; ++k) {
      At(0, k) = space.Domain(k);
      std::size_t words = 0;
      for (int j : space.LaterNeighbours(k)) words += space.Words(j);
      arena_[static_cast<std::size_t>(k)].assign(words, 0);
    }
  }

  const int n;

  std::span<const Choice> Choices(int k) const { return space_.Choices(k); }
  bool HasLinks() const { return space_.HasLinks(); }
  // Whether two choices can be taken together (SearchSpace::Compatible).
  bool Compatible(int k, std::size_t i, int j, std::size_t b) const { return space_.Compatible(k, i, j, b); }
  bool Live(int level, int k, std::size_t i) const {
    return ((At(level, k)[i / DomainWordBits] >> (i % DomainWordBits)) & 1) != 0;
  }
  // Calls f(i) for each choice i of class k still open at level k, in
  // order, until f returns false; false then. Goes by the set bits, so the
  // choices an earlier one ruled out cost nothing.
  template <typename F>
  bool ForEachLive(int k, F&& f) const {
    const DomainWord* words = At(k, k);
    const std::size_t count = space_.Words(k);
    for (std::size_t w = 0; w < count; ++w)
      for (DomainWord bits = words[w]; bits != 0; bits &= bits - 1)
        if (!f(w * DomainWordBits + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
    return true;
  }
  // Whether an earlier choice has narrowed class k by that level.
  bool Narrowed(int level, int k) const { return At(level, k) != At(0, k); }
  // The domain of class k at a level.
  const DomainWord* Domain(int level, int k) const { return At(level, k); }

  // Level k+1 from level k once choice i of class k is taken (through the
  // search's clash rows when it built them); false when a later class is
  // left without a choice.
  bool Take(int k, std::size_t i) {
    for (int j = k + 1; j < n; ++j) At(k + 1, j) = At(k, j);
    DomainWord* out = arena_[static_cast<std::size_t>(k)].data();
    const auto& later = space_.LaterNeighbours(k);
    // A choice that never meets (no section) leaves the classes it has no
    // links with as they are: they keep the level's domains.
    const bool meetsNever = !space_.Empty() && MeetsNever(space_.Choices(k)[i]);
    for (std::size_t nb = 0; nb < later.size(); ++nb) {
      const int j = later[nb];
      if (meetsNever && !space_.Linked(k, j)) {
        out += space_.Words(j);
        continue;
      }
      if (!space_.NarrowLater(k, i, nb, At(k, j), out)) return false;
      At(k + 1, j) = out;
      out += space_.Words(j);
    }
    return true;
  }

  // The domains of classes level..n-1 at a level, one after the other.
  void Key(int level, std::vector<DomainWord>& key) const {
    key.clear();
    for (int j = level; j < n; ++j) key.insert(key.end(), At(level, j), At(level, j) + space_.Words(j));
  }
  // The same for the given classes (each at least level) only.
  void Key(int level, std::span<const int> classes, std::vector<DomainWord>& key) const {
    key.clear();
    for (const int j : classes) key.insert(key.end(), At(level, j), At(level, j) + space_.Words(j));
  }

 private:
  const DomainWord*& At(int level, int k) {
    return domain_[static_cast<std::size_t>(level) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)];
  }
  const DomainWord* At(int level, int k) const {
    return domain_[static_cast<std::size_t>(level) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)];
  }

  SearchSpace& space_;
  std::vector<const DomainWord*> domain_;       // per level and class
  std::vector<std::vector<DomainWord>> arena_;  // per level: the words of the classes narrowed there
};
