// Recording finishes with Tab, typing start numbers in the finish view, and
// the start list view's measuring keys (Ins takes the cursor row's number,
// F2 opens the finish view).
#pragma once

// Tab, in every view and every state.
void record_finish();

// Keys of the finish view with no question pending.
void finish_view_key(int key);

// Ins and F2 of the start list view while measuring.
void list_measuring_key(int key);
