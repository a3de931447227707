// The finish trigger's setting and the contact's debounce.
#include "platform/trigger_setting.hpp"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

struct LineName {
    const char* name;
    ModemLine line;
};

constexpr LineName line_names[] = {
    {"cts", ModemLine::cts},
    {"dcd", ModemLine::dcd},
    {"dsr", ModemLine::dsr},
    {"ri", ModemLine::ri},
};

// The speeds a timer sends at, and what a serial port can be set to.
constexpr int speeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A whole decimal number of up to seven digits, nothing after it.
bool parse_number(const char* text, size_t length, int& value) {
    if (length == 0 || length > 7) return false;
    value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool field_is(const char* field, size_t length, const char* word) {
    return std::strlen(word) == length && std::strncmp(field, word, length) == 0;
}

}  // namespace

bool parse_trigger_setting(const char* text, TriggerSetting& setting) {
    setting = TriggerSetting{};
    if (text == nullptr) return false;
    // The device ends at the first colon: a name with a colon cannot be given.
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr || colon == text) return false;
    size_t device_length = static_cast<size_t>(colon - text);
    if (device_length >= sizeof setting.device) return false;
    std::memcpy(setting.device, text, device_length);
    setting.device[device_length] = 0;

    const char* field = colon + 1;
    const char* next = std::strchr(field, ':');
    size_t length = next != nullptr ? static_cast<size_t>(next - field) : std::strlen(field);
    if (field_is(field, length, "line")) {
        setting.mode = TriggerMode::text_line;
        if (next == nullptr) return false;
        int baud = 0;
        if (!parse_number(next + 1, std::strlen(next + 1), baud)) return false;
        for (int speed : speeds)
            if (speed == baud) setting.baud = baud;
        return setting.baud != 0;
    }
    setting.mode = TriggerMode::modem_line;
    if (length > 0 && field[length - 1] == '-') {
        setting.active_low = true;
        --length;
    }
    bool known = false;
    for (const LineName& name : line_names) {
        if (field_is(field, length, name.name)) {
            setting.line = name.line;
            known = true;
        }
    }
    if (!known) return false;
    if (next == nullptr) return true;
    const char* option = next + 1;
    constexpr const char prefix[] = "debounce=";
    constexpr size_t prefix_length = sizeof prefix - 1;
    if (std::strncmp(option, prefix, prefix_length) != 0) return false;
    int debounce = 0;
    if (!parse_number(option + prefix_length, std::strlen(option + prefix_length), debounce))
        return false;
    if (debounce > 1000) return false;
    setting.debounce_ms = debounce;
    return true;
}

bool debounce_contact(ContactDebounce& contact, int debounce_ms, bool closed, int64_t at_ms) {
    if (!contact.seen) {
        // The state the port was opened in is no impulse.
        contact.seen = true;
        contact.closed = closed;
        contact.changed_ms = at_ms;
        return false;
    }
    // A closing, or a wake that finds the line open again: closed and
    // opened in between. An opening is the release. A wake that finds a
    // closed line closed still saw a release go by before its wait began:
    // the next rider's closing, once past the bounces.
    bool impulse = (!contact.closed || closed) && at_ms - contact.changed_ms >= debounce_ms;
    contact.closed = closed;
    contact.changed_ms = at_ms;
    return impulse;
}

bool text_line_byte(TextLineReader& reader, char byte, const ClockReading& at) {
    if (byte == '\n' || byte == '\r') {
        bool ended = reader.in_line;
        reader.in_line = false;
        return ended;
    }
    if (!reader.in_line) {
        reader.in_line = true;
        reader.started = at;
        reader.length = 0;
    }
    if (reader.length < sizeof reader.text) reader.text[reader.length++] = byte;
    return false;
}

bool line_impulse(const TextLineReader& reader, const TriggerSetting& setting,
                  const ClockReading& at, TriggerImpulse& impulse) {
    TriggerLine line = read_trigger_line(reader.text, reader.length, setting.channels);
    if (!line.finish) return false;
    impulse = TriggerImpulse{};
    impulse.at = at;
    impulse.timed = line.timed;
    impulse.time_unread = line.time_unread;
    impulse.time_of_day_ms = line.time_of_day_ms;
    return true;
}

}  // namespace platform
