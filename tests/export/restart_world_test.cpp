// A random operator through the real main loop, with the power cut after a
// random key and the program started again in another world: another
// terminal height (or one too small), the help text gone, come or of
// another length, and the start list as it was or with riders added,
// removed or renamed. The race that was on the screen comes back: with the
// list unchanged as it was, with it changed as a clean interrupt and a
// restart in that world give it. lapo-export reads the same race from the
// folder. It lives with the export's tests for load_race, which it links.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "control/key_table.hpp"
#include "control/startup.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
#include "files/snapshot_codec.hpp"
#include "host_folder.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"
#include "support/invariants.hpp"
#include "support/race_operator.hpp"

namespace {

constexpr const char* start_list_name = "lapo.sls";
constexpr const char* help_name = "lapo.txt";

// ---- The world a run meets: terminal, help text, start list.

struct Terminal {
    int columns;
    int lines;
};
// The usual heights often, odd ones and too small ones now and then.
const Terminal terminals[] = {{80, 25}, {80, 43}, {80, 50}, {80, 25}, {80, 43}, {80, 50},
                              {80, 30}, {80, 47}, {80, 60}, {80, 20}, {72, 50}, {100, 40}};
const int help_lengths[] = {-1, 8, 30, 90, 250};  // lines of lapo.txt, -1 for none

struct World {
    Terminal terminal{80, 25};
    int help = -1;
    int64_t growth_after_ms = 0;  // when a terminal asked to grow does so, -1 never
};

std::string describe(const World& world) {
    return std::to_string(world.terminal.columns) + "x" + std::to_string(world.terminal.lines) +
           (world.help < 0 ? ", no help" : ", help of " + std::to_string(world.help) + " lines") +
           ", growth " + std::to_string(world.growth_after_ms) + " ms";
}

std::string help_text(int lines) {
    std::string text = "Napoveda k zavodu\r\n###\r\n";
    for (int i = 1; i <= lines - 2; ++i) text += "Radek napovedy " + std::to_string(i) + "\r\n";
    return text;
}

template <typename T, size_t n>
const T& pick(std::mt19937& random, const T (&from)[n]) {
    return from[random() % n];
}

World first_world(std::mt19937& random) {
    World world;
    world.terminal = pick(random, terminals);
    world.help = pick(random, help_lengths);
    const int64_t growths[] = {0, 150, 150, -1};
    world.growth_after_ms = pick(random, growths);
    return world;
}

// Another height than the terminal has now, and another help text.
World other_world(std::mt19937& random, const World& now) {
    World world = first_world(random);
    while (world.terminal.lines == now.terminal.lines) world.terminal = pick(random, terminals);
    while (world.help == now.help) world.help = pick(random, help_lengths);
    return world;
}

struct Rider {
    int number;
    int gap;  // seconds after the rider before
    std::string name;
    bool women;
};

const char* const surnames[] = {"Novak",  "Svoboda", "Dvorak", "Cerny",   "Prochazka",
                                "Kucera", "Vesely",  "Horak",  "Nemecek", "Pokorny"};
const char* const given_names[] = {"Jan", "Petr", "Eva", "Jana", "Tomas", "Lucie", "Karel"};

std::string rider_name(std::mt19937& random) {
    std::string name = pick(random, surnames);
    return name + " " + pick(random, given_names);
}

std::vector<Rider> make_start_list(std::mt19937& random) {
    std::vector<Rider> riders;
    int count = 24 + static_cast<int>(random() % 17);
    const int gaps[] = {0, 10, 15, 30};
    for (int number = 1; static_cast<int>(riders.size()) < count; ++number) {
        if (random() % 6 == 0) continue;  // a number nobody rides with
        riders.push_back(Rider{number, riders.empty() ? 0 : pick(random, gaps), rider_name(random),
                               random() % 2 == 0});
    }
    return riders;
}

std::string start_list_text(const std::vector<Rider>& riders) {
    std::string text = "<Okruh kolem rybniku>\n";
    for (const Rider& r : riders)
        text += std::to_string(r.number) + " +" + std::to_string(r.gap) + " \"" + r.name + "\" '" +
                (r.women ? "Zeny" : "Muzi") + "'\n";
    return text;
}

enum ListEdit { list_unchanged, riders_added, riders_removed, riders_renamed };
const char* const list_edit_names[] = {"unchanged", "riders added", "riders removed",
                                       "riders renamed"};

void edit_start_list(std::mt19937& random, std::vector<Rider>& riders, ListEdit edit) {
    int times = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < times; ++i) {
        size_t at = random() % riders.size();
        if (edit == riders_added) {
            int number = 0;
            do {
                number = 41 + static_cast<int>(random() % 59);
            } while (std::any_of(riders.begin(), riders.end(),
                                 [&](const Rider& r) { return r.number == number; }));
            riders.insert(riders.begin() + static_cast<long>(at),
                          Rider{number, 10, rider_name(random), random() % 2 == 0});
        } else if (edit == riders_removed) {
            riders.erase(riders.begin() + static_cast<long>(at));
        } else {
            riders[at].name = rider_name(random) + " ml.";
        }
    }
}

// ---- The races compared.

// Differences of two races, named, the first few of them, each as "what
// the race has instead of what it should have".
struct Differences {
    std::string text;
    int count = 0;
    void number(const std::string& name, long long want, long long got) {
        if (want == got) return;
        if (++count <= 8)
            text += name + " " + std::to_string(got) + " instead of " + std::to_string(want) + "; ";
    }
    void field(const std::string& name, const char* want, const char* got, int width) {
        std::string a(want, static_cast<size_t>(field_length(want, width)));
        std::string b(got, static_cast<size_t>(field_length(got, width)));
        if (a != b && ++count <= 8) text += name + " \"" + b + "\" instead of \"" + a + "\"; ";
    }
};

std::string at(const char* table, int i) {
    return std::string(table) + "[" + std::to_string(i) + "]";
}

// The fields lapo.dat holds, one by one.
std::string saved_differences(const RaceState& want, const RaceState& got) {
    Differences d;
    auto n = [&](const std::string& name, long long a, long long b) { d.number(name, a, b); };
    n("created_at", want.created_at, got.created_at);
    n("time_base.seconds", want.time_base.seconds, got.time_base.seconds);
    n("time_base.millis", want.time_base.millis, got.time_base.millis);
    n("race_start_ms", want.race_start_ms, got.race_start_ms);
    n("beep_level", want.beep_level, got.beep_level);
    n("row_style", want.row_style, got.row_style);
    n("finish_count", want.finish_count, got.finish_count);
    for (int i = 0; i < finish_log_capacity; ++i) {
        n(at("finish_log", i) + ".time", want.finish_log[i].time, got.finish_log[i].time);
        n(at("finish_log", i) + ".number", want.finish_log[i].number, got.finish_log[i].number);
        n(at("finish_log", i) + ".duplicate", want.finish_log[i].duplicate,
          got.finish_log[i].duplicate);
    }
    n("finish_cursor", want.finish_cursor, got.finish_cursor);
    n("finish_top", want.finish_top, got.finish_top);
    n("at_units_digit", want.at_units_digit, got.at_units_digit);
    n("editing_entry", want.editing_entry, got.editing_entry);
    n("measuring", want.measuring, got.measuring);
    n("lap_count", want.lap_count, got.lap_count);
    n("shown_lap", want.shown_lap, got.shown_lap);
    n("view_mode", want.view_mode, got.view_mode);
    n("show_finish_times", want.show_finish_times, got.show_finish_times);
    n("participant_count", want.participant_count, got.participant_count);
    for (int r = 0; r < participant_slots; ++r) {
        const Participant& a = want.participants[r];
        const Participant& b = got.participants[r];
        const std::string p = at("rider", r);
        n(p + ".start_time", a.start_time, b.start_time);
        n(p + ".list_start_time", a.list_start_time, b.list_start_time);
        n(p + ".finish_time", a.finish_time, b.finish_time);
        d.field(p + ".name", a.name, b.name, name_width);
        d.field(p + ".category", a.category, b.category, category_width);
        for (int lap = 0; lap <= lap_limit; ++lap) {
            n(p + at(".lap_time", lap), a.lap_time[lap], b.lap_time[lap]);
            n(p + at(".place", lap), a.place[lap], b.place[lap]);
            n(p + at(".category_place", lap), a.category_place[lap], b.category_place[lap]);
        }
    }
    for (int k = 0; k < participant_slots; ++k) {
        n(at("view_order", k), want.view_order[k], got.view_order[k]);
        n(at("list_order", k), want.list_order[k], got.list_order[k]);
        n(at("start_order", k), want.start_order[k], got.start_order[k]);
    }
    n("gmethod_on", want.gmethod_on, got.gmethod_on);
    n("list_cursor", want.list_cursor, got.list_cursor);
    n("list_top", want.list_top, got.list_top);
    d.field("race_name", want.race_name, got.race_name, race_name_width);
    if (d.count > 8) d.text += "and " + std::to_string(d.count - 8) + " more";
    return d.text;
}

// got against want on every field lapo.dat holds, but the first rows of the
// views where rows_may_differ: the first screen scrolls them for its page.
std::string saved_mismatch(const RaceState& want, const RaceState& got, bool rows_may_differ) {
    static RaceState expected;
    expected = want;
    if (rows_may_differ) {
        expected.list_top = got.list_top;
        expected.finish_top = got.finish_top;
    }
    if (harness::snapshot_image(expected) == harness::snapshot_image(got)) return "";
    std::string named = saved_differences(expected, got);
    return named.empty() ? "the images differ" : named;
}

// The race on the screen beside lapo.dat: the question or edit open, and
// what it goes back to.
std::string screen_mismatch(const RaceState& want, const RaceState& got) {
    Differences d;
    d.number("confirm_mode", want.confirm_mode, got.confirm_mode);
    d.number("measured_once", want.measured_once != 0, got.measured_once != 0);
    if (want.confirm_mode == CONFIRM_EDITING)
        d.number("edit_saved_time", want.edit_saved_time, got.edit_saved_time);
    if (want.view_mode == VIEW_HELP)
        d.number("view_before_help", want.view_before_help, got.view_before_help);
    d.field("sticky_message", want.sticky_message, got.sticky_message, sticky_message_size);
    return d.text;
}

// The cursor row of the view on screen lies on the page shown (a too small
// terminal shows none: the page is drawn once it has grown).
std::string cursor_off_page(const RaceState& s) {
    if (s.screen_too_small) return "";
    int last_row = s.screen_rows - 5;
    if (s.view_mode == VIEW_LIST &&
        (s.list_cursor < s.list_top || s.list_cursor > s.list_top + last_row))
        return "list cursor is off the page; ";
    if (s.view_mode == VIEW_FINISH &&
        (s.finish_cursor < s.finish_top || s.finish_cursor > s.finish_top + last_row))
        return "finish cursor is off the page; ";
    return "";
}

// The race a start without a help text shows: the help view gives way to the
// view it was opened from.
void without_help(RaceState& state) {
    if (state.view_mode == VIEW_HELP) state.view_mode = state.view_before_help;
}

// ---- The run.

void start_in(const World& world, const memory_platform::FolderImage& folder, int64_t clock_ms) {
    harness::reset();
    memory_platform::set_terminal_size(world.terminal.columns, world.terminal.lines);
    memory_platform::answer_growth_after(world.growth_after_ms);
    for (const auto& [name, bytes] : folder) memory_platform::put_file(name, bytes);
    memory_platform::set_clock_ms(clock_ms);
    harness::start();
}

// Keys with weights: every view and question is reached, and left again.
const WeightedKey key_mix[] = {
    {key::tab, 10},
    {'0', 3},
    {'1', 5},
    {'2', 3},
    {'3', 2},
    {key::enter, 3},
    {key::backspace, 1},
    {key::space, 1},
    {key::del, 2},
    {key::ctrl_v, 1},
    {key::up, 3},
    {key::down, 4},
    {key::left, 1},
    {key::right, 1},
    {key::page_up, 3},
    {key::page_down, 3},
    {key::home, 1},
    {key::end, 2},
    {key::ins, 3},
    {key::f1, 2},
    {key::esc, 3},
    {key::f2, 4},
    {key::f3, 1},
    {key::f4, 1},
    {key::f5, 1},
    {key::f6, 1},
    {key::f7, 1},
    {key::f8, 1},
    {key::f9, 3},
    {'A', 3},
    {'N', 2},
    {'U', 1},
    {'P', 1},
    {'O', 4},
    {'I', 1},
    {key::f10, 1},
    {key::ctrl_f10, 1},
    {key::ctrl_del, 2},
    {key::ctrl_ins, 2},
    {key::ctrl_page_up, 2},
    {key::ctrl_page_down, 2},
    {key::ctrl_g, 1},
    {key::ctrl_n, 1},
};

std::string key_name(int code) {
    switch (code) {
    case key::tab: return "Tab";
    case key::enter: return "Enter";
    case key::backspace: return "Bksp";
    case key::space: return "Space";
    case key::del: return "Del";
    case key::ctrl_v: return "Ctrl-V";
    case key::up: return "Up";
    case key::down: return "Down";
    case key::left: return "Left";
    case key::right: return "Right";
    case key::page_up: return "PgUp";
    case key::page_down: return "PgDn";
    case key::home: return "Home";
    case key::end: return "End";
    case key::ins: return "Ins";
    case key::esc: return "Esc";
    case key::f10: return "F10";
    case key::ctrl_f10: return "Ctrl-F10";
    case key::ctrl_del: return "Ctrl-Del";
    case key::ctrl_ins: return "Ctrl-Ins";
    case key::ctrl_page_up: return "Ctrl-PgUp";
    case key::ctrl_page_down: return "Ctrl-PgDn";
    case key::ctrl_g: return "Ctrl-G";
    case key::ctrl_n: return "Ctrl-N";
    default: break;
    }
    if (code >= key::f1 && code <= key::f9) return "F" + std::to_string(code - key::f1 + 1);
    return std::string(1, static_cast<char>(code));
}

// The states (view, question) the operator can reach: the race questions
// in both race views (the end one only in the list, as F10 is), the finish
// questions and the time edit in the finish view, the help view alone.
int state_of(const RaceState& state) { return state.view_mode * 8 + state.confirm_mode; }
std::string state_name(int state) {
    const char* const views[] = {"?", "list", "finish", "help"};
    const char* const questions[] = {"none",    "delete", "insert", "ask edit",
                                     "editing", "stop",   "end",    "interrupt"};
    return std::string(views[state / 8 % 4]) + "/" + questions[state % 8];
}
const int reachable_states[] = {
    VIEW_LIST * 8 + CONFIRM_NONE,        VIEW_LIST * 8 + CONFIRM_STOP,
    VIEW_LIST * 8 + CONFIRM_END,         VIEW_LIST * 8 + CONFIRM_INTERRUPT,
    VIEW_FINISH * 8 + CONFIRM_NONE,      VIEW_FINISH * 8 + CONFIRM_DELETE,
    VIEW_FINISH * 8 + CONFIRM_INSERT,    VIEW_FINISH * 8 + CONFIRM_ASK_EDIT,
    VIEW_FINISH * 8 + CONFIRM_EDITING,   VIEW_FINISH * 8 + CONFIRM_STOP,
    VIEW_FINISH * 8 + CONFIRM_INTERRUPT, VIEW_HELP * 8 + CONFIRM_NONE,
};

struct Tally {
    std::map<int, int> at_keys;
    std::map<int, int> at_kills;
    std::set<std::string> worlds;  // terminal, help text and list edit of each restart
    int kills = 0;
    int kills_by_edit[4] = {};
    int help_at_restart = 0;
    int too_small_at_restart = 0;
    int replayed_keys = 0;
    int stops = 0;
    int faults = 0;
};

RaceState live;
RaceState restored;
RaceState exported;
RaceState reference;

// The power cut now and the start in the next world, with the start list
// given, and the three checks: lapo's race against the live one (or, with
// the list changed, against a clean interrupt and restart), and
// lapo-export's against lapo's. Returns what went wrong, "" for nothing.
std::string kill_and_restart(const World& next, const std::string& start_list, bool list_changed,
                             int64_t down_ms, const HostFolder& host, Tally& tally) {
    live = race;
    memory_platform::lose_power();
    memory_platform::FolderImage folder = memory_platform::folder_as_seen();
    const int64_t clock_ms = memory_platform::clock_ms() + down_ms;
    list_changed = list_changed && folder[start_list_name] != start_list;
    folder[start_list_name] = start_list;
    folder.erase(help_name);
    if (next.help >= 0) folder[help_name] = help_text(next.help);
    ++tally.kills;
    tally.help_at_restart += next.help >= 0 ? 1 : 0;
    tally.too_small_at_restart += next.terminal.lines < 25 || next.terminal.columns < 80 ? 1 : 0;
    std::string faults;

    // lapo-export over the folder as the restart meets it.
    LoadedRace loaded = host.load(folder);
    if (!loaded.ok) faults += "lapo-export reads no race: " + loaded.error + "; ";
    exported = race;

    // What a clean interrupt and a restart in the next world give.
    if (next.help < 0) without_help(live);
    if (list_changed) {
        memory_platform::FolderImage clean = folder;
        clean.erase(journal_name);
        clean[working_snapshot_name] = harness::snapshot_image(live);
        start_in(next, clean, clock_ms);
        reference = race;
    }

    start_in(next, folder, clock_ms);
    restored = race;
    tally.replayed_keys += startup_journal().replayed_keys;
    if (race.restore_result != RESTORE_OK && startup_journal().journal != JOURNAL_NEW_RACE)
        faults += "no race restored: " + harness::message() + "; ";
    std::string saved = list_changed ? saved_mismatch(reference, restored, false)
                                     : saved_mismatch(live, restored, true);
    if (!saved.empty())
        faults += list_changed ? "restored race against a clean restart: " : "restored race: ";
    faults += saved;
    std::string screen = screen_mismatch(live, restored);
    if (!screen.empty()) faults += "restored screen: " + screen;
    std::string off_page = cursor_off_page(restored);
    if (!off_page.empty()) faults += "after the restart the " + off_page;
    std::string broken = broken_invariant();
    if (!broken.empty()) faults += "after the restart: " + broken + "; ";

    if (loaded.ok) {
        // lapo's restored race, as a start without a help text shows it.
        reference = restored;
        without_help(reference);
        std::string exported_saved = saved_mismatch(reference, exported, true);
        if (!exported_saved.empty()) faults += "lapo-export: " + exported_saved;
        std::string exported_screen = screen_mismatch(reference, exported);
        if (!exported_screen.empty()) faults += "lapo-export screen: " + exported_screen;
    }
    return faults;
}

// A start list, a help text and a terminal, then random keys, resizes and
// clock steps, with kills at random keys and each restart in another world.
TEST(RestartWorld, KilledAtAnyKeyTheNextStartGivesBackTheRaceOnTheScreen) {
    const auto began = std::chrono::steady_clock::now();
    HostFolder host;
    ASSERT_TRUE(host.ready());
    Tally tally;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        World world = first_world(random);
        std::vector<Rider> riders = make_start_list(random);
        memory_platform::FolderImage folder{{start_list_name, start_list_text(riders)}};
        if (world.help >= 0) folder[help_name] = help_text(world.help);
        start_in(world, folder, memory_platform::clock_ms());
        std::string keys;
        for (int step = 1; step <= 240; ++step) {
            if (random() % 14 == 0) {
                world.terminal = pick(random, terminals);
                memory_platform::set_terminal_size(world.terminal.columns, world.terminal.lines);
                keys += "[" + std::to_string(world.terminal.columns) + "x" +
                        std::to_string(world.terminal.lines) + "] ";
            }
            harness::advance(static_cast<int>(random() % 1500), 250);
            int code = pick_key(key_mix, random);
            // The program is not to end: the quick exit and a yes to the end
            // or the interrupt are left out.
            if (key_ends_program(code)) continue;
            // No more finishes than riders out on the course.
            if (code == key::tab && race.measuring && riders_started() <= race.finish_count)
                continue;
            keys += key_name(code) + " ";
            harness::press(code);
            ++tally.at_keys[state_of(race)];
            if (step % 80 == 0) {
                std::vector<int> given;
                keys += "[tidy] ";
                tally.stops += tidy_up_and_stop(given) && !race.measuring ? 1 : 0;
            }
            ASSERT_FALSE(race.program_ended) << "seed " << seed << ", keys: " << keys;
            // Kills come more often in a state that has had few.
            unsigned odds = tally.at_kills[state_of(race)] < 3 ? 3 : 30;
            if (random() % odds != 0) continue;
            // Now and then killed again before a key, over the journal that
            // start began.
            for (bool again = true; again; again = random() % 6 == 0) {
                // A terminal asked to grow may have grown meanwhile.
                world.terminal = {memory_platform::terminal_columns(),
                                  memory_platform::terminal_lines()};
                ++tally.at_kills[state_of(race)];
                keys += "[kill in " + state_name(state_of(race)) + "] ";
                const World next = other_world(random, world);
                const auto edit = static_cast<ListEdit>(random() % 4);
                if (edit != list_unchanged) edit_start_list(random, riders, edit);
                const auto down_ms = static_cast<int64_t>(random() % 30000);
                ++tally.kills_by_edit[edit];
                tally.worlds.insert(describe(next) + ", list " + list_edit_names[edit]);
                std::string fault = kill_and_restart(next, start_list_text(riders),
                                                     edit != list_unchanged, down_ms, host, tally);
                if (!fault.empty()) {
                    ++tally.faults;
                    ADD_FAILURE() << "seed " << seed << ", world " << describe(world) << " -> "
                                  << describe(next) << ", list " << list_edit_names[edit] << ": "
                                  << fault << "\nkeys: " << keys;
                }
                world = next;
                keys += "[restart] ";
            }
        }
    }
    for (int state : reachable_states) {
        EXPECT_GT(tally.at_keys[state], 0) << "no key in " << state_name(state);
        EXPECT_GT(tally.at_kills[state], 0) << "no kill in " << state_name(state);
    }
    for (const auto& [state, count] : tally.at_keys) {
        bool known = std::find(std::begin(reachable_states), std::end(reachable_states), state) !=
                     std::end(reachable_states);
        EXPECT_TRUE(known) << "a state not counted as reachable: " << state_name(state);
    }
    EXPECT_GT(tally.stops, 20);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "restart world: %d kills (list unchanged %d, added %d, removed %d, renamed %d) "
        "in %zu worlds, %d with a help text, %d in a too small terminal, %d keys "
        "replayed, %d stops, %d failed, %.1f s\n",
        tally.kills, tally.kills_by_edit[0], tally.kills_by_edit[1], tally.kills_by_edit[2],
        tally.kills_by_edit[3], tally.worlds.size(), tally.help_at_restart,
        tally.too_small_at_restart, tally.replayed_keys, tally.stops, tally.faults, seconds);
    for (const auto& [state, count] : tally.at_kills)
        std::printf("  %-18s %5d keys %4d kills\n", state_name(state).c_str(), tally.at_keys[state],
                    count);
}

// Hand-picked kills where the page the restart meets would mislead a replay:
// a rider filed from the list by Ins after PgDn on a page of 50 lines (on
// 25 lines PgDn stops 20 rows down, at another rider), the tall page asked
// for with O and given late, the help paged on 43 lines and a time edit
// left open for a terminal too small to show the race.
TEST(RestartWorld, KeysOfATallPageActTheSameAfterARestartOnAnotherOne) {
    HostFolder host;
    ASSERT_TRUE(host.ready());
    std::mt19937 random(7);
    const std::string start_list = start_list_text(make_start_list(random));
    struct Case {
        const char* what;
        World before;
        std::vector<int> keys;  // 0: the clock goes on without a key
        World after;
        bool last_rider_filed;  // the first finish, by Ins on the list's last row
        int16_t confirm_mode;
    };
    const Case cases[] = {
        {"Ins at 50 lines, restart at 25 without help",
         {{80, 50}, 30, 0},
         {key::f9, key::tab, key::tab, key::tab, key::f2, key::page_down, key::ins},
         {{80, 25}, -1, 0},
         true,
         CONFIRM_NONE},
        {"O answered late, Ins at 50 lines, F1, restart at 30 with another help text",
         {{80, 25}, 8, 150},
         {key::f9, key::tab, key::f2, 'O', 0, key::page_down, key::ins, key::f1},
         {{80, 30}, 90, 0},
         true,
         CONFIRM_NONE},
        {"help paged at 43 lines, a time edit open, restart in 80x20",
         {{80, 43}, 250, 0},
         {key::f1, key::page_down, key::esc, key::f9, key::tab, key::ctrl_page_up, 'A', key::up},
         {{80, 20}, 30, 0},
         false,
         CONFIRM_EDITING},
    };
    for (const Case& c : cases) {
        memory_platform::FolderImage folder{{start_list_name, start_list},
                                            {help_name, help_text(c.before.help)}};
        start_in(c.before, folder, memory_platform::clock_ms());
        for (int code : c.keys) {
            harness::advance(400, 100);
            if (code != 0) harness::press(code);
        }
        Tally tally;
        EXPECT_EQ(kill_and_restart(c.after, start_list, false, 5000, host, tally), "") << c.what;
        if (c.last_rider_filed) {
            EXPECT_EQ(restored.finish_log[0].number,
                      restored.view_order[restored.participant_count - 1])
                << c.what;
        }
        EXPECT_EQ(restored.confirm_mode, c.confirm_mode) << c.what;
    }
}

}  // namespace
