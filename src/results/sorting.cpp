// Sorting: not built yet.
#include "results/sorting.hpp"

int16_t compare_rows(int16_t, int16_t, int16_t) { return 0; }
void sort_view(int16_t) {}
bool sort_key(int) { return false; }
