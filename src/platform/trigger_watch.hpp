// The watch of a finish trigger on a serial port: opens the device, waits
// for its impulses and hands each one on with the clock reading taken the
// moment the watch woke, and opens the device again every 2 s while it is
// gone. A timer's lines found waiting when the device is opened came while
// nobody watched: those with a time of day of their own are handed on as
// waited, the others, at moments nobody knows, are read away and counted.
// Everything it asks of the system goes through a TriggerPort, so the
// same code runs on the real port (terminal_trigger.cpp, on a thread of its
// own) and against a fake one in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.hpp"
#include "platform/trigger_setting.hpp"

namespace platform {

// A port that cannot wait for a change of its lines is read this often.
inline constexpr int trigger_poll_ms = 1;
// What a timer's line mode brings this soon after the device was opened
// was waiting already: a USB adapter hands over what it kept while the port
// was closed a few milliseconds after the open. A line still arriving then
// is waited for as long again after each of its bytes, up to the limit.
inline constexpr int trigger_settle_ms = 50;
inline constexpr int trigger_settle_limit_ms = 1000;

struct TriggerPort {
    void* context = nullptr;
    // The device opened and set up for the setting (raw, at the line mode's
    // speed); a descriptor, or -1.
    int (*open)(void* context, const TriggerSetting& setting) = nullptr;
    void (*close)(void* context, int fd) = nullptr;
    // As ioctl(2): TIOCMIWAIT takes the mask of lines as its argument, TIOCMGET
    // the address of an int. -1 with errno set on failure.
    int (*ioctl)(void* context, int fd, unsigned long request, uintptr_t argument) = nullptr;
    // As read(2) on a descriptor that blocks until a byte comes.
    long (*read)(void* context, int fd, char* buffer, size_t length) = nullptr;
    // As read(2), but waits at most wait_ms (0: not at all) for the first
    // byte; 0 when none came, -1 with errno set when the port failed.
    long (*read_waiting)(void* context, int fd, char* buffer, size_t length, int wait_ms) = nullptr;
    // The clock of the passes.
    ClockReading (*clock)(void* context) = nullptr;
    void (*impulse)(void* context, const TriggerImpulse& impulse) = nullptr;
    // trigger_connected or trigger_lost, each time it changes.
    void (*state)(void* context, int state) = nullptr;
    // The number of the line mode's lines read away at an open, when any.
    void (*dropped)(void* context, int lines) = nullptr;
    // Sleeps; false when the watch is to end (the tests' fake port).
    bool (*pause)(void* context, int ms) = nullptr;
};

// Opens the device; on a modem-status line only when its lines can be
// read (a pseudo-terminal's cannot). In the line mode what was waiting on
// it is read first (see trigger_settle_ms): its finishes with a time of day
// go to the port's impulse as waited, the others, a part of a line counted
// as one, are told to the port's dropped. The descriptor, or -1.
int open_trigger(const TriggerSetting& setting, const TriggerPort& port);

// Watches until the port's pause says to end; first_fd is a device the
// caller already opened (-1 for none).
void watch_trigger(const TriggerSetting& setting, const TriggerPort& port, int first_fd);

}  // namespace platform
