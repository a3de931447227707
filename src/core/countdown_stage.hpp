// How far an entrant is from its start: stages 0..12 on the lap clock, the
// strip the start list shows for a stage, and who starts next.
#pragma once

#include <cstdint>

inline constexpr const char* countdown_strip = "!----+++**# ";

// Stage of the entrant in start list row `row` at clock value ms.
int countdown_stage_at(int row, int32_t ms);

// Twice the current stage; plus 1, unless current_only, when the stage is the
// same as at the previous tick.
int countdown_stage(int row, bool current_only);

// The start time (tenths) of the entrant in start list row `row`, no_time
// for a row without one.
int32_t row_start_time(int row);

// The entrants whose start comes first after lap clock `tenths`: the row of
// the first of them in the start list's order, and how many more go off at
// that time with it.
struct NextStart {
    int row = -1;
    int others = 0;
    int32_t start_time = 0;
};

// False when nobody starts after `tenths`.
bool next_start_after(int32_t tenths, NextStart& next);
