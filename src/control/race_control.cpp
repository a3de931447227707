// Race control: starting and stopping laps, the end and interrupt questions,
// the quick exit, saving on request and the beep level.
#include "control/race_control.hpp"

#include <cstdio>

#include "control/endings.hpp"
#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "files/snapshot.hpp"
#include "measuring/finish_view.hpp"
#include "results/gmethod.hpp"
#include "results/lap_results.hpp"
#include "results/sorting.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"

void start_lap() {
    if (race.lap_count >= lap_limit) {
        show_message("Dalsi kolo nejde odstartovat, zavod muze mit maximalne 5 kol !");
        return;
    }
    race.measuring = flag_set;
    race.race_start_ms = race.now_ms;
    ++race.lap_count;
    race.shown_lap = race.lap_count;
    race.show_finish_times = 0;
    clear_finish_log();
    if (race.gmethod_on) apply_gmethod();
    for (int i = 0; i < participant_slots; ++i) race.view_order[i] = race.start_order[i];
    race.list_cursor = 0;
    race.list_top = 0;
    // The cursor follows the starts from the lap's first on.
    if (race.finish_countdown) race.starts_followed = -1;
    if (race.gmethod_on) {
        // The start list view stays, so the countdown of the new order is seen.
        draw_frame();
        draw_column_heads();
        draw_key_line();
        draw_list_page();
    } else {
        race.view_mode = VIEW_FINISH;
        draw_frame();
        draw_column_heads();
        draw_key_line();
        draw_finish_page();
    }
    race.measured_once = flag_set;
    if (race.lap_count == 1) {
        show_message("!!! ZAVOD ODSTARTOVAN !!!");
    } else {
        show_message_num("!!! KOLO #", race.lap_count, " ODSTARTOVANO !!!");
    }
    queue_beep(Beep::long_high, 1);
}

namespace {

struct StopCheck {
    int16_t wrong = 0;
    int16_t missing = 0;
    int16_t numbered_not_finished = 0;
    int16_t finished_no_number = 0;
    int16_t doubted = 0;  // rides too short to believe; asked about, not refused
};

StopCheck classify_rows() {
    StopCheck check;
    int rows = row_count();
    for (int16_t i = 0; i < rows && i < finish_log_capacity; ++i) {
        uint16_t s = entry_status(i);
        bool timed = race.finish_log[i].time != no_time;
        if (s & ST_ERROR_MARK) {
            ++check.wrong;
        } else if (!timed && s == STATUS_NO_NUMBER) {
            ++check.missing;
        } else if (!timed) {
            ++check.numbered_not_finished;
        } else if (s == STATUS_NO_NUMBER) {
            ++check.finished_no_number;
        } else if (s & ST_IMPLAUSIBLE) {
            ++check.doubted;
        }
    }
    return check;
}

// Shows why the measurement cannot stop yet; false when nothing stands in the way.
bool stop_refused(const StopCheck& check) {
    // Names only the first obstacle in this order. check.missing is not one: with 2 rows lacking
    // both time and number the stop may still be asked for, but a single numbered row without a
    // time refuses it.
    if (race.editing_entry >= 0) {
        show_message_num("Ted nelze skoncit, probiha zadavani ",
                         static_cast<int16_t>(race.finish_cursor + 1), ". cisla !");
    } else if (check.wrong > 0) {
        show_message_num("Ted nelze skoncit, ", check.wrong, " cisel je zadano chybne !");
    } else if (check.numbered_not_finished > 0) {
        show_message_num("Ted nelze skoncit, ", check.numbered_not_finished,
                         " ucastniku ma zadano cislo ale nedojelo do cile !");
    } else if (check.finished_no_number > 0) {
        show_message_num("Ted nelze skoncit, ", check.finished_no_number,
                         " ucastniku dojelo do cile ale nema zadano cislo !");
    } else {
        return false;
    }
    return true;
}

// Writes to the message line, so a caller shows its own message after this call.
void withdraw_question() {
    race.confirm_mode = CONFIRM_NONE;
    show_sticky_message("");
    draw_key_line();
}

void stop_measurement() {
    // Tab still records finishes while the question waits, so a finish without
    // a valid number may have arrived since: check again before any result is
    // computed from the log.
    withdraw_question();
    if (stop_refused(classify_rows())) return;
    race.measuring = 0;
    // The header's race clock goes blank at once.
    race.tick_forced = flag_set;
    compute_results();
    race.view_mode = VIEW_LIST;
    race.show_finish_times = flag_set;
    draw_column_heads();
    draw_key_line();
    sort_view(SORT_LAP_TIME);
    race.list_cursor = 0;
    race.list_top = 0;
    draw_list_page();
    if (race.lap_count == 1) {
        show_message("ZAVOD UKONCEN !");
    } else {
        show_message_num("KOLO #", race.lap_count, " UKONCENO !");
    }
}

void interrupt_confirmed() {
    // Answered before the save: the race saved is the one a restart shows.
    withdraw_question();
    if (save_snapshot(true) < 0) {
        show_message("Preruseni neprovedeno, nelze ulozit mezivysledky !");
        return;
    }
    interrupt_program();
}

}  // namespace

void stop_request() {
    StopCheck check = classify_rows();
    if (stop_refused(check)) return;
    // A short ride can be true (a short cut the jury rules on): it is named
    // in the question, so that N takes the operator back to look at it.
    if (check.doubted > 0) {
        char text[sticky_message_size * 2];
        if (check.missing > 0) {
            std::snprintf(text, sizeof text,
                          "Opravdu ukoncit mereni ? %i ucastniku nedojelo, podezrele kratkych jizd: %i !",
                          check.missing, check.doubted);
        } else {
            std::snprintf(text, sizeof text,
                          "Opravdu chcete ukoncit mereni ? Podezrele kratkych jizd: %i !",
                          check.doubted);
        }
        show_sticky_message(text);
    } else if (check.missing > 0) {
        show_sticky_message_num("Opravdu chcete ukoncit mereni ? ", check.missing,
                                " ucastniku jeste nedojelo do cile !");
    } else {
        show_sticky_message("Opravdu chcete ukoncit mereni ?");
    }
    race.confirm_mode = CONFIRM_STOP;
    draw_key_line();
}

void end_question() {
    show_sticky_message("Opravdu chcete ukoncit program ? Nebude mozno pokracovat dalsim kolem !");
    race.confirm_mode = CONFIRM_END;
    draw_key_line();
}

void interrupt_question() {
    show_sticky_message("Opravdu chcete prerusit program ? ");
    race.confirm_mode = CONFIRM_INTERRUPT;
    draw_key_line();
}

void race_control_yes() {
    switch (race.confirm_mode) {
    case CONFIRM_STOP: stop_measurement(); break;
    case CONFIRM_END:
        // Answered before the race is saved (when its records cannot be).
        withdraw_question();
        end_program();
        break;
    case CONFIRM_INTERRUPT: interrupt_confirmed(); break;
    default: break;
    }
}

void race_control_no() {
    // Kept before withdraw_question() sets confirm_mode to CONFIRM_NONE; otherwise no case below
    // would match.
    int16_t mode = race.confirm_mode;
    withdraw_question();
    switch (mode) {
    case CONFIRM_STOP: show_message("Ukonceni mereni neprovedeno."); break;
    case CONFIRM_END: show_message("Ukonceni programu neprovedeno."); break;
    case CONFIRM_INTERRUPT: show_message("Preruseni programu neprovedeno."); break;
    default: break;
    }
}

void quick_exit_request() {
    if (race.measured_once) {
        show_message("Bylo spusteno mereni, nejde provest rychloukonceni programu.");
        return;
    }
    quick_exit();
}

void save_on_request() {
    if (save_snapshot(true) < 0) {
        show_message("Mezivysledky nelze ulozit !");
    } else {
        show_message("Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat.");
    }
}

void next_beep_level() {
    // Cycles 0, 1, 2, 3 and back to 0; the default case takes level 0, and any value outside 1 to
    // 3, to level 1.
    switch (race.beep_level) {
    case 3:
        race.beep_level = 0;
        show_message("Pipani uroven 0: vypnuto");
        break;
    case 2:
        race.beep_level = 3;
        show_message("Pipani uroven 3: pri dojezdu a kazdem zadani cisla / behem odpocitavani");
        break;
    case 1:
        race.beep_level = 2;
        show_message("Pipani uroven 2: pri dojezdu a chybnem zadani cisla / na konci odpocitavani");
        break;
    default:
        race.beep_level = 1;
        show_message("Pipani uroven 1: pouze pri dojezdu");
        break;
    }
}
