// What a timer's line says: a finish or not, and the time of day the timer
// saw it at, when the line carries one. Read in the watch, so that a line
// that waited on the device while nobody watched still has its own moment.
//
// A line is split into fields at blanks, tabs, commas and semicolons. Three
// kinds of field mean something:
// - a time of day H:MM:SS.f to HH:MM:SS.ffff (hours 0..23, one to four
//   digits after the point);
// - a channel: the first field that begins with a letter and holds only
//   letters and digits, up to 7 of them (C1, M, C0M);
// - a number (digits only: a start number, a count), which is passed over.
// Anything else is passed over too. A line with exactly one time of day is
// timed; one with two, or with a field that has a colon but is no time of
// day (10:15:03, 25:00:00.0), has a time that cannot be read and counts as
// a line without one. With channels given, only a line whose channel is one
// of them is a finish; without, every line is, as a line without a time
// always was.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr int trigger_channel_limit = 8;
inline constexpr int trigger_channel_size = 8;  // 7 characters and the end
// A line's first characters, as many as any timer's line needs.
inline constexpr int trigger_line_size = 96;

struct TriggerChannels {
    char names[trigger_channel_limit][trigger_channel_size] = {};
    int count = 0;  // 0: every line is a finish
};

// "C1,C2" or "C1 C2": up to 8 channels of the shape above. False for
// anything else; an empty text gives no channels.
bool parse_trigger_channels(const char* text, TriggerChannels& channels);

struct TriggerLine {
    bool finish = false;
    bool timed = false;
    bool time_unread = false;     // a time was there but could not be read
    int32_t time_of_day_ms = 0;   // since midnight on the timer's clock
    char channel[trigger_channel_size] = {};  // "" when the line has none
};

TriggerLine read_trigger_line(const char* text, size_t length, const TriggerChannels& channels);

}  // namespace platform
