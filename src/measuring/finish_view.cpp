// Finish view: not built yet.
#include "measuring/finish_view.hpp"

uint16_t entry_status(int16_t) { return ST_ATTENTION; }
void draw_finish_row(int16_t) {}
void draw_finish_page() {}
void scroll_finish_to_cursor() {}
bool finish_cursor_down() { return false; }
bool finish_cursor_up() { return false; }
void mark_duplicates(int16_t) {}
void unmark_duplicates(int16_t) {}
void begin_number_edit() {}
void end_number_edit() {}
