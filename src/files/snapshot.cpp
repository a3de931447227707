// Snapshot: not built yet, so nothing is restored and every save fails honestly.
#include "files/snapshot.hpp"

int16_t load_snapshot() { return 0; }
int16_t save_snapshot(bool) { return -1; }
