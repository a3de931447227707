// The binary snapshot of the whole race: the working file lapo.dat and the
// numbered archives lapo001.dat .. lapo999.dat. The bytes come from the
// snapshot codec; this is the file handling around it.
#pragma once

#include <cstdint>

#include "files/snapshot_codec.hpp"

inline constexpr const char* working_snapshot_name = "lapo.dat";

// Restores the race from named_file, or from lapo.dat when named_file is
// null. Returns a RESTORE_ code: RESTORE_OK, RESTORE_NOTHING (no lapo.dat),
// or the reason nothing was restored. The race is replaced only by a file
// that decodes whole and passes the check of its values. A lapo.dat that
// cannot be restored is first kept under the next free lapo001.bad ..
// lapo999.bad, so that the new race's first save loses nothing.
int16_t load_snapshot(const char* named_file);

// working: lapo.dat, returns 0. Otherwise a new archive, returns its number.
// Negative on failure: -1 cannot create, -2 a write failed and nothing was
// replaced, -10 no free name. A working save writes a temporary file, pushes
// it to the disk and renames it over lapo.dat: until the new data is safe the
// previous lapo.dat stays as it was.
int16_t save_snapshot(bool working);

// The name under which the last failed restore kept lapo.dat, or "" if none.
const char* kept_bad_snapshot_name();
