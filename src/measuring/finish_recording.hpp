// Recording finishes with Tab, and the start list view's measuring keys
// (Ins takes the cursor row's number, F2 opens the finish view).
#pragma once

// Tab, in every view and every state.
void record_finish();

// Ins and F2 of the start list view while measuring.
void take_number_from_list();
void open_finish_view();
