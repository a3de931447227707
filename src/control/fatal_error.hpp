// The fatal endings: a faulty start list or a race file that cannot be read,
// before any screen was drawn, and an internal error, a state that cannot
// occur. All print on the plain console and exit with status 2.
#pragma once

#include "startlist/input_errors.hpp"

[[noreturn]] void fatal_input_error(const InputError& error);

[[noreturn]] void internal_error();

// A file of the race that the system cannot read or move aside: start-up
// ends on the plain console before the full screen, with status 2, and the
// file stays as it is for the next try. what says what failed ("nejde
// precist"), reason is the system's own words.
[[noreturn]] void fatal_file_error(const char* name, const char* what, const char* reason);
