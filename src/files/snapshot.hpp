// The binary snapshot of the whole race: the working file lapo.dat and the
// numbered archives lapo001.dat .. lapo999.dat.
#pragma once

#include <cstdint>

// 1 restored; 0 nothing to restore; -3 too short; -4 too long; -5 wrong
// header; -6 the file named on the command line cannot be opened.
int16_t load_snapshot();

// working: lapo.dat, returns 0. Otherwise a new archive, returns its number.
// Negative on failure: -1 cannot create, -2 a write failed, -10 no free name.
int16_t save_snapshot(bool working);
