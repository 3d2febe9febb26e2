#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_set>

#include "search/ranking/TopSearch.h"

namespace ranking {
namespace {

// The first look's best schedules improved one section at a time: from how
// many of them, and how many ratings in all.
constexpr std::size_t PolishStarts = 64;
constexpr std::int64_t PolishBudget = 200'000;

}  // namespace

// The first look's k best ratings take one more (of a schedule not seen
// before).
void TopSearch::LookedAt(double rating) {
  if (probe_.size() < k_) {
    probe_.push(rating);
  } else if (rating > probe_.top()) {
    probe_.pop();
    probe_.push(rating);
  }
}

// Best first by bound, until the budget is spent; the ratings found go to
// probe_ (the k best of them).
void TopSearch::Probe(int k) {
  const int n = m_.n;
  const auto mine = m_.Choices(k);
  const Partial& here = partial_[static_cast<std::size_t>(k)];
  Partial& there = partial_[static_cast<std::size_t>(k) + 1];
  auto& order = order_[static_cast<std::size_t>(k)];
  order.clear();
  for (std::size_t i = 0; i < mine.size() && probeBudget_ > 0; ++i) {
    if (!m_.Live(k, k, i)) continue;
    --probeBudget_;
    current_[static_cast<std::size_t>(k)] = mine[i].Section;
    if (k == n - 1) {
      const double rating = RateWith(here, k, mine[i]);
      Saw(rating);
      seen_.push_back({rating, probeRated_++, Store(seenPool_)});
      LookedAt(rating);
      continue;
    }
    if (!m_.Take(k, i)) continue;
    Take(here, there, k, mine[i]);
    order.emplace_back(Bound(there, rest_[static_cast<std::size_t>(k) + 1]), i);
  }
  std::sort(order.begin(), order.end(), HighestBoundFirst);
  for (const auto& [bound, i] : order) {
    if (probeBudget_ <= 0) return;
    if (probe_.size() >= k_ && bound + BoundSlack < probe_.top()) return;
    m_.Take(k, i);
    Take(here, there, k, mine[i]);
    current_[static_cast<std::size_t>(k)] = mine[i].Section;
    Probe(k + 1);
  }
  current_[static_cast<std::size_t>(k)] = NoSection;
}

// The first look goes by bounds, which on a large set say little about
// which branches hold the best schedules. Starting from its best few, this
// changes one class's section at a time while the rating improves; every
// schedule it rates joins what the first look found (each once), so the
// k-th of them, below which nothing can rank, is found higher, and a walk
// stopped early offers these too.
void TopSearch::Polish() {
  const int n = m_.n;
  std::unordered_set<std::string> known;
  const auto keyOf = [n](const std::uint16_t* sections) {
    return std::string(reinterpret_cast<const char*>(sections), static_cast<std::size_t>(n) * sizeof(std::uint16_t));
  };
  for (const Entry& e : seen_) known.insert(keyOf(&seenPool_[e.at]));
  std::vector<std::size_t> starts(seen_.size());
  std::iota(starts.begin(), starts.end(), std::size_t{0});
  const std::size_t count = std::min<std::size_t>(PolishStarts, starts.size());
  std::partial_sort(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(count), starts.end(),
                    [this](std::size_t a, std::size_t b) { return seen_[a].rating > seen_[b].rating; });
  starts.resize(count);
  std::vector<std::uint16_t> sections(static_cast<std::size_t>(n));
  std::vector<std::size_t> pick(static_cast<std::size_t>(n));
  const auto rate = [&] {
    ScheduleRater::DayStats st;
    for (int k = 0; k < n; ++k)
      if (sections[static_cast<std::size_t>(k)] != NoSection)
        rater_.AddSection(st, static_cast<std::size_t>(k), sections[static_cast<std::size_t>(k)]);
    return rater_.RateStats(st);
  };
  std::int64_t budget = PolishBudget;
  for (const std::size_t start : starts) {
    const std::size_t at = seen_[start].at;
    double rating = seen_[start].rating;
    for (int k = 0; k < n; ++k) {
      sections[static_cast<std::size_t>(k)] = seenPool_[at + static_cast<std::size_t>(k)];
      const auto choices = m_.Choices(k);
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Section == sections[static_cast<std::size_t>(k)]) pick[static_cast<std::size_t>(k)] = i;
    }
    for (bool improved = true; improved && budget > 0;) {
      improved = false;
      for (int k = 0; k < n && budget > 0; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const std::size_t was = pick[uk];
        std::size_t best = was;
        double bestRating = rating;
        for (std::size_t i = 0; i < m_.Choices(k).size() && budget > 0; ++i) {
          if (i == was || !m_.Live(0, k, i) || !FitsPicked(k, i, pick)) continue;
          --budget;
          sections[uk] = m_.Choices(k)[i].Section;
          const double r = rate();
          if (known.insert(keyOf(sections.data())).second) {
            Saw(r);
            seen_.push_back({r, probeRated_++, seenPool_.size()});
            seenPool_.insert(seenPool_.end(), sections.begin(), sections.end());
            LookedAt(r);
          }
          if (r > bestRating) {
            bestRating = r;
            best = i;
          }
        }
        pick[uk] = best;
        sections[uk] = m_.Choices(k)[best].Section;
        if (best != was) {
          rating = bestRating;
          improved = true;
        }
      }
    }
  }
}

}  // namespace ranking
