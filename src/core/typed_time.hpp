// A finish time typed during a correction: "m:ss.t", "h:mm:ss.t", plain
// seconds, or a shift from the time the correction began, "+58.9", "-1.2".
// The text is kept in the race as typed, so a replay of its keys and a
// restart in the middle of it read it the same.
#pragma once

#include <cstdint>

inline constexpr int typed_time_size = 12;  // 11 characters and the terminator
// The largest time the lists show: hours have two places.
inline constexpr int32_t typed_time_limit = 3599999;  // 99:59:59.9

enum class TypedTime : uint8_t {
    empty,         // nothing typed
    ready,         // a time the finish may take
    malformed,     // not one of the forms, or not finished yet
    over_59,       // minutes or seconds after a colon past 59
    out_of_range,  // below 0 or past typed_time_limit
};

struct TypedReading {
    TypedTime state = TypedTime::empty;
    int32_t tenths = 0;  // when ready
};

// The characters a typed time is made of; ',' stands for '.'.
bool is_typed_time_character(int key);

// Reads the text; a shift counts from `base` (tenths).
TypedReading read_typed_time(const char* text, int32_t base);

// Whether the text could have been typed: only its characters, and a
// terminator within typed_time_size.
bool typed_time_text_valid(const char* text);

// Appends a character or takes the last one away; false when there is no
// room or nothing to take.
bool typed_time_append(char* text, char character);
bool typed_time_take_back(char* text);
