// Reading a typed finish time.
#include "core/typed_time.hpp"

#include <cstring>

bool is_typed_time_character(int key) {
    return (key >= '0' && key <= '9') || key == ':' || key == '.' || key == ',' || key == '+' ||
           key == '-';
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

TypedReading read_typed_time(const char* text, int32_t base) {
    if (text[0] == 0) return {};
    const TypedReading malformed{TypedTime::malformed, 0};
    const char* at = text;
    int sign = 0;
    // With a sign the text is an offset from base, without one a time of its own.
    if (*at == '+' || *at == '-') sign = *at++ == '+' ? 1 : -1;
    // Up to three fields, hours, minutes and seconds; all but the first
    // have two digits. 64-bit, so eleven typed digits cannot overflow.
    int64_t seconds = 0;
    // Only noted here, so that a malformed rest, as in "1:75x", is still reported as malformed.
    bool over_59 = false;
    for (int field = 0; field < 3; ++field) {
        int digits = 0;
        int64_t value = 0;
        while (is_digit(*at)) {
            value = value * 10 + (*at++ - '0');
            ++digits;
        }
        // ".5": half a second, the seconds left out.
        bool bare_tenths = field == 0 && digits == 0 && (*at == '.' || *at == ',');
        if ((digits == 0 && !bare_tenths) || (field > 0 && digits != 2)) return malformed;
        if (field > 0 && value > 59) over_59 = true;
        // "1:02:03.4" goes 1, 62, 3723 seconds, then 37234 tenths.
        seconds = seconds * 60 + value;
        if (*at != ':') break;
        ++at;
        // A colon after the third field would begin a fourth.
        if (field == 2) return malformed;
    }
    int64_t tenths = seconds * 10;
    if (*at == '.' || *at == ',') {
        ++at;
        if (!is_digit(*at)) return malformed;
        tenths += *at++ - '0';
    }
    if (*at != 0) return malformed;
    if (over_59) return {TypedTime::over_59, 0};
    if (sign != 0) tenths = base + sign * tenths;
    // Checked after base is added: "-5" on a base of 30 tenths gives -20 and is out of range.
    if (tenths < 0 || tenths > typed_time_limit) return {TypedTime::out_of_range, 0};
    return {TypedTime::ready, static_cast<int32_t>(tenths)};
}

// Checks the characters and that a NUL lies within the buffer, not that the text reads as a time.
bool typed_time_text_valid(const char* text) {
    for (int i = 0; i < typed_time_size; ++i) {
        if (text[i] == 0) return true;
        if (!is_typed_time_character(static_cast<unsigned char>(text[i]))) return false;
    }
    return false;
}

bool typed_time_append(char* text, char character) {
    size_t length = std::strlen(text);
    // One byte stays reserved for the terminator; a full text is left unchanged.
    if (length + 1 >= typed_time_size) return false;
    text[length] = character;
    text[length + 1] = 0;
    return true;
}

bool typed_time_take_back(char* text) {
    size_t length = std::strlen(text);
    if (length == 0) return false;
    text[length - 1] = 0;
    return true;
}
