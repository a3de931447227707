// The two fatal endings: a faulty start list, before any screen was drawn,
// and an internal error, a state that cannot occur. Both print on the plain
// console and exit with status 2.
#pragma once

#include "startlist/input_errors.hpp"

[[noreturn]] void fatal_input_error(const InputError& error);

[[noreturn]] void internal_error();
