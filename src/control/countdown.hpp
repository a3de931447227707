// The countdown of the entrants about to start: stages 0..12 per entrant,
// the strips of the start list view and the countdown beeps.
#pragma once

#include <cstdint>

inline constexpr const char* countdown_strip = "!----+++**# ";

// Stage of the entrant in start list row `row` at clock value ms.
int countdown_stage_at(int row, int32_t ms);

// Twice the current stage; plus 1, unless current_only, when the stage is the
// same as at the previous tick.
int countdown_stage(int row, bool current_only);

// Once per tick while measuring in the start list view: redraws the rows
// whose stage changed and queues at most one countdown beep.
void refresh_countdowns();
