// The fixed frame of the screen: header, column headings, message line and
// key line; the colours the body rows use; the text cursor; and the messages
// through which every command reports to the operator.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t frame_attribute = 0x30;  // black on cyan
inline constexpr uint8_t plain_attribute = 0x07;  // light grey on black
inline constexpr int row_style_count = 6;

// Indexed by row_style * 2 + (row & 1).
extern const uint8_t row_colours[row_style_count * 2];
extern const uint8_t marker_colours[row_style_count * 2];

uint8_t row_colour(int row);
uint8_t marker_colour(int row);

// While held, the drawing of texts, rows and pages returns at once: the
// journal's keys are replayed unseen, and the screen is drawn whole after.
void hold_drawing(bool hold);
bool drawing_is_held();

// printf at the console's position; the text is cut at 255 bytes.
void put_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void put_text(const char* text);

// The 10-character time text at the cursor, in the current colours.
void print_time(int32_t tenths);

// The last ten seconds before a start in the header: white on red.
inline constexpr uint8_t countdown_attribute = 0x4F;

// Clears the screen and draws header and empty frame lines; reads screen_rows.
void draw_frame();
// The header's first field: the race name, or in the finish view with
// finish_countdown, while measuring and as long as anyone is still to
// start, who starts next and in how long. Stale when that text or its
// colour is not the one drawn, as once a second while it counts down.
bool header_title_stale();
void draw_header_title();
void draw_column_heads();
// The header's last field: the finish trigger's state when one is set
// (connected, or gone and being opened again), else the version.
void draw_trigger_status();
int trigger_status_drawn();
// Nothing drawn yet, as in a new process.
void trigger_status_reset();
void draw_key_line();

// The key line's words for the present view and question. The keys and their
// words are the key table's (control/key_table), a layer above the screen,
// which hands its builder down at start-up; until then the line stays blank.
using KeyLineWords = void (*)(char* text, size_t size);
void set_key_line_words(KeyLineWords words);

// The cursor is hidden while a command draws and placed on the cell that keys
// act on afterwards.
void hide_cursor();
void place_cursor();

// Message line: a plain message lasts until the next key; a sticky one is
// shown again after every key until replaced or cleared (empty text).
// The text the message line shows now.
const char* message_shown();
void show_message(const char* text);
void show_message_num(const char* prefix, int16_t number, const char* suffix);
void show_sticky_message(const char* text);
// Takes the sticky text without drawing it: it comes with the next key.
void keep_sticky_message(const char* text);
void show_sticky_message_num(const char* prefix, int16_t number, const char* suffix);

// A warning that comes without a key (a timer's line): shown at once, or,
// while a question holds the line, kept to be said once it is answered;
// the last one kept wins. Nothing is kept while drawing is held.
void show_or_hold_warning(const char* text);
// The kept warning, once no question holds the line; true when it drew.
bool show_held_warning();

// A view whose first shown row is `top` shows page_rows() rows, the body
// lines between the column heads and the message line, up to last_on_page.
int page_rows();
int last_on_page(int top);
// A page up or down moves a page less one row, so one row stays in view.
int page_step();

// The first shown row of a view after its cursor, its length or the screen
// height changed: the cursor row in view, and no blank page below a short list.
int16_t top_for_cursor(int cursor, int top, int length);

// Switches the console between 25 and 43/50 lines; the caller redraws the
// whole screen at the new height.
void switch_text_mode();
// The switch's report, by the height the console now has.
void show_text_mode_message();
