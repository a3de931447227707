// The fields of a timer's line.
#include "platform/trigger_line.hpp"

#include <cstring>

namespace platform {

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Both characters must already be known to be digits; time_of_day tests them before it calls this.
int two_digits(const char* at) { return (at[0] - '0') * 10 + (at[1] - '0'); }

// H:MM:SS.f .. HH:MM:SS.ffff; the milliseconds since midnight, or -1.
int32_t time_of_day(const char* field, size_t length) {
    // The length is tested before field[1] is read, as a field may be one character long.
    // "9:05:03.2" takes one hour digit, "09:05:03.2" two.
    size_t hour_digits = length > 1 && digit(field[0]) && digit(field[1]) ? 2 : 1;
    if (!digit(field[0])) return -1;
    const char* rest = field + hour_digits;
    size_t left = length - hour_digits;
    // :MM:SS. and one to four digits
    if (left < 8 || left > 11) return -1;
    // The bounds on left come first, so rest[0] to rest[7] lie inside the field, which has no
    // terminating zero of its own.
    if (rest[0] != ':' || rest[3] != ':' || rest[6] != '.') return -1;
    if (!digit(rest[1]) || !digit(rest[2]) || !digit(rest[4]) || !digit(rest[5])) return -1;
    int hours = hour_digits == 2 ? two_digits(field) : field[0] - '0';
    int minutes = two_digits(rest + 1);
    int seconds = two_digits(rest + 4);
    if (hours > 23 || minutes > 59 || seconds > 59) return -1;
    // The fraction to the millisecond, a fourth digit dropped.
    int32_t millis = 0;
    // The first digit counts hundreds: ".5" gives 500, and ".1234" gives 100 + 20 + 3, as scale
    // has reached 0 by the fourth digit, which must still be a digit.
    int32_t scale = 100;
    for (size_t i = 7; i < left; ++i) {
        if (!digit(rest[i])) return -1;
        millis += (rest[i] - '0') * scale;
        scale /= 10;
    }
    // 1:02:03.5 gives 3723 s, so 3723500. The largest result, 86399999, fits an int32_t.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}

bool channel_shape(const char* field, size_t length) {
    if (length == 0 || length >= static_cast<size_t>(trigger_channel_size) || !letter(field[0]))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!letter(field[i]) && !digit(field[i])) return false;
    return true;
}

// The length must have passed channel_shape, which leaves room for the closing zero.
void copy_upper(const char* field, size_t length, char (&out)[trigger_channel_size]) {
    for (size_t i = 0; i < length; ++i) out[i] = upper(field[i]);
    out[length] = 0;
}

// The next field from at on, between separators: false past the last.
bool next_field(const char* text, size_t length, size_t& at, size_t& end) {
    while (at < length && separator(text[at])) ++at;
    if (at == length) return false;
    // The field holds at least one character, so a caller that goes on from end always advances.
    end = at;
    while (end < length && !separator(text[end])) ++end;
    return true;
}

bool listed(const TriggerChannels& channels, const char* channel) {
    for (int i = 0; i < channels.count; ++i)
        if (std::strcmp(channels.names[i], channel) == 0) return true;
    return false;
}

}  // namespace

// On false, channels keeps the names taken before the field that failed.
bool parse_trigger_channels(const char* text, TriggerChannels& channels) {
    channels = TriggerChannels{};
    size_t length = std::strlen(text);
    for (size_t i = 0, end = 0; next_field(text, length, i, end); i = end) {
        // The count is tested only once another field is found: eight names pass, a ninth fails
        // before it is written past the table.
        if (!channel_shape(text + i, end - i) || channels.count == trigger_channel_limit)
            return false;
        copy_upper(text + i, end - i, channels.names[channels.count]);
        ++channels.count;
    }
    return true;
}

TriggerLine read_trigger_line(const char* text, size_t length, const TriggerChannels& channels) {
    TriggerLine line;
    int times = 0;
    bool unreadable = false;
    for (size_t i = 0, end = 0; next_field(text, length, i, end); i = end) {
        const char* field = text + i;
        size_t field_length = end - i;
        if (std::memchr(field, ':', field_length) != nullptr) {
            int32_t ms = time_of_day(field, field_length);
            if (ms < 0) {
                unreadable = true;
            } else {
                ++times;
                // A second time overwrites the first, but then times is 2 and the value is cleared
                // below.
                line.time_of_day_ms = ms;
            }
        } else if (line.channel[0] == 0 && channel_shape(field, field_length)) {
            copy_upper(field, field_length, line.channel);
        }
    }
    line.timed = times == 1 && !unreadable;
    line.time_unread = !line.timed && (times > 0 || unreadable);
    if (!line.timed) line.time_of_day_ms = 0;
    // Both sides were upper-cased, so "c1" matches "C1". A line without a channel keeps "", which
    // no listed name equals.
    line.finish = channels.count == 0 || listed(channels, line.channel);
    return line;
}

}  // namespace platform
