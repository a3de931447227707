// The setting file of the race folder.
#include "files/race_settings.hpp"

#include <cstdio>
#include <cstring>

#include "core/race_state.hpp"
#include "platform/platform.hpp"

// Builds the race's settings from defaults, then the setting file, then the LAPO_TRIGGER
// environment variable, and prints the result for a check. The file is read whole into a buffer,
// cut into lines, and each line is split at its '=' and handed to the parser for its key. A
// successful line also records its origin, which serves both to refuse a repeated key and to tell
// the summary where a value came from. The first error stops the reading and leaves one finished
// message. The functions work on the settings passed to them, not on this global.
RaceSettings race_settings;

namespace {

// Indexed by SettingKey, so the order must follow the enum. A key added to the enum needs its name
// here and its own case in read_line and write_settings_summary, whose default branches handle
// implausible_ride.
constexpr const char* key_names[SETTING_KEY_COUNT] = {
    "trigger",          "trigger_channels", "trigger_limit",
    "finish_countdown", "category_pursuit", "implausible_ride",
};

// Larger than any setting file a race needs: a file this long is no
// setting file.
constexpr size_t file_limit = 8192;
// Also sizes the text buffer in read_line, so a line that passes the length check has a value that
// fits uncut.
constexpr size_t line_limit = 200;

// A carriage return does not count as blank; read_file takes it off the line's end beforehand.
bool blank(char c) { return c == ' ' || c == '\t'; }

// The text between first and last, without the blanks around it.
void trim(const char*& first, const char*& last) {
    while (first < last && blank(*first)) ++first;
    while (last > first && blank(last[-1])) --last;
}

// The range from first to last has no terminator, so the lengths are compared first. That also
// keeps a prefix from matching: "trigger" is not taken for "trigger_limit".
bool same(const char* first, const char* last, const char* word) {
    size_t length = static_cast<size_t>(last - first);
    return std::strlen(word) == length && std::strncmp(first, word, length) == 0;
}

void fail(SettingsError& error, int line, const char* what) {
    error.line = line;
    if (line > 0) {
        std::snprintf(error.text, sizeof error.text, "lapo: %s, radek %i: %s\n", settings_file_name,
                      line, what);
    } else {
        std::snprintf(error.text, sizeof error.text, "lapo: %s\n", what);
    }
}

bool read_switch(const char* value, bool& on) {
    if (std::strcmp(value, "on") == 0) {
        on = true;
    } else if (std::strcmp(value, "off") == 0) {
        on = false;
    } else {
        return false;
    }
    return true;
}

// Seconds with up to three decimals, 0.1 to 3600.
bool read_limit(const char* value, int32_t& ms) {
    int32_t whole = 0;
    size_t i = 0;
    // At most four whole digits are taken, so the largest value, 9999.999, becomes 9999999 ms and
    // cannot overflow; the range check at the end then refuses it.
    for (; value[i] >= '0' && value[i] <= '9'; ++i) {
        if (i >= 4) return false;
        whole = whole * 10 + (value[i] - '0');
    }
    if (i == 0) return false;
    int32_t fraction = 0;
    if (value[i] == '.') {
        ++i;
        // The scale falls from 100 to 10 to 1, giving each decimal its worth in milliseconds:
        // "2.25" yields 200 + 50 and so 2250 ms in all. A point without a digit after it is
        // refused.
        int32_t scale = 100;
        size_t digits = 0;
        for (; value[i] >= '0' && value[i] <= '9'; ++i, ++digits) {
            if (digits >= 3) return false;
            fraction += (value[i] - '0') * scale;
            scale /= 10;
        }
        if (digits == 0) return false;
    }
    if (value[i] != 0) return false;
    ms = whole * 1000 + fraction;
    // Both ends are allowed: "0.1" gives 100 and passes, "3600.001" gives 3600001 and fails. ms is
    // already written by then, so a caller must not use it after false.
    return ms >= 100 && ms <= 3600 * 1000;
}

// A whole percentage 0..implausible_ride_limit; off is 0.
bool read_percent(const char* value, int& percent) {
    if (std::strcmp(value, "off") == 0) {
        percent = 0;
        return true;
    }
    int read = 0;
    size_t i = 0;
    for (; value[i] >= '0' && value[i] <= '9'; ++i) {
        // A third digit is refused even when it is a leading zero: "05" reads as 5, but "005" and
        // "100" fail.
        if (i >= 2) return false;
        read = read * 10 + (value[i] - '0');
    }
    if (i == 0 || value[i] != 0 || read > implausible_ride_limit) return false;
    percent = read;
    return true;
}

// Shared by the file's trigger key and LAPO_TRIGGER. The trigger is switched off first and on
// again only once the whole value is accepted, so an empty value or "off" succeeds with it off.
bool set_trigger(RaceSettings& settings, const char* value) {
    settings.trigger_on = false;
    settings.trigger_text[0] = 0;
    if (value[0] == 0 || std::strcmp(value, "off") == 0) return true;
    // The channels are a key of their own: kept over a new device.
    platform::TriggerChannels channels = settings.trigger.channels;
    if (std::strlen(value) >= sizeof settings.trigger_text ||
        !platform::parse_trigger_setting(value, settings.trigger))
        return false;
    // Parsing fills the whole trigger, so the saved channels are put back. This makes the order of
    // the trigger and trigger_channels lines irrelevant, and a device from LAPO_TRIGGER keeps the
    // file's channels.
    settings.trigger.channels = channels;
    std::snprintf(settings.trigger_text, sizeof settings.trigger_text, "%s", value);
    settings.trigger_on = true;
    return true;
}

// One line of the file; false with the error when it cannot be read.
bool read_line(RaceSettings& settings, const char* first, const char* last, int number,
               SettingsError& error) {
    // Measured on the raw line, before the comment and blanks are removed, so a long comment
    // counts too.
    if (static_cast<size_t>(last - first) > line_limit) {
        fail(error, number, "radek je prilis dlouhy");
        return false;
    }
    const char* comment = static_cast<const char*>(std::memchr(first, '#', last - first));
    // The cut comes before the split at '=', so an '=' inside a comment is not seen, and a value
    // can never contain '#'.
    if (comment != nullptr) last = comment;
    trim(first, last);
    if (first == last) return true;
    // The first '=' divides the line; later ones stay part of the value.
    const char* equals = static_cast<const char*>(std::memchr(first, '=', last - first));
    if (equals == nullptr) {
        fail(error, number, "chybi '=', radek ma tvar: klic = hodnota");
        return false;
    }
    const char* key_last = equals;
    const char* value_first = equals + 1;
    trim(first, key_last);
    trim(value_first, last);
    // SETTING_KEY_COUNT stands for "not found" until a name matches.
    int key = SETTING_KEY_COUNT;
    for (int k = 0; k < SETTING_KEY_COUNT; ++k)
        if (same(first, key_last, key_names[k])) key = k;
    char text[line_limit + 1];
    if (key == SETTING_KEY_COUNT) {
        // The key is shown to 40 characters at most, which leaves room for the rest of the
        // message.
        int shown = static_cast<int>(key_last - first);
        std::snprintf(text, sizeof text, "neznamy klic \"%.*s\"", shown > 40 ? 40 : shown, first);
        fail(error, number, text);
        return false;
    }
    // A repeated key is an error rather than the last one winning. This relies on the origins
    // being reset before the file is read and on LAPO_TRIGGER being applied only afterwards.
    if (settings.origin[key].source == SettingSource::file) {
        std::snprintf(text, sizeof text, "klic %s uz je na radku %i", key_names[key],
                      settings.origin[key].line);
        fail(error, number, text);
        return false;
    }
    // The parsers need a terminated string, which the slice of the file buffer is not.
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(last - value_first), value_first);
    bool read = false;
    const char* expected = "";
    switch (key) {
    case SETTING_TRIGGER:
        read = set_trigger(settings, text);
        expected = "cidlo ma spatny tvar, napr. /dev/ttyUSB0:cts, /dev/ttyS0:line:9600";
        break;
    case SETTING_TRIGGER_CHANNELS:
        read = platform::parse_trigger_channels(text, settings.trigger.channels);
        expected = "kanaly maji spatny tvar, napr. C1,C2 (nejvyse 8, pismeno a cislice)";
        break;
    case SETTING_TRIGGER_LIMIT:
        read = read_limit(text, settings.trigger_limit_ms);
        expected = "mez ma spatny tvar, napr. 2 nebo 0.5 (sekundy, 0.1 az 3600)";
        break;
    case SETTING_FINISH_COUNTDOWN:
        read = read_switch(text, settings.finish_countdown);
        expected = "hodnota muze byt jen on nebo off";
        break;
    case SETTING_CATEGORY_PURSUIT:
        read = read_switch(text, settings.category_pursuit);
        expected = "hodnota muze byt jen on nebo off";
        break;
    default:
        read = read_percent(text, settings.implausible_ride);
        expected = "hodnota je procento 1 az 99, nebo 0 ci off (vypnuto)";
        break;
    }
    if (!read) {
        fail(error, number, expected);
        return false;
    }
    // Set only after the value was accepted, since this mark is what makes a later line with the
    // same key a duplicate.
    settings.origin[key] = SettingOrigin{SettingSource::file, number};
    return true;
}

// Returns true with the defaults untouched when the file does not open; file_present then stays
// false and the summary says so.
bool read_file(RaceSettings& settings, SettingsError& error) {
    platform::FileHandle file = platform::file_open_read(settings_file_name);
    if (file < 0) return true;
    settings.file_present = true;
    static char bytes[file_limit + 1];
    size_t length = 0;
    for (;;) {
        // Asks for one byte more than the limit, so a file of exactly 8192 bytes is accepted while
        // 8193 shows that it is too long.
        size_t got = platform::file_read(file, bytes + length, file_limit + 1 - length);
        if (got == 0) break;
        length += got;
        if (length > file_limit) break;
    }
    // A read of 0 bytes ends the loop without telling why, so the handle is asked about a failure
    // before it is closed.
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    char text[64];
    if (failed) {
        std::snprintf(text, sizeof text, "%s nejde precist", settings_file_name);
        fail(error, 0, text);
        return false;
    }
    if (length > file_limit) {
        std::snprintf(text, sizeof text, "%s je prilis dlouhy na soubor nastaveni",
                      settings_file_name);
        fail(error, 0, text);
        return false;
    }
    size_t at = 0;
    // A BOM written by an editor.
    if (length >= 3 && std::memcmp(bytes, "\xef\xbb\xbf", 3) == 0) at = 3;
    // Blank and comment lines are counted as well, so the number in a message matches the one an
    // editor shows.
    int number = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && bytes[end] != '\n') ++end;
        size_t line_end = end;
        if (line_end > at && bytes[line_end - 1] == '\r') --line_end;
        ++number;
        if (!read_line(settings, bytes + at, bytes + line_end, number, error)) return false;
        // Steps over the line break. When the last line has none, end equals length and this ends
        // the loop.
        at = end + 1;
    }
    return true;
}

void put_origin(char* out, size_t size, const SettingOrigin& origin) {
    switch (origin.source) {
    case SettingSource::file:
        std::snprintf(out, size, "(%s, radek %i)", settings_file_name, origin.line);
        return;
    case SettingSource::environment: std::snprintf(out, size, "(LAPO_TRIGGER)"); return;
    default: std::snprintf(out, size, "(vychozi)"); return;
    }
}

}  // namespace

// Resetting first makes a repeated call start afresh. The file is read before the environment, so
// an error in the file fails the call even when LAPO_TRIGGER would override the trigger. After
// false, settings may be partly filled.
bool read_race_settings(RaceSettings& settings, SettingsError& error) {
    settings = RaceSettings{};
    error = SettingsError{};
    if (!read_file(settings, error)) return false;
    // Set, also empty, it wins: an empty one turns the file's trigger off.
    const char* environment = platform::environment("LAPO_TRIGGER");
    if (environment == nullptr) return true;
    if (!set_trigger(settings, environment)) {
        fail(error, 0, "LAPO_TRIGGER ma spatny tvar, napr. /dev/ttyUSB0:cts, /dev/ttyS0:line:9600");
        return false;
    }
    // Recorded for an empty LAPO_TRIGGER too, so the summary shows "off" with the environment as
    // its origin.
    settings.origin[SETTING_TRIGGER] = SettingOrigin{SettingSource::environment, 0};
    return true;
}

// put is called once for the heading and once per key. Its line points into a local buffer that
// the next call overwrites, so put must copy what it wants to keep.
void write_settings_summary(const RaceSettings& settings, void (*put)(const char* line, void*),
                            void* context) {
    char line[256];
    if (settings.file_present) {
        std::snprintf(line, sizeof line, "Nastaveni (%s):", settings_file_name);
    } else {
        std::snprintf(line, sizeof line, "Nastaveni (%s neni, plati vychozi):", settings_file_name);
    }
    put(line, context);
    char value[160];
    for (int key = 0; key < SETTING_KEY_COUNT; ++key) {
        switch (key) {
        case SETTING_TRIGGER:
            std::snprintf(value, sizeof value, "%s", settings.trigger_on ? settings.trigger_text : "off");
            break;
        case SETTING_TRIGGER_CHANNELS: {
            const platform::TriggerChannels& channels = settings.trigger.channels;
            value[0] = 0;
            for (int i = 0; i < channels.count; ++i) {
                std::strcat(value, i > 0 ? "," : "");
                std::strcat(value, channels.names[i]);
            }
            if (channels.count == 0) std::snprintf(value, sizeof value, "(vsechny radky)");
            break;
        }
        case SETTING_TRIGGER_LIMIT:
            // Milliseconds are shown as seconds with three decimals, padded with zeros: 2000
            // prints as 2.000 and 1050 as 1.050.
            std::snprintf(value, sizeof value, "%li.%03li", static_cast<long>(settings.trigger_limit_ms / 1000),
                          static_cast<long>(settings.trigger_limit_ms % 1000));
            break;
        case SETTING_FINISH_COUNTDOWN:
            std::snprintf(value, sizeof value, "%s", settings.finish_countdown ? "on" : "off");
            break;
        case SETTING_CATEGORY_PURSUIT:
            std::snprintf(value, sizeof value, "%s", settings.category_pursuit ? "on" : "off");
            break;
        default:
            if (settings.implausible_ride > 0) {
                std::snprintf(value, sizeof value, "%i", settings.implausible_ride);
            } else {
                std::snprintf(value, sizeof value, "off");
            }
            break;
        }
        char origin[64];
        put_origin(origin, sizeof origin, settings.origin[key]);
        std::snprintf(line, sizeof line, "  %-16s = %-28s %s", key_names[key], value, origin);
        put(line, context);
    }
}
