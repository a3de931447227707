// The start list view: one row per entrant in view_order, with start or
// finish times, countdown strips while measuring, and lap or total results
// with placings once a lap has been stopped.
#pragma once

#include <cstdint>

// Draws row `row` if it is on the page; the strip length counts only while measuring.
void draw_list_row(int16_t row, int16_t strip_length);
void draw_list_page();

// Brings list_top to the cursor after the cursor, the list or the height changed.
void scroll_list_to_cursor();

// Navigation and display keys (Up, Down, PgUp, PgDn, Home, End, O, I, and
// F2 and F3 when not measuring). Returns false for a key it does not take.
bool list_view_key(int key);
