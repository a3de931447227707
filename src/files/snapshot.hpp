// The binary snapshot of the whole race: the working file lapo.dat and the
// numbered archives lapo001.dat .. lapo999.dat. The bytes come from the
// snapshot codec; this is the file handling around it.
#pragma once

#include <cstdint>

#include "files/snapshot_codec.hpp"

inline constexpr const char* working_snapshot_name = "lapo.dat";
// An archive while it is written, before it takes its number.
inline constexpr const char* temporary_archive_name = "lapo.arc.new";
inline constexpr const char* temporary_snapshot_name = "lapo.dat.new";

// Restores the race from named_file, or from lapo.dat when named_file is
// null. Returns a RESTORE_ code: RESTORE_OK, RESTORE_NOTHING (no lapo.dat),
// or the reason nothing was restored. A lapo.dat that the system fails to
// open or read (though it is a regular file) is RESTORE_READ_FAILED: its
// bytes were never judged. One that is no regular file is
// RESTORE_CANNOT_OPEN. The race is replaced only by a file that decodes
// whole and passes the check of its values.
int16_t load_snapshot(const char* named_file);

// A lapo.dat that could not be restored still may hold a race: start-up
// calls this once the start list was read, and the file goes to the first
// free lapo001.bad .. lapo999.bad, never over an existing one, so that the
// new race's first save loses nothing. One that is no regular file moves
// to the first free name of that form as it is. False when it had to stay,
// so that no save of this run could get through.
bool keep_unrestored_working_file();

// True when lapo.dat holds this run's race: restored from it, written by
// it, or absent. Otherwise it belongs to another race (this run restored an
// archive named on the command line): a working save first keeps it as the
// next lapoNNN.bad, and the end of the program leaves it alone.
bool working_snapshot_is_ours();

// working: lapo.dat, returns 0. Otherwise a new archive, returns its number.
// Negative on failure: -1 cannot create, -2 a write failed (the previous
// lapo.dat is what a power cut would leave), -10 no free name. A working save writes a temporary
// file, pushes it to the disk and renames it over lapo.dat: until the new data is safe the previous
// lapo.dat stays as it was. An archive takes its number only once it is whole on the disk, and
// one that failed leaves no file.
int16_t save_snapshot(bool working);

// The name under which lapo.dat was last kept aside, or "" if none.
const char* kept_bad_snapshot_name();

// Forgets what the runs before knew of lapo.dat, as a new process would.
void snapshot_reset();
