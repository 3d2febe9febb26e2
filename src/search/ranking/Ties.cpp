#include <algorithm>
#include <limits>

#include "search/ranking/TopSearch.h"

// Ties at the top: the most any schedule can rate, and the found order of
// a branch against the k-th kept.
namespace ranking {

// Every measure lies between 0 and 1 (the wanted breaks' cost, of a weight
// below 0, is at least 0), and the rater adds the weighted terms one by one
// in their order, each product and sum rounded the same way for larger
// values: so no rating, as the rater works it out, passes the sum it
// makes of each term at its best (the measure 1 for a weight above 0, 0
// below). The two day-set terms measure the same share when their sets
// are equal and empty or every day: then both are 0 or both their share of
// every minute, each way summed in turn.
double TopSearch::RatingCap() const {
  const auto& w = rater_.Weights();
  const DaySet considered = DaysUpTo(rater_.LastDay());
  const DaySet most = prefs_.MostHoursDays & considered, least = prefs_.LeastHoursDays & considered;
  const double wholeLeast = leastCount_ > 0 ? StretchedShare(LeastDaysStretch(rater_.LastDay(), leastCount_), 1.0) : 0;
  struct Shares {
    double most, least;
  };
  std::vector<Shares> cases{{1.0, 0.0}};
  if (most == least && (most == 0 || most == considered)) cases = {{0.0, 0.0}, {most ? 1.0 : 0.0, most ? wholeLeast : 0}};
  double cap = -std::numeric_limits<double>::infinity();
  for (const Shares& s : cases) {
    double total = 0;
    for (std::size_t t = 0; t < RatingTermCount; ++t) {
      if (w[t] == 0) continue;
      const auto term = static_cast<RatingTerm>(t);
      const double measure = term == RatingTerm::MostHoursDays    ? s.most
                             : term == RatingTerm::LeastHoursDays ? s.least
                             : w[t] > 0                           ? 1.0
                                                                  : 0.0;
      total += w[t] * measure;
    }
    cap = std::max(cap, total);
  }
  return cap;
}

// The least section number of the choices of class j still open at level
// level (NoSection, the largest, when none is).
std::uint16_t TopSearch::FirstOpen(int level, int j) const {
  const auto choices = m_.Choices(j);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (m_.Live(level, j, i)) return choices[i].Section;
  return NoSection;
}

}  // namespace ranking
