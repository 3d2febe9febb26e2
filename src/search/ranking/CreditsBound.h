#pragma once
#include "search/Rating.h"
#include "search/ranking/BoundMath.h"

// The bound of the credit terms (exact, fewer and more credits than the
// optimum): the credits of any completion lie between cMin and cMax, and
// each measure is bounded at the ends of that range.
namespace ranking {

inline void AddCreditsBound(double& bound, const TermWeights& w, int optimum, int cMin, int cMax) {
  bound += Best(WeightOf(w, RatingTerm::ExactCredits),
                {cMin == optimum && cMax == optimum ? 1.0 : 0.0, cMin <= optimum && optimum <= cMax ? 1.0 : 0.0});
  bound += Best(WeightOf(w, RatingTerm::FewerCredits),
                {FewerCreditsMeasure(cMax, optimum), FewerCreditsMeasure(cMin, optimum)});
  bound += Best(WeightOf(w, RatingTerm::MoreCredits),
                {MoreCreditsMeasure(cMin, optimum), MoreCreditsMeasure(cMax, optimum)});
}

}  // namespace ranking
