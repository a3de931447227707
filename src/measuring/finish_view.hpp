// The finish view: one row per finish log entry with its time, the typed
// start number, the entrant and the ride time; the status word of an entry;
// and the number edit that checks a typed number when the operator leaves it.
#pragma once

#include <cstdint>

#include "core/time_format.hpp"

// at_units_digit: the cell of the number that the cursor is on.
inline constexpr uint8_t tens_cell = 0;
inline constexpr uint8_t units_cell = 255;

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
// The ride is shorter than implausible_ride percent of the fastest other
// ride of its category in this lap: likely a mistyped number. A doubt, not
// an error: the stop asks about it but is not refused.
inline constexpr uint16_t ST_IMPLAUSIBLE = 0x800;

// The thirteen status values an entry can have.
inline constexpr uint16_t STATUS_EDIT_EMPTY = ST_EDITING | ST_ATTENTION;  // 0x600
inline constexpr uint16_t STATUS_EDIT_TENS = STATUS_EDIT_EMPTY | ST_TENS_PENDING;
inline constexpr uint16_t STATUS_EDIT_COMPLETE = STATUS_EDIT_EMPTY | ST_COMPLETE;
inline constexpr uint16_t STATUS_NO_NUMBER = ST_ATTENTION;  // 0x200
inline constexpr uint16_t STATUS_TENS_ONLY = ST_ATTENTION | ST_ERROR_MARK | ST_TENS_PENDING;
inline constexpr uint16_t STATUS_NOT_ON_LIST =
    ST_ATTENTION | ST_ERROR_MARK | ST_COMMITTED | ST_COMPLETE | ST_NOT_ON_LIST;  // 0x2D4
inline constexpr uint16_t STATUS_NOT_ON_LIST_DUPLICATE = STATUS_NOT_ON_LIST | ST_DUPLICATE;
// On the list, and no finish time recorded for the entry yet.
inline constexpr uint16_t STATUS_NOT_FINISHED = ST_COMMITTED | ST_COMPLETE | ST_NAME_SHOWN;
inline constexpr uint16_t STATUS_NOT_FINISHED_DUPLICATE =
    STATUS_NOT_FINISHED | ST_ATTENTION | ST_ERROR_MARK | ST_DUPLICATE;  // 0x3D8
// Finish time earlier than the entrant's start time.
inline constexpr uint16_t STATUS_BEFORE_START =
    STATUS_NOT_FINISHED | ST_ATTENTION | ST_ERROR_MARK | ST_NOT_STARTED;  // 0x2D9
inline constexpr uint16_t STATUS_BEFORE_START_DUPLICATE = STATUS_BEFORE_START | ST_DUPLICATE;
inline constexpr uint16_t STATUS_VALID = STATUS_NOT_FINISHED | ST_RIDE_TIME;  // 0x05A
inline constexpr uint16_t STATUS_VALID_DUPLICATE =
    STATUS_VALID | ST_ATTENTION | ST_ERROR_MARK | ST_DUPLICATE;  // 0x3DA
// Valid, but the ride is doubted; only with implausible_ride set.
inline constexpr uint16_t STATUS_IMPLAUSIBLE = STATUS_VALID | ST_ATTENTION | ST_IMPLAUSIBLE;

// One of the thirteen status values of entry i (0..99), or
// STATUS_IMPLAUSIBLE with implausible_ride set.
uint16_t entry_status(int16_t i);

// The fastest ride of entry i's category in the log, entry i left out, from
// the entries with a valid ride (a doubted one too); -1 when there is none.
int32_t fastest_other_ride(int16_t i);

// A time as format_time writes it into text, without the blanks before
// it, for a message that has to fit on the line.
const char* short_time(int32_t tenths, char (&text)[time_text_width + 1]);

void draw_finish_row(int16_t i);
void draw_finish_page();
// Redraws the rows on the page whose doubt changed since they were drawn:
// one entry's new number or time can raise or lift the doubt of others.
void redraw_changed_doubts();
void scroll_finish_to_cursor();
bool finish_cursor_down();
bool finish_cursor_up();

void mark_duplicates(int16_t i);
void unmark_duplicates(int16_t i);
void begin_number_edit();
void end_number_edit();
