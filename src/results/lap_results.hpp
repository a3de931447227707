// Results of a stopped lap: ride times, finish times, totals, and overall and
// category placings with ties for the lap and the total.
#pragma once

#include "core/race_state.hpp"

// For the race of state; the race shown stays as it is.
void compute_results_of(RaceState& state);
// For the race.
void compute_results();
