// How far an entrant is from its start: stages 0..12 on the lap clock, and
// the strip the start list shows for a stage.
#pragma once

#include <cstdint>

inline constexpr const char* countdown_strip = "!----+++**# ";

// Stage of the entrant in start list row `row` at clock value ms.
int countdown_stage_at(int row, int32_t ms);

// Twice the current stage; plus 1, unless current_only, when the stage is the
// same as at the previous tick.
int countdown_stage(int row, bool current_only);
