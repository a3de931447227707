// Start-up.
#include "control/startup.hpp"

#include <cstdio>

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

struct Replay {
    int32_t keys = 0;
    bool torn = false;
    bool stopped = false;
};

// Every journaled key runs through the pass it ran through before, at its
// own clock reading.
static Replay replay_journal() {
    Replay replay;
    if (journal_replay_open()) {
        set_replaying(true);
        JournalRecord record;
        bool have = journal_replay_next(record);
        while (have && !race.program_ended) {
            JournalRecord next;
            bool more = journal_replay_next(next);
            // The replay stops before a key that ended the program when it
            // was pressed: the operator is asked again rather than the race
            // ended unseen. A key journaled after an ending key proves that
            // the program went on: an interrupt whose save failed. No save
            // gets through during the replay, so it fails again, and the race
            // goes on as it did.
            if (key_ends_program(record.key) && !(more && key_confirms_interrupt(record.key))) {
                replay.stopped = true;
                break;
            }
            run_pass(record.clock, record.key);
            ++replay.keys;
            record = next;
            have = more;
        }
        set_replaying(false);
    }
    // Keys the system failed to read may still be in the journal.
    if (journal_read_failed())
        fatal_file_error(journal_name, "nejde precist", platform::file_error_text());
    replay.torn = journal_tail_torn();
    journal_replay_finish(replay.keys, replay.stopped);
    beeper_reset();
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
static void require_trigger_setting() {
    if (platform::trigger_read_setting()) return;
    platform::error_write(
        "lapo: LAPO_TRIGGER ma spatny tvar, napr. /dev/ttyUSB0:cts, /dev/ttyS0:line:9600\n");
    platform::process_exit(2);
}

void start_program(int argc, char** argv) {
    require_terminal();
    require_trigger_setting();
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
    if (plan.use_journal && race_folder_locked()) journal_settle_cut_save(race.restore_result);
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
    if (plan.read_start_list) {
        InputError error;
        if (load_start_list(error) == START_LIST_FAULTY) fatal_input_error(error);
        if (!race.no_start_list && race.gmethod_on) {
            apply_gmethod();
            race.list_cursor = 0;
            race.list_top = 0;
        }
    }
    // Only now: a faulty start list ends the run before the operator could
    // read why the saved race was not restored, and the next start retries.
    // A race that cannot be saved is never run.
    if (!keep_unrestored_working_file())
        fatal_file_error(working_snapshot_name, "nejde odlozit stranou jako lapoNNN.bad",
                         platform::file_error_text());
    load_help_file();
    // Saved in the help view, and the help text has gone since.
    if (race.view_mode == VIEW_HELP && race.help_line_count < 0)
        race.view_mode = race.view_before_help;
    race.last_tick_ms = 0;
    race.tick_forced = flag_set;
    race.measured_once = race.measuring;
    beeper_reset();
    race.confirm_mode = CONFIRM_NONE;
    race.sticky_message[0] = 0;
    Replay replay;
    if (!plan.use_journal) {
        journal_after_first_save();
    } else if (journal == JOURNAL_REPLAY || journal == JOURNAL_NEW_RACE) {
        replay = replay_journal();
    } else {
        // The new journal would take its name.
        if (journal == JOURNAL_FOREIGN && !journal_keep_foreign())
            fatal_file_error(journal_name, "nejde odlozit stranou jako lapoNNN.jrn.bad",
                             platform::file_error_text());
        journal_begin_fresh();
    }
    journal_at_start = StartupJournal{journal, replay.keys, replay.torn};
    if (replay.keys > 0 || replay.torn) {
        race.last_tick_ms = 0;
        race.tick_forced = flag_set;
    }
    redraw_screen();
    if (replay.keys > 0 || replay.torn) {
        show_replay_message(replay);
    } else if (journal == JOURNAL_FOREIGN) {
        show_kept_journal_message(kept_bad_journal_name());
    } else {
        show_startup_message();
    }
    prepare_standing_warning();
    place_cursor();
    platform::console_flush();
}

int lapo_main(int argc, char** argv) {
    reset_program_state();
    start_program(argc, argv);
    return run_main_loop();
}
