// Numbered output files: a report lapo001.rep .. lapo999.rep and an archive
// lapo001.dat .. lapo999.dat each take the first number whose file does not
// exist yet. The two kinds count independently.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.hpp"

inline constexpr int16_t numbered_file_limit = 999;
// Room for a name formed from an 11-character template and its terminator.
inline constexpr int numbered_name_size = 12;
inline constexpr platform::FileHandle cannot_create = -1;
inline constexpr platform::FileHandle no_free_number = -10;
inline constexpr int16_t numbered_write_failed = -2;

// Creates a new file named from name_template ("lapo000.rep": its characters
// 4..6 become the number, hundreds first) for the first number 1..999 whose
// name is free, and returns its handle with *number and name_out set. A name
// that exists in any form, also one that cannot be read or is no regular
// file, is never opened: the next number is tried. Returns cannot_create when
// creating failed for another reason and no_free_number when all 999 exist;
// *number is then 0 and name_out empty. name_out holds numbered_name_size.
platform::FileHandle create_numbered_file(const char* name_template, int16_t* number,
                                          char* name_out);

// Writes bytes to temporary_name, pushes them to the disk and only then
// gives them the first free numbered name of name_template, so that a
// numbered file is never seen torn or empty, not even after a power cut.
// Returns the number 1..999 once the folder is on the disk too. On failure
// neither name is left: cannot_create when the temporary cannot be created
// or no name can be given, numbered_write_failed when writing, pushing or
// closing it, or pushing the folder failed, no_free_number when all 999
// exist.
int16_t write_numbered_file(const char* name_template, const char* temporary_name,
                            const void* bytes, size_t length);

// Gives the file (or folder, or FIFO) name the first free numbered name of
// name_template ("lapo000.bad", "lapo000.jrn.bad") and, once that is on the
// disk, takes the old name away, never replacing anything: a power cut in
// between leaves it under both names, never under none and never an empty
// numbered file. kept_out (kept_size bytes) gets
// the new name. False when it had to stay; kept_out is "" then.
bool keep_aside_numbered(const char* name, const char* name_template, char* kept_out,
                         size_t kept_size);
