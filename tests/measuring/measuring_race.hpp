// A race under measurement for the finish view tests: six entrants started
// at 30 s intervals, except number 5 who starts an hour after the others,
// and the finish view on the screen as the operator would have it.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"
#include "support/harness.hpp"

namespace measuring_race {

struct Entrant {
    int number;
    int start_tenths;
    const char* name;
    const char* category;
};

inline constexpr Entrant entrants[] = {
    {7, 0, "Novak Jan", "Muzi"},         {12, 300, "Svoboda Petr", "Muzi"},
    {23, 600, "Dvorak Karel", "Junior"}, {35, 900, "Cerny Pavel", "Veterani"},
    {42, 1200, "Prochazka Eva", "Zeny"}, {5, 36000, "Kucera Tomas", "Junior"},
};
inline constexpr int entrant_count = 6;

// Starts the program on an empty folder and puts the race in the finish view.
inline void start(int16_t view_mode = VIEW_FINISH) {
    harness::reset();
    harness::start();
    int row = 0;
    for (const Entrant& e : entrants) {
        Participant& p = race.participants[e.number];
        p.start_time = e.start_tenths;
        p.list_start_time = e.start_tenths;
        copy_to_field(p.name, name_width, e.name);
        copy_to_field(p.category, category_width, e.category);
        race.view_order[row++] = static_cast<int16_t>(e.number);
    }
    race.participant_count = entrant_count;
    race.measuring = flag_set;
    race.lap_count = 1;
    race.race_start_ms = race.now_ms;
    race.view_mode = view_mode;
    draw_frame();
    draw_column_heads();
    draw_key_line();
    if (view_mode == VIEW_FINISH) draw_finish_page();
    beeper_reset();
}

// Finishes as Tab would have recorded them, without the beeps.
inline void recorded(std::initializer_list<int> tenths) {
    for (int t : tenths) race.finish_log[race.finish_count++].time = t;
    draw_finish_page();
}

// More entrants, numbered from `first`, all started with the race.
inline void add_entrants(int first, int count) {
    if (first < 0 || first + count > participant_slots)
        throw std::out_of_range("start numbers run 0..99");
    for (int k = 0; k < count; ++k) {
        Participant& p = race.participants[first + k];
        p.start_time = 0;
        p.list_start_time = 0;
        copy_to_field(p.name, name_width, ("Jezdec " + std::to_string(first + k)).c_str());
        copy_to_field(p.category, category_width, "Muzi");
        race.view_order[race.participant_count++] = static_cast<int16_t>(first + k);
    }
}

// `count` finishes at one-second steps with the numbers from `first` on,
// committed and valid.
inline void valid_finishes(int first, int count) {
    for (int k = 0; k < count; ++k) {
        FinishEntry& e = race.finish_log[race.finish_count++];
        e.time = 1000 + 10 * k;
        e.number = static_cast<int16_t>(first + k);
    }
    draw_finish_page();
}

// Screen line of finish row i.
inline int line_of(int i) { return i - race.finish_top + 3; }

inline std::string message() {
    std::string text = harness::line(race.screen_rows - 1);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(1, end);
}

}  // namespace measuring_race
