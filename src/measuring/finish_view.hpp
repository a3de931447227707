// The finish view: one row per finish log entry with its time, the typed
// start number, the entrant and the ride time; the status word of an entry;
// and the number edit that checks a typed number when the operator leaves it.
#pragma once

#include <cstdint>

// Status bits of a finish entry.
inline constexpr uint16_t ST_NOT_STARTED = 0x001;
inline constexpr uint16_t ST_RIDE_TIME = 0x002;
inline constexpr uint16_t ST_NOT_ON_LIST = 0x004;
inline constexpr uint16_t ST_NAME_SHOWN = 0x008;
inline constexpr uint16_t ST_COMPLETE = 0x010;
inline constexpr uint16_t ST_TENS_PENDING = 0x020;
inline constexpr uint16_t ST_COMMITTED = 0x040;
inline constexpr uint16_t ST_ERROR_MARK = 0x080;
inline constexpr uint16_t ST_DUPLICATE = 0x100;
inline constexpr uint16_t ST_ATTENTION = 0x200;
inline constexpr uint16_t ST_EDITING = 0x400;

// One of the thirteen status values of entry i (0..99).
uint16_t entry_status(int16_t i);

void draw_finish_row(int16_t i);
void draw_finish_page();
void scroll_finish_to_cursor();
bool finish_cursor_down();
bool finish_cursor_up();

void mark_duplicates(int16_t i);
void unmark_duplicates(int16_t i);
void begin_number_edit();
void end_number_edit();
