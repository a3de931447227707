// The results commands of the start list view: the orders of the list (F4..F8)
// and how the next lap starts (Ctrl-G, Ctrl-N).
#include "results/result_keys.hpp"

#include "core/race_state.hpp"
#include "results/gmethod.hpp"
#include "results/sorting.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"

static void show_reordered() {
    scroll_list_to_cursor();
    draw_list_page();
}

void sort_by_shown_lap() {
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

// F4: the order on the line the list shows, at the start or at the finish.
void sort_by_order_of_passing() {
    if (race.show_finish_times) {
        order_of_finishing();
        show_reordered();
        show_message("Serazeno podle poradi v cili (dojezd).");
    } else {
        order_of_starting();
        show_reordered();
        show_message("Serazeno podle poradi na startu (odjezd).");
    }
}

void sort_by_category() {
    sort_view(SORT_CATEGORY);
    show_reordered();
    show_message("Serazeno podle kategorie.");
}

void sort_by_name() {
    sort_view(SORT_NAME);
    show_reordered();
    show_message("Serazeno podle jmen ucastniku.");
}

void sort_by_start_number() {
    sort_view(SORT_START_NUMBER);
    show_reordered();
    show_message("Serazeno podle startovnich cisel ucastniku.");
}

// Either way the list shows start times in the new start order, from the top.
static void show_new_starts() {
    race.show_finish_times = 0;
    race.list_cursor = 0;
    race.list_top = 0;
    scroll_list_to_cursor();
    draw_column_heads();
    draw_list_page();
}

void start_by_gmethod() {
    if (race.lap_count <= 0) {
        show_message("Jeste nejsou zmereny zadne casy pro start G-metodou !");
        return;
    }
    race.gmethod_on = flag_set;
    race.gmethod_by_category = race.category_pursuit != 0 ? flag_set : 0;
    apply_gmethod();
    show_new_starts();
    if (race.gmethod_by_category) {
        show_message("Casy startu upraveny G-metodou po kategoriich ! Pro navrat stisknete Ctrl-N");
    } else {
        show_message("Casy startu upraveny G-metodou ! Pro navrat ke startlistu stisknete Ctrl-N");
    }
}

void start_by_list() {
    race.gmethod_on = 0;
    race.gmethod_by_category = 0;
    restore_list_starts();
    show_new_starts();
    show_message("Obnoveny casy startu podle startlistu !");
}
