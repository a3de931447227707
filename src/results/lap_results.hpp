// Results of a stopped lap: ride times, finish times, totals, and overall and
// category placings with ties for the lap and the total.
#pragma once

#include "core/race_state.hpp"

// For the race of state; the race shown stays as it is.
void compute_results_of(RaceState& state);
// For the race.
void compute_results();

// The race now as it would stand if the lap being measured were stopped,
// into out: with only the finishes that carry a whole, listed and
// unrepeated number, which finished tells by start number. now stays as
// it is.
void compute_provisional_results(const RaceState& now, RaceState& out,
                                 bool (&finished)[participant_slots]);
