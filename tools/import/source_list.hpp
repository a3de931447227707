// A start list as the organiser's file has it, before lapo's rules: each
// entrant with the row it came from, its number and start as written, and
// its texts in UTF-8. Both readers (tables, IOF XML) fill it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StartValue {
    // unsure: a:bb with a up to 23, hours and minutes of a time of day as
    // much as minutes and seconds of an offset; the column decides.
    enum Kind { none, clock, offset, malformed, unsure };
    Kind kind = none;
    // clock: seconds on one scale for the whole file, with day_origin the
    // midnight of the entrant's day on it; offset: seconds from the start;
    // unsure: the seconds it has as minutes and seconds.
    int64_t seconds = 0;
    int64_t day_origin = 0;
    // clock: a time of day without its date, as a table writes it; the
    // day it falls on comes from the others.
    bool undated = false;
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
    // What lapo.sls has no field for, for the entries file: the family and
    // the given name where the source tells them apart, the club, the
    // nationality and the person's id with the kind of id it is (an IOF
    // id's type, a table's column header).
    std::string family;
    std::string given;
    std::string club;
    std::string club_id;
    std::string club_country;
    std::string nationality;
    std::string person_id;
    std::string person_id_type;
};

// How the start cells of a table are read: as the values allow, as times
// of day (a:bb is hours and minutes), or as offsets from the race start
// (a:bb is minutes and seconds, a:bb:cc hours, minutes and seconds).
enum class StartFormat { automatic, time_of_day, offset };

// "h:mm", "h:mm:ss", "time", "cas" or "m:ss", "offset", "odstup".
bool parse_start_format(const std::string& text, StartFormat& format);

struct SourceList {
    std::string race_name;
    std::vector<SourceEntrant> entrants;
    bool has_start_column = false;
    std::string start_header;  // the start column's header as written
    // What the start column's header says: "Odstup" is offsets.
    StartFormat start_header_format = StartFormat::automatic;
    std::vector<std::string> errors;  // each begins with its row where it has one
    std::vector<std::string> warnings;
    std::vector<std::string> notes;  // what the reader decided: the delimiter, the columns
};

// A start as written in a table: a time of day h:mm:ss (with an optional
// part of a second behind . or ,), an offset: whole seconds, +seconds, or
// a:bb with a over 23, or unsure: a:bb that can be either.
StartValue parse_start_text(const std::string& text);

// hh:mm:ss as a time of day in seconds; -1 when it is none.
int64_t parse_time_of_day(const std::string& text);

std::string trimmed(const std::string& text);

// A text from the input for a message: at most a short line of it, on one
// line, cut at a character and marked "..." when it was longer.
std::string excerpt(const std::string& utf8);
