// Lap results: not built yet.
#include "results/lap_results.hpp"

void compute_results() {}
