// The watch of a finish trigger: a modem-status line waited for with
// TIOCMIWAIT, or the lines of text of a timer.
#include "platform/trigger_watch.hpp"

#include <errno.h>
#include <sys/ioctl.h>

namespace platform {

namespace {

// The TIOCM_ bit of the line the contact is on.
int modem_line_bit(ModemLine line) {
    switch (line) {
    case ModemLine::cts: return TIOCM_CTS;
    case ModemLine::dcd: return TIOCM_CD;
    case ModemLine::dsr: return TIOCM_DSR;
    case ModemLine::ri: return TIOCM_RNG;
    }
    return TIOCM_CTS;
}

// Reads the lines; false when the port is gone.
bool contact_closed(const TriggerSetting& setting, const TriggerPort& port, int fd, bool& closed) {
    int bits = 0;
    for (;;) {
        if (port.ioctl(port.context, fd, TIOCMGET, reinterpret_cast<uintptr_t>(&bits)) == 0) break;
        if (errno != EINTR) return false;
    }
    bool high = (bits & modem_line_bit(setting.line)) != 0;
    closed = setting.active_low ? !high : high;
    return true;
}

// Until the port fails: a pulled cable, a driver that went away.
void watch_modem_line(const TriggerSetting& setting, const TriggerPort& port, int fd) {
    ContactDebounce contact;
    bool closed = false;
    if (!contact_closed(setting, port, fd, closed)) return;
    debounce_contact(contact, setting.debounce_ms, closed, reading_ms(port.clock(port.context)));
    bool waits = true;
    for (;;) {
        if (waits) {
            auto mask = static_cast<uintptr_t>(modem_line_bit(setting.line));
            if (port.ioctl(port.context, fd, TIOCMIWAIT, mask) != 0) {
                if (errno == EINTR) continue;
                // Some adapters' drivers cannot wait for their lines: those
                // are read every millisecond instead.
                if (errno != EINVAL && errno != ENOTTY && errno != ENOSYS) return;
                waits = false;
                continue;
            }
        } else if (!port.pause(port.context, trigger_poll_ms)) {
            return;
        }
        // The moment of the change, before anything else is done.
        ClockReading at = port.clock(port.context);
        if (!contact_closed(setting, port, fd, closed)) return;
        // Read without a wake-up, an unchanged line is nothing.
        if (!waits && closed == contact.closed) continue;
        if (debounce_contact(contact, setting.debounce_ms, closed, reading_ms(at))) {
            TriggerImpulse impulse;
            impulse.at = at;
            port.impulse(port.context, impulse);
        }
    }
}

void watch_text_lines(const TriggerSetting& setting, const TriggerPort& port, int fd) {
    TextLineReader reader;
    TriggerImpulse impulse;
    char buffer[256];
    for (;;) {
        long count = port.read(port.context, fd, buffer, sizeof buffer);
        // The arrival of the first of these bytes.
        ClockReading at = port.clock(port.context);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;  // hung up
        for (long i = 0; i < count; ++i) {
            if (!text_line_byte(reader, buffer[i], at)) continue;
            if (line_impulse(reader, setting, reader.started, impulse))
                port.impulse(port.context, impulse);
        }
    }
}

// A line that waited: a finish with its own time goes on, one without is
// counted.
void take_waiting_line(const TextLineReader& reader, const TriggerSetting& setting,
                       const TriggerPort& port, const ClockReading& opened, int& lines) {
    TriggerImpulse impulse;
    if (!line_impulse(reader, setting, opened, impulse)) return;
    if (!impulse.timed) {
        ++lines;
        return;
    }
    impulse.waited = true;
    port.impulse(port.context, impulse);
}

// Reads what the timer sent before the device was opened: the finishes
// with their times go on, and the port is told how many lines without
// were dropped.
void drop_waiting_lines(const TriggerSetting& setting, const TriggerPort& port, int fd) {
    TextLineReader reader;
    int lines = 0;
    char buffer[256];
    const ClockReading opened = port.clock(port.context);
    const int64_t opened_ms = reading_ms(opened);
    int64_t settled_ms = opened_ms + trigger_settle_ms;
    for (;;) {
        int64_t now_ms = reading_ms(port.clock(port.context));
        int wait_ms = now_ms < settled_ms ? static_cast<int>(settled_ms - now_ms) : 0;
        long count = port.read_waiting(port.context, fd, buffer, sizeof buffer, wait_ms);
        if (count < 0 && errno == EINTR) continue;
        // All came that was coming. A port that failed is found by the
        // watch's first read.
        if (count <= 0) break;
        for (long i = 0; i < count; ++i)
            if (text_line_byte(reader, buffer[i], opened))
                take_waiting_line(reader, setting, port, opened, lines);
        now_ms = reading_ms(port.clock(port.context));
        // The rest of a line still arriving is part of it.
        if (reader.in_line && now_ms + trigger_settle_ms > settled_ms)
            settled_ms = now_ms + trigger_settle_ms;
        if (settled_ms > opened_ms + trigger_settle_limit_ms)
            settled_ms = opened_ms + trigger_settle_limit_ms;
        // Once settled, only what piled up is read away: a timer that
        // never stops sending does not keep the watch here.
        if (now_ms >= settled_ms && static_cast<size_t>(count) < sizeof buffer) break;
    }
    if (reader.in_line) take_waiting_line(reader, setting, port, opened, lines);
    if (lines > 0) port.dropped(port.context, lines);
}

}  // namespace

int open_trigger(const TriggerSetting& setting, const TriggerPort& port) {
    int fd = port.open(port.context, setting);
    if (fd < 0) return fd;
    if (setting.mode == TriggerMode::text_line) {
        drop_waiting_lines(setting, port, fd);
        return fd;
    }
    bool closed = false;
    if (contact_closed(setting, port, fd, closed)) return fd;
    port.close(port.context, fd);
    return -1;
}

void watch_trigger(const TriggerSetting& setting, const TriggerPort& port, int first_fd) {
    int fd = first_fd;
    int shown = -1;
    for (;;) {
        if (fd < 0) fd = open_trigger(setting, port);
        int now = fd >= 0 ? trigger_connected : trigger_lost;
        if (now != shown) port.state(port.context, now);
        shown = now;
        if (fd >= 0) {
            if (setting.mode == TriggerMode::modem_line) {
                watch_modem_line(setting, port, fd);
            } else {
                watch_text_lines(setting, port, fd);
            }
            port.close(port.context, fd);
            fd = -1;
            port.state(port.context, trigger_lost);
            shown = trigger_lost;
        }
        if (!port.pause(port.context, trigger_reopen_ms)) return;
    }
}

}  // namespace platform
