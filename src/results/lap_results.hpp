// Results of a stopped lap: ride times, finish times, totals, and overall and
// category placings with ties for the lap and the total.
#pragma once

#include "core/race_state.hpp"

// Categories are told apart exactly as typed, as the placings count them.
bool same_category(const Participant& a, const Participant& b);

// For the race of state; the race shown stays as it is.
void compute_results_of(RaceState& state);
// For the race.
void compute_results();

// Placings, overall and within each category, of one time per start number
// (below 0: none), counted and tie-marked as a lap's are: for results that
// decisions made after the race have changed.
void place_times(const RaceState& state, const int32_t (&times)[participant_slots],
                 int16_t (&overall)[participant_slots], int16_t (&category)[participant_slots]);

// The race now as it would stand if the lap being measured were stopped,
// into out: with only the finishes that carry a whole, listed and
// unrepeated number, which finished tells by start number. now stays as
// it is.
void compute_provisional_results(const RaceState& now, RaceState& out,
                                 bool (&finished)[participant_slots]);
