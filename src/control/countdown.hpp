// The countdown of the entrants about to start, followed in the start list
// view, and with finish_countdown in the finish view too: strips redrawn as
// their stage changes, the countdown beeps, and the start list's cursor
// going on from each rider who starts to the next.
#pragma once

#include <cstdint>

// While measuring in the start list view, or in the finish view with
// finish_countdown: the strips' stages and the beeps keep to the race
// clock's tenths there.
bool countdowns_followed();

// Once per tick while countdowns_followed(): redraws the start list's rows
// whose stage changed, when that view is shown, and queues at most one
// countdown beep.
void refresh_countdowns();

// With finish_countdown, while measuring: every start the lap clock passed
// by clock value now_ms since the last call, each in turn, takes a start
// list cursor that stood on a rider going off then to the next starter's
// row. A pass far from the last gives what passes at every start would
// have given, so the journal's keys alone replay it.
void follow_starts(int32_t now_ms);
