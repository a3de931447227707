// The race image of a snapshot file as bytes: what a save writes and a
// restore reads, apart from any file handling. The save, the restore, the
// tests and tools that read archives all go through these functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/program_texts.hpp"
#include "core/race_state.hpp"

inline constexpr size_t snapshot_size = 10684;
inline constexpr size_t snapshot_header_size = 16;

static_assert(sizeof snapshot_header == snapshot_header_size + 1, "the header has no terminator");

// Results of restoring a snapshot; start-up picks its message by them.
inline constexpr int16_t RESTORE_OK = 1;
inline constexpr int16_t RESTORE_NOTHING = 0;  // no working file to restore
inline constexpr int16_t RESTORE_TOO_SHORT = -3;
inline constexpr int16_t RESTORE_TOO_LONG = -4;
inline constexpr int16_t RESTORE_BAD_HEADER = -5;
inline constexpr int16_t RESTORE_CANNOT_OPEN = -6;
inline constexpr int16_t RESTORE_DAMAGED = -7;  // read whole, but values no run can produce
// lapo.dat is there, but the system could not read it (an input/output
// error, no permission, no free handle): its bytes may hold the race.
inline constexpr int16_t RESTORE_READ_FAILED = -8;

// Writes every saved field of state in the file's order, packed and
// little-endian, after snapshot_header. Every slot of every
// table is written, also beyond the counts.
void encode_snapshot(const RaceState& state, uint8_t (&out)[snapshot_size]);

// Decodes the bytes of a whole file (length as read: a reader needs at most
// snapshot_size + 1 bytes to tell every case apart) into the saved fields of
// scratch; the fields a snapshot does not carry are left as they were.
// The header is checked before the length. Returns RESTORE_OK;
// RESTORE_TOO_SHORT for fewer than snapshot_size bytes (also fewer than a
// header); RESTORE_BAD_HEADER when the header is none of the accepted ones;
// RESTORE_TOO_LONG for more bytes than the layout, with scratch decoded from
// the layout's bytes all the same. After TOO_SHORT and BAD_HEADER scratch is
// untouched.
int16_t decode_snapshot(const uint8_t* bytes, size_t length, RaceState& scratch);

// True when every saved value lies where a run of the program can put it:
// counts, cursors, modes, typed numbers and order slots that the program
// could use to index past a table are in range, and a measurement runs only
// in a started lap. Times and beep levels are not checked.
bool snapshot_values_valid(const RaceState& state);
