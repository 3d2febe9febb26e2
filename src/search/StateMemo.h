#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/SearchSpace.h"

// Values by state (a level, the domains of the classes from it on or of
// some of them, as DomainStack::Key gives them, and a tag that tells apart
// states of different sets of classes), the states' words in one arena and
// an open-addressed table of indices, so that a lookup allocates nothing.
// Stops taking states at about maxBytes.
template <typename N>
class StateMemo {
 public:
  explicit StateMemo(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  const N* Find(int level, const std::vector<DomainWord>& key, std::uint64_t hash, int tag = 0) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t s = hash & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      const std::uint32_t e = slots_[s];
      if (e == 0) return nullptr;
      const Stored& st = stored_[e - 1];
      if (st.hash == hash && st.level == level && st.tag == tag && st.words == key.size() &&
          std::equal(key.begin(), key.end(), words_.begin() + static_cast<std::ptrdiff_t>(st.at)))
        return &st.count;
    }
  }

  // False when the memo is full.
  bool Add(int level, const std::vector<DomainWord>& key, std::uint64_t hash, const N& count, int tag = 0) {
    if (bytes_ + key.size() * sizeof(DomainWord) + sizeof(Stored) + 2 * sizeof(std::uint32_t) > maxBytes_) return false;
    if (2 * (stored_.size() + 1) > slots_.size()) Grow();
    stored_.push_back({hash, words_.size(), key.size(), level, tag, count});
    words_.insert(words_.end(), key.begin(), key.end());
    bytes_ += key.size() * sizeof(DomainWord) + sizeof(Stored) + 2 * sizeof(std::uint32_t);
    Place(static_cast<std::uint32_t>(stored_.size()));
    return true;
  }

  static std::uint64_t Hash(int level, const std::vector<DomainWord>& key, int tag = 0) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(level) ^
                      (static_cast<std::uint64_t>(tag) * 0xD6E8FEB86659FD93ull);
    for (DomainWord w : key) {
      h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xFF51AFD7ED558CCDull;
    }
    return h ^ (h >> 29);
  }

 private:
  struct Stored {
    std::uint64_t hash;
    std::size_t at, words;
    int level, tag;
    N count;
  };
  void Grow() {
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    for (std::uint32_t e = 1; e <= stored_.size(); ++e) Place(e);
  }
  void Place(std::uint32_t e) {
    std::size_t s = stored_[e - 1].hash & (slots_.size() - 1);
    while (slots_[s] != 0) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = e;
  }

  std::vector<Stored> stored_;
  std::vector<DomainWord> words_;
  std::vector<std::uint32_t> slots_;  // 0: empty, else 1 + index into stored_
  std::size_t bytes_ = 0;
  std::size_t maxBytes_;
};
