// Reading the start list lapo.sls into the participant table and the order
// lists. A missing file leaves the race without a start list; a faulty one
// is reported to the caller with its first fault.
#pragma once

#include <cstdint>

#include "startlist/input_errors.hpp"

inline constexpr int16_t START_LIST_READ = 1;
inline constexpr int16_t START_LIST_MISSING = 0;  // no_start_list is set
inline constexpr int16_t START_LIST_FAULTY = -1;  // error holds the first fault

// Reads lapo.sls. After a fault the start-list fields hold whatever was read
// up to it; the caller ends the program.
int16_t load_start_list(InputError& error);

// The bytes of lapo.sls as they are now, by a 64-bit FNV-1a hash: a race
// knows whether the list it merged has changed since. False when there is
// no list to read.
bool start_list_file_hash(uint64_t& hash);
