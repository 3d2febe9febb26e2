#pragma once
#include <functional>

// Polled now and then by long work (the search, the ranking, the counts, the
// no-fit explanation); true means stop now. An empty one never stops.
using StopCheck = std::function<bool()>;

// Whether stop says stop now (never for an empty one).
inline bool StopNow(const StopCheck& stop) { return stop && stop(); }
