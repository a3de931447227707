// The help text lapo.txt, read once at start-up, and the help view that shows
// it page by page while the race goes on.
#pragma once

#include <cstdint>

// Reads lapo.txt into the help view's lines; help_line_count is -1 when
// there is none.
// Lines are cut at 80 characters and the text at 400 lines (help_truncated
// bits 1 and 2); a line beginning "###" loses the marker and becomes the
// line the view opens at.
void load_help_file();

// Line index of the text as read (empty past its end).
const char* help_line(int index);

// Forgets the text read, as a new process would.
void help_view_reset();

// Pulls help_top up so that the page does not run below the end of the text.
void clamp_help_top();

// Line i of the text, when it lies on the current page.
void draw_help_line(int16_t i);
void draw_help_page();

// F1 in the start list and finish views: the help view, or a message when
// there is no help text.
void open_help();

// Scrolling the text: a line, a page less one line, to the top or the end.
void help_line_up();
void help_line_down();
void help_page_up();
void help_page_down();
void help_go_home();
void help_go_end();

// Esc: view_mode is again the view the help was opened from; the caller
// draws that view.
void close_help();
