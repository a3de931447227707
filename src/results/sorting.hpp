// Orders of the start list view: by category, name, start time, start
// number, the shown lap's time, the finish time, and the orders of finishing
// and of starting. Only view_order and list_cursor change.
#pragma once

#include <cstdint>

inline constexpr int16_t SORT_CATEGORY = 1;
inline constexpr int16_t SORT_NAME = 2;
inline constexpr int16_t SORT_START_TIME = 3;
inline constexpr int16_t SORT_START_NUMBER = 4;
inline constexpr int16_t SORT_LAP_TIME = 5;
inline constexpr int16_t SORT_FINISH_TIME = 6;

// Negative when row a belongs before row b, positive after, 0 equal.
int16_t compare_rows(int16_t kind, int16_t a, int16_t b);

// Stable sort of view_order; the cursor stays on its entrant. Draws nothing.
void sort_view(int16_t kind);

// The order of finishing: finishers by finish time, then by the finish log's
// order, and everyone else after them.
void order_of_finishing();

// The order of the start list (or of the G-method starts).
void order_of_starting();

// The order of the start list file, whatever the start order is now.
void order_of_listing();
