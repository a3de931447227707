// Recording finishes with Tab, and the start list view's measuring keys
// (Ins takes the cursor row's number, F2 opens the finish view).
#pragma once

#include <cstdint>

// Tab, in every view and every state.
void record_finish();

// The next record_finish takes this lap time (tenths) instead of the race
// clock: a timer's line that carried its own time. Taken by that call, or
// dropped by drop_line_time.
void give_line_tenths(int32_t tenths);
void drop_line_time();

// What the last record_finish did with a finish: nothing, appended it, or
// put a line's finish between recorded ones (or appended it out of time
// order where no row could move), which its message says.
enum LineFinishOutcome : uint8_t { LINE_FINISH_NONE, LINE_FINISH_APPENDED, LINE_FINISH_INSERTED };
LineFinishOutcome line_finish_outcome();

// Ins and F2 of the start list view while measuring.
void take_number_from_list();
void open_finish_view();
