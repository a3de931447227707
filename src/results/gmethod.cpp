// G-method: not built yet.
#include "results/gmethod.hpp"

void apply_gmethod() {}
