// The results commands of the start list view: F4..F8 order the list,
// Ctrl-G and Ctrl-N choose how the next lap starts.
#include "results/result_keys.hpp"

#include "core/race_state.hpp"
#include "platform/key_codes.hpp"
#include "results/sorting.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"

static void show_reordered() {
    scroll_list_to_cursor();
    draw_list_page();
}

static void sort_by_shown_lap() {
    if (race.lap_count <= 0) {
        show_message("Jeste nejsou zmereny zadne casy, podle kterych by se dalo seradit !");
        return;
    }
    sort_view(SORT_LAP_TIME);
    show_reordered();
    if (race.shown_lap == 0) {
        show_message("Serazeno podle celkovych casu.");
    } else if (race.lap_count >= 2) {
        show_message_num("Serazeno podle casu kola #", race.shown_lap, "");
    } else {
        show_message("Serazeno podle casu jizdy.");
    }
}

bool sort_key(int code) {
    switch (code) {
    case key::f4:
        if (race.show_finish_times) {
            order_of_finishing();
            show_reordered();
            show_message("Serazeno podle poradi v cili (dojezd).");
        } else {
            order_of_starting();
            show_reordered();
            show_message("Serazeno podle poradi na startu (odjezd).");
        }
        return true;
    case key::f5:
        // The lap being measured has no times yet to sort by.
        if (race.measuring) return false;
        sort_by_shown_lap();
        return true;
    case key::f6:
        sort_view(SORT_CATEGORY);
        show_reordered();
        show_message("Serazeno podle kategorie.");
        return true;
    case key::f7:
        sort_view(SORT_NAME);
        show_reordered();
        show_message("Serazeno podle jmen ucastniku.");
        return true;
    case key::f8:
        sort_view(SORT_START_NUMBER);
        show_reordered();
        show_message("Serazeno podle startovnich cisel ucastniku.");
        return true;
    default: return false;
    }
}

void gmethod_key(int) {}
