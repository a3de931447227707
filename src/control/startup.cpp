// Start-up.
#include "control/startup.hpp"

#include <cstdio>

#include "control/countdown.hpp"
#include "control/fatal_error.hpp"
#include "control/key_table.hpp"
#include "control/main_loop.hpp"
#include "control/program_state.hpp"
#include "control/race_folder.hpp"
#include "control/screen_redraw.hpp"
#include "core/beep_queue.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/journal_codec.hpp"
#include "files/race_settings.hpp"
#include "files/snapshot.hpp"
#include "measuring/finish_view.hpp"
#include "platform/platform.hpp"
#include "results/gmethod.hpp"
#include "screen/frame.hpp"
#include "screen/help_view.hpp"
#include "screen/list_view.hpp"
#include "startlist/start_list.hpp"

static void create_new_race() {
    race.created_at = platform::clock_calendar_seconds();
    race.time_base = take_time_stamp();
    race.beep_level = 3;
    race.row_style = 0;
    clear_finish_log();
    clear_participants(true);
    race.measuring = 0;
    race.lap_count = 0;
    race.shown_lap = 0;
    race.view_mode = VIEW_LIST;
}

// lapo.cfg's category_pursuit for this run's keys. A race restored without
// its journal's race block (an archive, a journal kept aside) does not know
// by which kind its G-method went on: it goes by lapo.cfg from now on. A
// journal that holds its race puts back its own, and its keys' setting.
static uint8_t category_pursuit_of_this_run() {
    return race_settings.category_pursuit ? flag_set : 0;
}

static void take_category_pursuit(bool earlier_journal) {
    race.category_pursuit = earlier_journal ? 0 : category_pursuit_of_this_run();
    race.gmethod_by_category = race.gmethod_on ? race.category_pursuit : 0;
}

// lapo.cfg's finish_countdown for this run's passes. The journal's race
// block holds the setting its passes saw, so that the start list's cursor
// follows the starts in the replay as it did; a run whose setting is new
// to the race follows the starts from its first pass on.
static void take_finish_countdown(bool journal_followed) {
    bool on = race_settings.finish_countdown;
    if (!on) {
        race.finish_countdown = 0;
        race.starts_followed = 0;
        return;
    }
    if (!journal_followed || !race.finish_countdown) race.starts_followed = follow_from_now;
    race.finish_countdown = flag_set;
}

// The doubt of a short ride works on the keys as the run that pressed them
// had it: none in a journal of an earlier version, the race block's in a
// journal that holds its race, and this run's lapo.cfg from now on. The
// doubt itself is never stored: it follows from the rides.
static void take_settings_of_this_run(bool journal_followed) {
    race.category_pursuit = category_pursuit_of_this_run();
    race.implausible_ride = static_cast<uint8_t>(race_settings.implausible_ride);
    take_finish_countdown(journal_followed);
}

struct Replay {
    int32_t keys = 0;
    bool torn = false;
    bool stopped = false;
};

// Every journaled key runs through the pass it ran through before, at its
// own clock reading, and every change of the page comes where it came.
static Replay replay_journal() {
    Replay replay;
    if (journal_replay_open()) {
        set_replaying(true);
        JournalRecord record;
        bool have = journal_replay_next(record);
        while (have && !race.program_ended) {
            if (journal_event_kind(record.key) == JOURNAL_EVENT_LINE_TIME) {
                // The time of the impulse that follows.
                give_line_time(record.clock);
                have = journal_replay_next(record);
                continue;
            }
            if (journal_is_event(record.key)) {
                // An answer to an O is taken with the O's pass.
                follow_journaled_console(record.key, record.clock);
                have = journal_replay_next(record);
                continue;
            }
            JournalRecord next;
            bool more = journal_replay_next(next);
            answer_switch(0);
            if (more && journal_event_answers_switch(next.key)) {
                answer_switch(next.key);
                more = journal_replay_next(next);
            }
            // The replay stops before a key that ended the program when it
            // was pressed: the operator is asked again rather than the race
            // ended unseen. A record journaled after an ending key proves
            // that the program went on: an interrupt whose save failed. No
            // save gets through during the replay, so it fails again, and
            // the race goes on as it did.
            if (key_ends_program(record.key) && !(more && key_confirms_interrupt(record.key))) {
                replay.stopped = true;
                break;
            }
            run_pass(record.clock, record.key);
            ++replay.keys;
            record = next;
            have = more;
        }
        answer_switch(0);
        set_replaying(false);
    }
    // Keys the system failed to read may still be in the journal.
    if (journal_read_failed())
        fatal_file_error(journal_name, "nejde precist", platform::file_error_text());
    replay.torn = journal_tail_torn();
    journal_replay_close();
    beeper_reset();
    return replay;
}

// The start list read at every start over the race restored: names,
// categories and start times from the file, the results kept. A faulty
// list ends the start before anything is written.
static void merge_start_list() {
    uint64_t hash = 0;
    race.start_list_merged = start_list_file_hash(hash) ? flag_set : 0;
    race.start_list_hash = hash;
    InputError error;
    if (load_start_list(error) == START_LIST_FAULTY) fatal_input_error(error);
    if (!race.no_start_list && race.gmethod_on) {
        apply_gmethod();
        race.list_cursor = 0;
        race.list_top = 0;
    }
}

// Saved in the help view, and the help text has gone since.
static void leave_missing_help() {
    if (race.view_mode == VIEW_HELP && race.help_line_count < 0)
        race.view_mode = race.view_before_help;
}

// A list merged already is not merged again: the race stays as it was on
// the screen, its order and cursor too.
static bool start_list_changed() {
    uint64_t hash = 0;
    bool there = start_list_file_hash(hash);
    return !race.start_list_merged || !there || hash != race.start_list_hash;
}

// A journal that holds its race replays over it, with the page and the help
// text's length that run had, whatever this run's terminal and help file
// are: the race comes back as it was on the screen. A start list edited
// since, the help text and the terminal of this run follow, as after an
// interrupt and a restart.
static Replay replay_over_journaled_race(bool read_start_list) {
    int16_t help_lines = race.help_line_count;
    int16_t help_truncated = race.help_truncated;
    journal_restore_race();
    Replay replay = replay_journal();
    // The starts since the last key went by the setting the race had, also
    // those while the program was down: the cursor stands where the
    // program would have taken it had it gone on.
    follow_starts(ms_between(race.time_base, take_time_stamp()));
    // The keys from now on are this run's.
    take_settings_of_this_run(true);
    race.help_line_count = help_lines;
    race.help_truncated = help_truncated;
    if (read_start_list && start_list_changed()) merge_start_list();
    take_console_page();
    leave_missing_help();
    return replay;
}

static StartupJournal journal_at_start;

const StartupJournal& startup_journal() { return journal_at_start; }

void startup_reset() { journal_at_start = StartupJournal{}; }

static void show_replay_message(const Replay& replay) {
    char text[96];
    std::snprintf(text, sizeof text, "Program uspesne obnoven ! Prehrano klaves: %ld%s",
                  static_cast<long>(replay.keys), replay.torn ? " (poskozeny konec zaznamu)" : "");
    show_message(text);
}

// A journal that was not replayed holds keys the race in memory lacks: the
// operator must know where they are.
static void show_kept_journal_message(const char* kept) {
    char text[96];
    if (race.restore_result >= RESTORE_OK) {
        std::snprintf(text, sizeof text,
                      "Program uspesne obnoven ! Zaznam klaves neprehran, je v %s !", kept);
    } else if (race.restore_result == RESTORE_NOTHING) {
        std::snprintf(text, sizeof text, "Novy zavod ! Zaznam klaves neprehran, je v %s !", kept);
    } else {
        std::snprintf(text, sizeof text, "Obnoveni nelze provest ! Uschovano: %s a zaznam klaves %s",
                      kept_bad_snapshot_name(), kept);
    }
    show_message(text);
}

static void show_startup_message() {
    switch (race.restore_result) {
    case RESTORE_TOO_SHORT:
        show_message("Obnoveni programu nelze provest ! Je ulozeno malo dat.");
        return;
    case RESTORE_TOO_LONG:
        show_message("Obnoveni programu nelze provest ! Je ulozeno vice dat.");
        return;
    case RESTORE_BAD_HEADER:
        show_message("Obnoveni programu nelze provest ! Nesouhlasi hlavicka ulozenych dat.");
        return;
    case RESTORE_CANNOT_OPEN:
        show_message("Obnoveni programu nelze provest ! Soubor s daty nejde otevrit.");
        return;
    case RESTORE_DAMAGED:
        show_message("Obnoveni programu nelze provest ! Ulozena data jsou poskozena.");
        return;
    default: break;
    }
    if (race.restore_result >= RESTORE_OK) {
        show_message("Program uspesne obnoven !");
    } else if (race.no_start_list) {
        show_message("Pozor ! Nebyl nalezen startlist !");
    } else {
        show_message_num("Novy zavod ! Celkovy pocet ucastniku: ", race.participant_count, "");
    }
}

// Without a terminal nobody sees the race or can end it: say so and stop
// before the folder is touched (no lock, no journal, no lapo.dat).
static void require_terminal() {
    int missing = platform::console_missing();
    if (missing == 0) return;
    if (missing == (platform::console_no_input | platform::console_no_output)) {
        platform::error_write(
            "lapo: standardni vstup ani vystup neni terminal, lapo je treba spustit v terminalu.\n");
    } else if (missing == platform::console_no_input) {
        platform::error_write(
            "lapo: standardni vstup neni terminal, lapo je treba spustit v terminalu.\n");
    } else {
        platform::error_write(
            "lapo: standardni vystup neni terminal, lapo je treba spustit v terminalu.\n");
    }
    platform::process_exit(2);
}

// A trigger the operator set up but that is not watched would lose every
// finish it should record: a setting that cannot be read stops the start.
static void require_settings() {
    SettingsError error;
    if (!read_race_settings(race_settings, error)) {
        platform::error_write(error.text);
        platform::process_exit(2);
    }
    if (race_settings.trigger_on) platform::trigger_use_setting(race_settings.trigger);
}

// A snapshot named on the command line that is not there is most often a
// typo: an empty race in its place would look like the race lost, and its
// first save would move the folder's own lapo.dat aside. A file that is
// there but cannot be read still starts, and the message line says why.
static void require_named_snapshot(const char* name) {
    if (platform::name_exists(name)) return;
    char text[200];
    std::snprintf(text, sizeof text,
                  "lapo: soubor %.100s neexistuje, zavod nebyl spusten.\n"
                  "Ulozene zavody v teto slozce: ls lapo*.dat\n",
                  name);
    platform::plain_write(text);
    platform::process_exit(2);
}

void start_program(int argc, char** argv) {
    require_terminal();
    require_settings();
    if (argc > 1) require_named_snapshot(argv[1]);
    StartupPlan plan;
    if (argc > 1) plan = StartupPlan{argv[1], false, false};
    start_race(plan);
}

void start_race(const StartupPlan& plan) {
    install_key_line();
    // Two copies in one folder would overwrite each other's lapo.dat.
    take_race_folder();
    // The first screen already says whether the device is there.
    platform::trigger_start();
    race.restore_result = load_snapshot(plan.snapshot);
    // A race that could not be read is not a race that is not there: a new
    // one's first save would write over it.
    if (race.restore_result == RESTORE_READ_FAILED)
        fatal_file_error(working_snapshot_name, "nejde precist", platform::file_error_text());
    // lapo.jrn continues lapo.dat: a run from an archive leaves it alone.
    int32_t journal_created_at = 0;
    TimeStamp journal_time_base;
    if (plan.use_journal && race_folder_locked() && !journal_settle_cut_save(race.restore_result))
        fatal_file_error(temporary_journal_name, "nejde precist", platform::file_error_text());
    int16_t journal = !plan.use_journal ? JOURNAL_NONE
                                        : journal_examine(race.restore_result, journal_created_at,
                                                          journal_time_base);
    if (journal == JOURNAL_READ_FAILED)
        fatal_file_error(journal_name, "nejde precist", platform::file_error_text());
    if (race.restore_result < RESTORE_OK) create_new_race();
    if (journal == JOURNAL_NEW_RACE) {
        // The race the journal's keys were pressed in, to the millisecond.
        race.created_at = journal_created_at;
        race.time_base = journal_time_base;
    }
    bool replays = plan.use_journal && (journal == JOURNAL_REPLAY || journal == JOURNAL_NEW_RACE);
    // A journal of an earlier version comes from a run that knew one G-method.
    bool earlier_journal = replays && !journal_holds_race();
    take_category_pursuit(earlier_journal);
    race.implausible_ride =
        earlier_journal ? 0 : static_cast<uint8_t>(race_settings.implausible_ride);
    // A journal of an earlier version was written with no countdown beside
    // the finishes; a journal that holds its race puts its own setting back.
    if (earlier_journal) {
        race.finish_countdown = 0;
        race.starts_followed = 0;
    } else {
        take_finish_countdown(false);
    }
    // Over a journal that holds its race this reading only checks the list:
    // it is merged once the keys are replayed.
    if (plan.read_start_list) merge_start_list();
    // Only now: a faulty start list ends the run before the operator could
    // read why the saved race was not restored, and the next start retries.
    // A race that cannot be saved is never run.
    if (!keep_unrestored_working_file())
        fatal_file_error(working_snapshot_name, "nejde odlozit stranou jako lapoNNN.bad",
                         platform::file_error_text());
    load_help_file();
    leave_missing_help();
    take_console_page();
    race.last_tick_ms = 0;
    race.tick_forced = flag_set;
    race.measured_once = race.measuring;
    beeper_reset();
    race.confirm_mode = CONFIRM_NONE;
    race.typed_time[0] = 0;
    race.sticky_message[0] = 0;
    Replay replay;
    if (!plan.use_journal) {
        journal_after_first_save();
    } else if (replays && journal_holds_race()) {
        replay = replay_over_journaled_race(plan.read_start_list);
    } else if (replays) {
        // A journal of an earlier version: over lapo.dat and the list read.
        replay = replay_journal();
        take_settings_of_this_run(false);
    } else if (journal == JOURNAL_FOREIGN && !journal_keep_foreign()) {
        // The new journal would take its name.
        fatal_file_error(journal_name, "nejde odlozit stranou jako lapoNNN.jrn.bad",
                         platform::file_error_text());
    }
    // A first digit of the start list view that waited when the program went
    // down is not on the screen any more: the number is typed again whole.
    race.list_digit = -1;
    journal_at_start = StartupJournal{journal, replay.keys, replay.torn};
    if (replay.keys > 0 || replay.torn) {
        race.last_tick_ms = 0;
        race.tick_forced = flag_set;
    }
    redraw_screen();
    // After the first screen, which brings the views' first rows to their
    // cursors: the journal begins with the race its keys will act on.
    if (plan.use_journal) journal_begin_fresh();
    if (replay.keys > 0 || replay.torn) {
        show_replay_message(replay);
    } else if (journal == JOURNAL_FOREIGN) {
        show_kept_journal_message(kept_bad_journal_name());
    } else {
        show_startup_message();
    }
    // A race restored from an archive is on the screen for all to see; what
    // the operator must know at once is that its keys are not journaled
    // before the first save. Every other start says first how it started.
    prepare_standing_warning(!plan.use_journal && race.restore_result >= RESTORE_OK);
    place_cursor();
    platform::console_flush();
}

int lapo_main(int argc, char** argv) {
    reset_program_state();
    start_program(argc, argv);
    return run_main_loop();
}
