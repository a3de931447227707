// The results commands of the start list view.
#pragma once

// The orders of the list: of passing the line the list shows (F4), by the
// shown lap's results (F5, not measuring: the lap measured has no times),
// by category (F6), name (F7) and start number (F8).
void sort_by_order_of_passing();
void sort_by_shown_lap();
void sort_by_category();
void sort_by_name();
void sort_by_start_number();

// Not measuring: the next lap starts by the G-method (Ctrl-G) or by the
// start list (Ctrl-N).
void start_by_gmethod();
void start_by_list();
