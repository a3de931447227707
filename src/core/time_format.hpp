// Text forms of times: the 10-character time of the lists and the report,
// and the 27-character wall clock of the header.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

inline constexpr int time_text_width = 10;
inline constexpr int wall_clock_width = 27;

// Seven right-aligned weekday names, 0 = Sunday.
extern const char* const day_names[7];

// "   mm:ss.t" or "hh:mm:ss.t", hours modulo 100; a negative time shows its
// absolute value with a minus sign before the first digit. Writes exactly
// 10 characters and a terminator.
void format_time(int32_t tenths, char* out);

// format_time into an open file.
void fprint_time(platform::FileHandle file, int32_t tenths);

// "Pondeli 05.07.1999 14:03:09" for calendar seconds, local time; 27
// characters and a terminator.
void format_wall_clock(int32_t calendar_seconds, char* out);
