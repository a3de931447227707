// The main loop.
#include "control/main_loop.hpp"

#include "control/beeper.hpp"
#include "control/countdown.hpp"
#include "control/dispatch.hpp"
#include "control/endings.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "core/time_format.hpp"
#include "core/wrap.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

static constexpr int32_t tick_ms = 50;

bool report_keys = false;

bool tick_due() { return race.now_ms >= wrap_add(race.last_tick_ms, tick_ms); }

void tick() {
    race.clock_now = platform::clock_calendar_seconds();
    hide_cursor();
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
    if (race.view_mode == VIEW_LIST && race.measuring) refresh_countdowns();
    race.last_tick_ms = race.now_ms;
    place_cursor();
    beeper_step();
}

// The key code, or 0 when none is waiting. Never waits.
static int read_key() { return platform::key_waiting() ? platform::key_read() : 0; }

void main_loop_pass() {
    read_clock();
    if (tick_due()) tick();
    race.last_key = static_cast<int16_t>(read_key());
    if (race.last_key != 0) {
        hide_cursor();
        show_message(race.sticky_message);
        place_cursor();
    }
    dispatch(race.last_key);
    if (report_keys && race.last_key != 0 && !race.program_ended) {
        hide_cursor();
        show_message_num("Kod klavesy: ", race.last_key, "");
        place_cursor();
    }
    platform::console_flush();
}

int run_main_loop() {
    while (!race.program_ended) {
        if (platform::input_closed()) {
            keyboard_lost();
            break;
        }
        main_loop_pass();
        if (race.program_ended) break;
        TimeStamp now = take_time_stamp();
        int32_t waited = ms_between(race.now_stamp, now);
        int32_t until_tick =
            wrap_sub(wrap_sub(wrap_add(race.last_tick_ms, tick_ms), race.now_ms), waited);
        platform::wait_for_input(until_tick > tick_ms ? tick_ms : until_tick);
    }
    return race.exit_status;
}
