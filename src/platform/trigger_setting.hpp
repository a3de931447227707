// The finish trigger's setting (LAPO_TRIGGER) and the debounce of a contact:
// what both backends share, so that the in-memory machine reads a setting
// and filters a bouncing button exactly as the serial port's watch does.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "platform/trigger_line.hpp"

namespace platform {

enum class TriggerMode : uint8_t {
    modem_line,  // a contact on a modem-status line
    text_line,   // a timer that sends one line of text per impulse
};

// The modem-status lines a contact can close.
enum class ModemLine : uint8_t { cts, dcd, dsr, ri };

inline constexpr int trigger_device_size = 128;
inline constexpr int default_debounce_ms = 30;
// A device that is gone is opened again this often.
inline constexpr int trigger_reopen_ms = 2000;

struct TriggerSetting {
    char device[trigger_device_size] = {};
    TriggerMode mode = TriggerMode::modem_line;
    ModemLine line = ModemLine::cts;
    bool active_low = false;  // the contact pulls the line low
    int debounce_ms = default_debounce_ms;
    int baud = 0;  // the line mode's speed
    // The line mode's channels that are finishes; none: every line.
    TriggerChannels channels;
};

// device:cts|dcd|dsr|ri with an optional trailing '-' (active low) and
// :debounce=MS, or device:line:BAUD. False for anything else: an empty
// device, an unknown line, a speed the port cannot be set to, a debounce
// outside 0..1000 ms. The channels are set apart and left empty here.
bool parse_trigger_setting(const char* text, TriggerSetting& setting);

// A contact as the watch sees it: the line's state each time it woke. A
// closing counts once the line has stayed open for the debounce time, so
// the bounces of a press and of a release give no second impulse; a wake
// that finds the line as it was hides a pulse too short to be seen (a
// photocell's) or a release missed between two waits, which counts as a
// closing at that moment.
struct ContactDebounce {
    bool closed = false;
    bool seen = false;    // a first state was read
    int64_t changed_ms = 0;  // the last change seen
};

// The state read at at_ms; true when it is an impulse.
bool debounce_contact(ContactDebounce& contact, int debounce_ms, bool closed, int64_t at_ms);

// Builds the lines of the text mode byte by byte: an impulse for each line
// that held anything (CR, LF or both end it), at the clock of its first byte.
// The line's first characters are kept for read_trigger_line.
struct TextLineReader {
    bool in_line = false;
    ClockReading started{};
    char text[trigger_line_size] = {};
    size_t length = 0;
};

// A byte that arrived at the clock reading at; true when it ended a line,
// whose first byte's reading is then in started.
bool text_line_byte(TextLineReader& reader, char byte, const ClockReading& at);

// The impulse of a line that ended (or of the part of one) in the reader:
// false when the line is no finish. at is the moment the impulse is
// timed by when the line has no time of its own.
bool line_impulse(const TextLineReader& reader, const TriggerSetting& setting,
                  const ClockReading& at, TriggerImpulse& impulse);

}  // namespace platform
