// The finish view's keys with no question pending: start numbers typed into
// the two-cell number field of the cursor entry, moving through the log,
// and the view's display keys.
#pragma once

// The number field: a digit ('0'..'9') or Space on the cell the cursor is on,
// Backspace, Enter (a tens digit alone becomes a one-digit number) and Del.
void number_digit(int key);
void number_space();
void number_backspace();
void number_enter();
void number_delete();

// Ctrl-V: the numbers of the two entries above the cursor change places.
void exchange_previous_two();

// The cursor: a row up or down, a cell left or right (over the row's edge),
// back or on to the next entry that needs attention (PgUp, PgDn), to the
// first entry or the last recorded finish (Home, End).
void finish_row_up();
void finish_row_down();
void finish_cell_left();
void finish_cell_right();
void jump_back();
void jump_forward();
void finish_go_first();
void finish_go_last();

// F2: back to the start list view; I: the next of the view's five row styles.
void show_list_view();
void finish_next_row_style();
