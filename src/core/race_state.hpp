// The whole state of a race, held in one value so that a restart of the
// program (the snapshot) and a test (race = RaceState{}) see all of it.
// Fixed tables only: nothing here is allocated while a race runs.
#pragma once

#include <cstdint>

#include "core/typed_time.hpp"

inline constexpr int participant_slots = 100;  // start numbers 0..99
inline constexpr int finish_log_capacity = 100;
inline constexpr int lap_limit = 5;  // laps 1..5; index 0 holds totals
inline constexpr int race_name_width = 22;
inline constexpr int name_width = 20;
inline constexpr int category_width = 13;
inline constexpr int sticky_message_size = 80;
inline constexpr int help_line_limit = 400;
inline constexpr int help_line_width = 80;

inline constexpr int32_t no_time = -1;
inline constexpr int16_t no_number = -1;
inline constexpr int16_t tied_placing = 1000;  // added to a placing shared with another
inline constexpr uint8_t flag_set = 255;
// The largest percentage of implausible_ride: at 100 every new fastest
// rider of a category would be doubted.
inline constexpr int implausible_ride_limit = 99;
// starts_followed before the first pass that follows the starts: that pass
// takes the lap clock it reads, and the starts before stay as they went.
inline constexpr int32_t follow_from_now = INT32_MIN;

// view_mode: which view the screen shows. The snapshot stores the number.
inline constexpr int16_t VIEW_LIST = 1;
inline constexpr int16_t VIEW_FINISH = 2;  // only while measuring
inline constexpr int16_t VIEW_HELP = 3;

// confirm_mode: the question or sub-mode that takes every key but Tab.
inline constexpr int16_t CONFIRM_NONE = 0;
inline constexpr int16_t CONFIRM_DELETE = 1;     // delete a finish
inline constexpr int16_t CONFIRM_INSERT = 2;     // insert a finish
inline constexpr int16_t CONFIRM_ASK_EDIT = 3;   // ask to edit a finish time
inline constexpr int16_t CONFIRM_EDITING = 4;    // editing a finish time
inline constexpr int16_t CONFIRM_STOP = 5;       // stop measuring
inline constexpr int16_t CONFIRM_END = 6;        // end the program
inline constexpr int16_t CONFIRM_INTERRUPT = 7;  // interrupt the program

// Calendar seconds plus milliseconds, with the zone fields as the system
// reported them; the snapshot stores it as read.
struct TimeStamp {
    int32_t seconds = 0;
    int16_t millis = 0;
    int16_t zone = 0;
    int16_t dst = 0;
};

// One record per start number. Names and categories are NUL-padded and carry
// no terminator when they fill their field: read them with their width.
struct Participant {
    int32_t start_time = -1;      // tenths after the lap start; -1: not on the start list
    int32_t list_start_time = 0;  // as read from the start list; 0 until listed
    int32_t finish_time = -1;     // in the last computed lap; -1: none
    char name[name_width] = {};
    char category[category_width] = {};
    int32_t lap_time[lap_limit + 1] = {};  // [1..5] ride times, [0] total
    int16_t place[lap_limit + 1] = {};
    int16_t category_place[lap_limit + 1] = {};
};

// One finish recorded with Tab, with the start number typed for it:
// -1 none, 0..99 complete, 100 + d only the tens digit d typed so far.
struct FinishEntry {
    int32_t time = -1;
    int16_t number = -1;
    uint8_t duplicate = 0;  // 255 while another committed entry carries the same number
};

struct RaceState {
    Participant participants[participant_slots];
    FinishEntry finish_log[finish_log_capacity];
    int16_t view_order[participant_slots] = {};
    int16_t list_order[participant_slots] = {};
    int16_t start_order[participant_slots] = {};

    // Counts, cursors and modes.
    int16_t participant_count = 0;
    int16_t finish_count = 0;
    int16_t lap_count = 0;
    int16_t shown_lap = 0;
    int16_t view_mode = VIEW_LIST;
    int16_t view_before_help = VIEW_LIST;
    int16_t confirm_mode = CONFIRM_NONE;
    int16_t list_cursor = 0;
    int16_t list_top = 0;
    // The first digit of a start number typed in the start list view, which
    // waits for the second or Enter; -1 none.
    int16_t list_digit = -1;
    int16_t finish_cursor = 0;
    int16_t finish_top = 0;
    int16_t editing_entry = -1;
    uint8_t at_units_digit = 0;
    uint8_t measuring = 0;
    uint8_t measured_once = 0;
    uint8_t show_finish_times = 0;
    uint8_t gmethod_on = 0;
    // The G-method in force starts each category's leader first; chosen by
    // the Ctrl-G that switched it on, kept by every lap start and restart.
    uint8_t gmethod_by_category = 0;
    // lapo.cfg's category_pursuit as the run whose keys act on the race read
    // it: a Ctrl-G replayed after a crash chooses as it chose then.
    uint8_t category_pursuit = 0;
    // lapo.cfg's implausible_ride (a percentage, 0 for none) as the run
    // whose keys act on the race read it: a ride shorter than this part of
    // the fastest other ride of its category is doubted, so a replay doubts
    // the rides and stops the jumps where they were doubted then.
    uint8_t implausible_ride = 0;
    // lapo.cfg's finish_countdown as the passes that act on the race read
    // it: a replayed start moves the start list's cursor as it moved then.
    uint8_t finish_countdown = 0;
    // The lap clock (tenths) up to which the start list's cursor has
    // followed the starts; follow_from_now until the next pass sets it.
    int32_t starts_followed = 0;
    uint8_t no_start_list = 0;
    // The start list this run's race merged, by the hash of its file's
    // bytes: a restart merges the list again only when it has changed.
    uint8_t start_list_merged = 0;
    uint64_t start_list_hash = 0;
    int16_t restore_result = 0;
    char race_name[race_name_width] = {};
    char sticky_message[sticky_message_size] = {};
    int16_t row_style = 0;
    // The page the race is drawn on: the terminal's rows as the race saw
    // them, and whether the terminal was too small to show it.
    int16_t screen_rows = 25;
    uint8_t screen_too_small = 0;
    int16_t last_key = 0;

    // Clock.
    int32_t created_at = 0;
    int32_t ended_at = 0;
    int32_t clock_now = 0;
    TimeStamp time_base;
    TimeStamp now_stamp;
    int32_t now_ms = 0;
    int32_t race_start_ms = 0;
    int32_t last_tick_ms = 0;
    uint8_t tick_forced = 0;  // the first pass after start-up ticks whatever the clock says

    // Beeper.
    int16_t beep_level = 3;
    int16_t beeps_short_high = 0;
    int16_t beeps_long_high = 0;
    int16_t beeps_short_low = 0;
    int16_t beeps_long_low = 0;
    uint8_t tone_on = 0;
    int16_t tone_ticks = 0;
    int32_t tone_started_ms = 0;  // the tick the tone began at
    int16_t beep_hold = 0;

    // Time edit of a recorded finish: the time before the edit began.
    int32_t edit_saved_time = 0;
    // The time typed in the time edit or the insertion question so far,
    // empty in every other state; the finish takes it on the answer.
    char typed_time[typed_time_size] = {};

    // The help text's length and place; its lines are the help view's own,
    // since no key's effect depends on their words.
    int16_t help_line_count = -1;
    int16_t help_top = 0;
    int16_t help_truncated = 0;

    // Set by an ending; the main loop stops and main returns exit_status.
    bool program_ended = false;
    int exit_status = 0;
};

extern RaceState race;

// Empties the finish log and closes any number edit.
void clear_finish_log();

// Empties the start-list fields. with_results also clears the totals, the
// finish times and the G-method; it never touches list_start_time nor the
// per-lap entries 1..5.
void clear_participants(bool with_results);

// Rows of the finish view and the rows the start list cursor can reach:
// the entrants, or more when the finishes outnumber them.
int16_t larger_of(int16_t a, int16_t b);
inline int16_t row_count() { return larger_of(race.participant_count, race.finish_count); }

// Copies text into a fixed field: NUL-filled, no terminator when it fills it.
void copy_to_field(char* field, int width, const char* text);

// Length of a fixed field's text: up to the first NUL, at most width.
int field_length(const char* field, int width);
