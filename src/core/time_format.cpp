// Time texts.
#include "core/time_format.hpp"

#include <cstdio>
#include <cstring>

const char* const day_names[7] = {" Nedele", "Pondeli", "  Utery", " Streda",
                                  "Ctvrtek", "  Patek", " Sobota"};

void format_time(int32_t tenths, char* out) {
    bool negative = tenths < 0;
    // The magnitude of INT32_MIN does not fit in int32: work in unsigned.
    uint32_t t = negative ? 0u - static_cast<uint32_t>(tenths) : static_cast<uint32_t>(tenths);
    char text[32];
    if (negative && t >= 360000u) {
        // No room for the sign before two hour digits: a clock that has gone
        // back ten hours or more shows the largest negative time that fits.
        std::snprintf(text, sizeof text, "-9:59:59.9");
        negative = false;
    } else {
        unsigned tenth = t % 10;
        t /= 10;
        unsigned seconds = t % 60;
        t /= 60;
        unsigned minutes = t % 60;
        t /= 60;
        unsigned hours = t % 100;
        if (hours == 0) {
            std::snprintf(text, sizeof text, "   %2u:%02u.%1u", minutes, seconds, tenth);
        } else {
            std::snprintf(text, sizeof text, "%2u:%02u:%02u.%1u", hours, minutes, seconds, tenth);
        }
    }
    if (negative) {
        int first_digit = 0;
        while (text[first_digit] == ' ') ++first_digit;
        text[first_digit - 1] = '-';
    }
    std::memcpy(out, text, time_text_width);
    out[time_text_width] = 0;
}

void fprint_time(platform::FileHandle file, int32_t tenths) {
    char text[time_text_width + 1];
    format_time(tenths, text);
    platform::file_write(file, text, time_text_width);
}

void format_wall_clock(int32_t calendar_seconds, char* out) {
    platform::LocalTime local = platform::clock_local(calendar_seconds);
    int weekday = local.weekday >= 0 && local.weekday < 7 ? local.weekday : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%s %02i.%02i.%04i %02i:%02i:%02i", day_names[weekday],
                  local.day, local.month, local.year, local.hour, local.minute, local.second);
    std::memcpy(out, text, wall_clock_width);
    out[wall_clock_width] = 0;
}
