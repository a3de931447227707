// The fatal report of a faulty start list (codes 3..14) and of an internal
// error (code 1): printed on the plain console, exit status 2.
#pragma once

#include <cstdint>

// Line of the token being read, and the number or character a message names.
extern int16_t line_number;
extern int16_t error_argument;

// The message text of a code, with its line and argument filled in.
void format_input_error(int16_t code, char* out, int size);

[[noreturn]] void fatal_input_error(int16_t code);
