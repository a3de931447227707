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

// The cursor onto row `row` as it follows the starts: a page that does not
// show the row moves so that the row before it, the rider who has just
// gone, is the first one shown. True when the page moved; draws nothing.
bool list_cursor_follow(int row);
// The cursor onto the next starter's row, if anyone is still to start.
bool list_cursor_to_next_starter();

// The cursor one row up or down, the page scrolled when it leaves it.
void list_cursor_up();
void list_cursor_down();
// A page less one row back or on; to the first or the last row.
void list_page_up();
void list_page_down();
void list_go_home();
void list_go_end();
// The next of the six row styles.
void list_next_row_style();
// Not measuring: start times or finish times; the next lap's results shown.
void toggle_finish_times();
void next_shown_lap();
// Digits take the cursor to the entrant with that start number: two digits,
// or one and Enter, as a number is typed in the finish view. The first digit
// waits in list_digit; the dispatch forgets it on any other key but Tab.
void list_number_digit(int key);
void list_number_enter();
