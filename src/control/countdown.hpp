// The countdown of the entrants about to start, followed in the start list
// view: strips redrawn as their stage changes, and the countdown beeps.
#pragma once

// Once per tick while measuring in the start list view: redraws the rows
// whose stage changed and queues at most one countdown beep.
void refresh_countdowns();
