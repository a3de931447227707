// A start list as the organiser's file has it, before lapo's rules: each
// entrant with the row it came from, its number and start as written, and
// its texts in UTF-8. Both readers (tables, IOF XML) fill it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StartValue {
    enum Kind { none, clock, offset, malformed };
    Kind kind = none;
    // clock: seconds on one scale for the whole file, with day_origin the
    // midnight of the entrant's day on it; offset: seconds from the start.
    int64_t seconds = 0;
    int64_t day_origin = 0;
    bool fraction = false;  // written with a part of a second that is not zero
    // The part of a second in milliseconds, and whether digits beyond the
    // milliseconds were not zero: starts that share one part of a second
    // (a list exported from a lap started at 10:00:00.4) still lie whole
    // seconds apart.
    int64_t millis = 0;
    bool below_millis = false;
    std::string text;       // as written, for the messages
};

// Reads the digits after the decimal point into value's millis and
// below_millis, and sets fraction.
void take_fraction(const std::string& digits, StartValue& value);

struct SourceEntrant {
    int row = 0;         // the file's line where the entrant's record begins
    std::string number;  // as written, trimmed; empty when there is none
    std::string name;
    std::string category;
    StartValue start;
};

struct SourceList {
    std::string race_name;
    std::vector<SourceEntrant> entrants;
    bool has_start_column = false;
    std::vector<std::string> errors;  // each begins with its row where it has one
    std::vector<std::string> warnings;
    std::vector<std::string> notes;  // what the reader decided: the delimiter, the columns
};

// A start as written in a table: a time of day h:mm:ss (with an optional
// part of a second behind . or ,), or an offset: m:ss, whole seconds, or
// +seconds.
StartValue parse_start_text(const std::string& text);

// hh:mm:ss as a time of day in seconds; -1 when it is none.
int64_t parse_time_of_day(const std::string& text);

std::string trimmed(const std::string& text);
