// The main loop.
#include "control/main_loop.hpp"

#include <cstdio>
#include <cstring>

#include "control/beeper.hpp"
#include "control/countdown.hpp"
#include "control/dispatch.hpp"
#include "control/endings.hpp"
#include "control/race_folder.hpp"
#include "control/screen_redraw.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "core/time_format.hpp"
#include "core/wrap.hpp"
#include "files/journal.hpp"
#include "files/journal_codec.hpp"
#include "files/race_settings.hpp"
#include "files/snapshot.hpp"
#include "measuring/finish_recording.hpp"
#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

// The wall clock changes once a second at the latest; a clock set back
// while the loop sleeps is seen within that second.
static constexpr int32_t longest_sleep_ms = 1000;

bool report_keys = false;

static constexpr const char* journal_off_warning =
    "Pozor ! Zaznam klaves nejde zapsat, pri vypadku se ztrati vse od ulozeni !";
static constexpr const char* not_journaled_warning =
    "Pozor ! Klavesy se zatim nezaznamenavaji, zaznam zacne prvnim ulozenim (U) !";

static constexpr const char* trigger_lost_warning =
    "Pozor ! Cidlo v cili je odpojene, zkousim ho znovu pripojit. Tab meri dal !";

// Warnings that stand while their cause lasts: a sticky text like a
// question's, which comes back after every key, but never over a question.
static const char* standing_warning() {
    if (journal_off()) return journal_off_warning;
    if (journal_awaits_first_save()) return not_journaled_warning;
    if (platform::trigger_state() == platform::trigger_lost) return trigger_lost_warning;
    return race_folder_warning();
}

static bool shows_standing_warning() {
    if (std::strcmp(race.sticky_message, journal_off_warning) == 0) return true;
    if (std::strcmp(race.sticky_message, not_journaled_warning) == 0) return true;
    if (std::strcmp(race.sticky_message, trigger_lost_warning) == 0) return true;
    return is_race_folder_warning(race.sticky_message);
}

// Takes up the warning that stands now, or takes down one whose cause has
// gone; the line shows it from the next key on, after the report of the key
// that changed it. A question keeps the line.
// True when it drew.
static bool update_standing_warning(bool draw) {
    if (race.confirm_mode != CONFIRM_NONE) return false;
    bool shown = race.sticky_message[0] != 0;
    if (shown && !shows_standing_warning()) return false;
    const char* wanted = standing_warning();
    if (wanted == nullptr) wanted = "";
    if (std::strcmp(race.sticky_message, wanted) == 0) return false;
    if (!draw) {
        keep_sticky_message(wanted);
        return false;
    }
    hide_cursor();
    show_sticky_message(wanted);
    place_cursor();
    return true;
}

void prepare_standing_warning(bool at_once) { update_standing_warning(at_once); }

bool tick_due() {
    if (race.tick_forced) return true;
    // By the wrapping difference, so that a race older than the 24.8 days of
    // the millisecond count, or a clock set back across a restart, still
    // ticks: a clock that reads earlier than the last tick ticks at once.
    int32_t since_last = wrap_sub(race.now_ms, race.last_tick_ms);
    return since_last >= tick_ms || since_last < 0;
}

// The trigger's thread saw an impulse before the loop took it, maybe after
// a pass that read the clock later: the impulse keeps its own time, and
// the header never goes back to it.
static bool impulse_tick_due() {
    if (race.tick_forced) return true;
    return wrap_sub(race.now_ms, race.last_tick_ms) >= tick_ms;
}

void tick() {
    race.tick_forced = 0;
    race.clock_now = race.now_stamp.seconds;
    hide_cursor();
    if (!journal_replaying()) {
        platform::console_set_attribute(frame_attribute);
        char wall_clock[wall_clock_width + 1];
        format_wall_clock(race.clock_now, wall_clock);
        platform::console_goto(29, 1);
        put_text(wall_clock);
        platform::console_goto(58, 1);
        if (race.measuring) {
            print_time(lap_tenths());
        } else {
            put_format("%10.10s", "");
        }
    }
    if (countdowns_followed()) refresh_countdowns();
    if (header_title_stale()) draw_header_title();
    race.last_tick_ms = race.now_ms;
    place_cursor();
    if (!journal_replaying()) beeper_step();
}

// Milliseconds from now_ms to the next change of the lap clock's tenths,
// which also is the only moment a countdown stage can change.
static int32_t ms_to_next_tenth() {
    int32_t elapsed = wrap_sub(race.now_ms, race.race_start_ms);
    int32_t tenths = elapsed / 100;  // toward zero, as lap_tenths
    int32_t next = 0;
    if (elapsed >= 0 || tenths == 0) {
        next = wrap_mul(wrap_add(tenths, 1), 100);
    } else {
        next = wrap_add(wrap_mul(tenths, 100), 1);
    }
    return wrap_sub(next, elapsed);
}

int32_t ms_until_due() {
    if (race.tick_forced) return 0;
    int32_t since_tick = wrap_sub(race.now_ms, race.last_tick_ms);
    if (since_tick < 0) return 0;
    int32_t until_tick = since_tick >= tick_ms ? 0 : tick_ms - since_tick;
    // A terminal that was asked to grow is watched over the passes that
    // follow.
    if (platform::console_mode_pending()) return until_tick;
    // Otherwise the clock fields change: the wall clock at the next second,
    // the race clock at its next tenth.
    int32_t due = 1000 - race.now_stamp.millis;
    if (race.measuring) {
        int32_t tenth = ms_to_next_tenth();
        // The strips and beeps of the start list view, and the countdown
        // the finish view follows with finish_countdown, keep to the race
        // clock's tenths, one wake-up each; the wall clock's new second
        // comes with the tenth after it, as any tenth shows the second it
        // falls in. Elsewhere a new second is shown with the tenth that
        // follows it within a tick, and a tenth due less than a tick before
        // a new second with that second, as a tick every 50 ms would show
        // them.
        bool tenth_wakes = countdowns_followed() || (tenth >= due && tenth - due <= tick_ms) ||
                           (tenth < due && due - tenth >= tick_ms);
        if (tenth_wakes) due = tenth;
    }
    // The beeper's next tick: the end of a tone, or every tick while a beep
    // waits or is queued. Where the countdown is followed a tone ends with
    // the tick of a tenth, for which the loop wakes anyway: a short beep
    // sounds to the next tenth there.
    int32_t beeper = beeper_ms_until_due();
    bool beeper_wakes = beeper >= 0 && !(countdowns_followed() && race.tone_on);
    if (beeper_wakes && beeper < due) due = beeper;
    // Ticks stay at least 50 ms apart.
    return due > until_tick ? due : until_tick;
}

// The key code, or 0 when none is waiting. Never waits.
static int read_key() { return platform::key_waiting() ? platform::key_read() : 0; }

static bool line_time_pending = false;
static TimeStamp line_time;

void give_line_time(const TimeStamp& line) {
    line_time_pending = true;
    line_time = line;
}

void run_pass(const TimeStamp& clock, int key) {
    race.now_stamp = clock;
    race.now_ms = ms_between(race.time_base, race.now_stamp);
    bool impulse = key == key::trigger;
    if (impulse && line_time_pending)
        give_line_tenths(wrap_sub(ms_between(race.time_base, line_time), race.race_start_ms) / 100);
    line_time_pending = false;
    follow_starts(race.now_ms);
    if (impulse ? impulse_tick_due() : tick_due()) tick();
    // Recorded as Tab is, in every view and under every question.
    race.last_key = static_cast<int16_t>(impulse ? key::tab : key);
    if (race.last_key != 0) {
        hide_cursor();
        show_message(race.sticky_message);
        place_cursor();
    }
    dispatch(race.last_key);
    drop_line_time();
    // A view left or a lap stopped shows the race name again at once.
    if (header_title_stale()) {
        hide_cursor();
        draw_header_title();
        place_cursor();
    }
    if (report_keys && race.last_key != 0 && !race.program_ended) {
        hide_cursor();
        show_message_num("Kod klavesy: ", race.last_key, "");
        place_cursor();
    }
    if (!journal_replaying()) platform::console_flush();
}

void set_replaying(bool on) {
    journal_set_replaying(on);
    // Thousands of passes would each draw: the screen is drawn once after.
    hold_drawing(on);
    platform::console_hold_output(on);
}

// The key goes to the disk before its pass runs, after the time of day of
// a timer's line (nullptr for none). False when it could not be journaled.
static bool journal_key(const TimeStamp& clock, int key, const TimeStamp* line) {
    bool journaled = journal_running() && !journal_off() &&
                     (line == nullptr || journal_append(*line, JOURNAL_EVENT_LINE_TIME)) &&
                     journal_append(clock, key);
    // On the line before the key's own report.
    update_standing_warning(false);
    return journaled;
}

static int32_t lock_checked_at = 0;

// A trigger that came or went: the header says so at once, and so does the
// warning, unless a question holds the line.
static void follow_trigger() {
    if (platform::trigger_state() == trigger_status_drawn()) return;
    hide_cursor();
    draw_trigger_status();
    place_cursor();
    update_standing_warning(true);
    platform::console_flush();
}

// A timer's lines that came while nobody watched its device were dropped
// when it was opened: the operator inserts those finishes by hand. Told
// once no question holds the line, until the next key as any message.
static int dropped_lines_untold = 0;

static void tell_dropped_lines() {
    dropped_lines_untold += platform::trigger_take_dropped();
    if (dropped_lines_untold == 0 || race.confirm_mode != CONFIRM_NONE) return;
    char text[sticky_message_size];
    std::snprintf(text, sizeof text,
                  "Pozor ! Radky z cidla pred pripojenim zahozeny: %i, vlozte ty cile Ctrl-Ins !",
                  dropped_lines_untold);
    dropped_lines_untold = 0;
    hide_cursor();
    show_message(text);
    place_cursor();
    platform::console_flush();
}

// More impulses than this wait for the next pass, so keys still get theirs.
static constexpr int impulses_per_pass = 16;

// One pass at its clock reading; the key goes to the journal first. line:
// the time of day of a timer's line on lapo's clock, or nullptr.
static void journaled_pass(const TimeStamp& clock, int key, const TimeStamp* line = nullptr) {
    bool journaled = key != 0 && journal_key(clock, key, line);
    // A warning that a question held back comes as soon as it is answered.
    bool held_back = key != 0 && race.confirm_mode != CONFIRM_NONE && standing_warning() != nullptr;
    if (line != nullptr) give_line_time(*line);
    run_pass(clock, key);
    if (race.program_ended) return;
    if (clock.seconds != lock_checked_at) {
        lock_checked_at = clock.seconds;
        check_race_folder_lock();
    }
    // A key that no journal holds is safe only once lapo.dat holds what it
    // did; the save also starts a new journal after it, when it can.
    bool page_unjournaled = take_unjournaled_page();
    if (((key != 0 && !journaled) || page_unjournaled) && journal_running()) save_snapshot(true);
    if (update_standing_warning(held_back && race.confirm_mode == CONFIRM_NONE))
        platform::console_flush();
}

// The moment on lapo's clock whose time of day the line carries: the one
// nearest to its arrival, so a line just after midnight is not taken for
// the day before. offset_ms: the line's time less its arrival, what the
// timer's clock is ahead of lapo's plus the line's way here.
static TimeStamp line_moment(const platform::TriggerImpulse& impulse, int32_t& offset_ms) {
    constexpr int32_t day_ms = 24 * 60 * 60 * 1000;
    platform::LocalTime local = platform::clock_local(impulse.at.seconds);
    int32_t arrival = ((local.hour * 60 + local.minute) * 60 + local.second) * 1000 + impulse.at.millis;
    int32_t offset = impulse.time_of_day_ms - arrival;
    if (offset >= day_ms / 2) offset -= day_ms;
    if (offset < -day_ms / 2) offset += day_ms;
    offset_ms = offset;
    TimeStamp stamp = time_stamp_of(impulse.at);
    int32_t millis = stamp.millis + offset;
    int32_t seconds = millis / 1000;
    millis %= 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    stamp.seconds = wrap_add(stamp.seconds, seconds);
    stamp.millis = static_cast<int16_t>(millis);
    return stamp;
}

// What the operator learns of a timer's line that was recorded at its own
// time: its time, and how far the timer's clock is from lapo's, a warning
// when farther than the setting allows. A question keeps the line: a
// warning is said once it is answered, the plain offset not at all (the
// next line says it again).
static void tell_line(const platform::TriggerImpulse& impulse, int32_t offset_ms) {
    if (line_finish_outcome() != LINE_FINISH_APPENDED) return;
    int32_t t = impulse.time_of_day_ms / 100;
    char time[48];
    std::snprintf(time, sizeof time, "%i:%02i:%02i.%i", static_cast<int>(t / 36000),
                  static_cast<int>(t / 600 % 60), static_cast<int>(t / 10 % 60),
                  static_cast<int>(t % 10));
    int32_t size = offset_ms < 0 ? -offset_ms : offset_ms;
    char offset[48];
    std::snprintf(offset, sizeof offset, "%c%li.%02li s", offset_ms < 0 ? '-' : '+',
                  static_cast<long>(size / 1000), static_cast<long>(size % 1000 / 10));
    char text[160];
    if (impulse.waited) {
        std::snprintf(text, sizeof text,
                      "Pozor ! Cil z cidla %s cekal na pripojeni, zaznamenan s casem cidla !", time);
    } else if (size > race_settings.trigger_limit_ms) {
        std::snprintf(text, sizeof text, "Pozor ! Cil z cidla %s, hodiny cidla proti lapo %s !", time,
                      offset);
    } else {
        if (race.confirm_mode != CONFIRM_NONE) return;
        std::snprintf(text, sizeof text, "Cil z cidla %s, hodiny cidla proti lapo %s", time, offset);
    }
    hide_cursor();
    show_or_hold_warning(text);
    place_cursor();
}

static void take_impulse(const platform::TriggerImpulse& impulse) {
    TimeStamp arrival = time_stamp_of(impulse.at);
    if (!impulse.timed) {
        journaled_pass(arrival, key::trigger);
        if (impulse.time_unread && line_finish_outcome() == LINE_FINISH_APPENDED) {
            hide_cursor();
            show_or_hold_warning(
                "Pozor ! Cas v radce z cidla nejde precist, cil zaznamenan pri prichodu !");
            place_cursor();
        }
        return;
    }
    int32_t offset_ms = 0;
    TimeStamp line = line_moment(impulse, offset_ms);
    journaled_pass(arrival, key::trigger, &line);
    if (!race.program_ended) tell_line(impulse, offset_ms);
}

void main_loop_pass() {
    follow_console();
    // Each impulse is a pass of its own at its own reading, before the
    // keyboard's pass, whose reading is later.
    platform::TriggerImpulse impulse{};
    for (int taken = 0; taken < impulses_per_pass && !race.program_ended; ++taken) {
        if (!platform::trigger_take(impulse)) break;
        take_impulse(impulse);
    }
    if (race.program_ended) return;
    // After the impulses: taking them also takes the news of a change of
    // the device's state, which would not wake the loop again.
    follow_trigger();
    TimeStamp clock = take_time_stamp();
    journaled_pass(clock, read_key());
    if (race.program_ended) return;
    // After the key, whose answer to a question may free the line: a timer
    // line's warning that the question held back, in place of the answer's
    // report.
    if (show_held_warning()) platform::console_flush();
    tell_dropped_lines();
}

int run_main_loop() {
    while (!race.program_ended) {
        if (platform::input_closed()) {
            keyboard_lost();
            break;
        }
        main_loop_pass();
        if (race.program_ended) break;
        // Sleeps until something on the screen or in the speaker is due, less
        // the time the pass took; a key ends the sleep at once.
        TimeStamp now = take_time_stamp();
        int32_t waited = ms_between(race.now_stamp, now);
        int32_t due = wrap_sub(ms_until_due(), waited);
        platform::wait_for_input(due > longest_sleep_ms ? longest_sleep_ms : due);
    }
    return race.exit_status;
}

void main_loop_reset() {
    lock_checked_at = 0;
    line_time_pending = false;
    dropped_lines_untold = 0;
}
