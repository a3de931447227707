// The finish trigger on a real serial port: a thread of its own runs the
// watch (trigger_watch.cpp), blocked in the port's ioctl or read, and hands
// each impulse's clock reading to the main loop through a pipe, which
// wait_for_input watches beside the keyboard; the count of the lines it
// dropped at an open waits beside the pipe, which a record wakes.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/platform.hpp"
#include "platform/terminal/terminal_shared.hpp"
#include "platform/trigger_setting.hpp"
#include "platform/trigger_watch.hpp"

namespace {

// What goes through the pipe: an impulse, or a wake-up for a changed state.
struct PipeRecord {
    int32_t impulse;
    platform::TriggerImpulse taken;
};

struct Trigger {
    platform::TriggerSetting setting;
    bool set = false;  // a setting was read
    std::atomic<int> state{platform::trigger_none};
    std::atomic<int> dropped{0};  // lines dropped at opens, not yet taken
    int pipe_read = -1;
    int pipe_write = -1;
};

// Never destroyed: the watch's thread runs until the process ends.
Trigger& trigger = *new Trigger;

speed_t speed_of(int baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

int open_port(void*, const platform::TriggerSetting& setting) {
    // Not blocking in the open itself, which waits for DCD on some ports.
    int fd = open(setting.device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios mode{};
    if (tcgetattr(fd, &mode) != 0) {
        close(fd);
        return -1;
    }
    cfmakeraw(&mode);
    // The lines are inputs of ours: a DCD that drops must not hang up the port.
    mode.c_cflag |= CLOCAL | CREAD;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (setting.mode == platform::TriggerMode::text_line) {
        cfsetispeed(&mode, speed_of(setting.baud));
        cfsetospeed(&mode, speed_of(setting.baud));
    }
    tcsetattr(fd, TCSANOW, &mode);
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void close_port(void*, int fd) { close(fd); }

int port_ioctl(void*, int fd, unsigned long request, uintptr_t argument) {
    return ioctl(fd, request, argument);
}

long port_read(void*, int fd, char* buffer, size_t length) { return read(fd, buffer, length); }

long port_read_waiting(void*, int fd, char* buffer, size_t length, int wait_ms) {
    pollfd ready{fd, POLLIN, 0};
    int got = poll(&ready, 1, wait_ms);
    if (got <= 0) return got;  // EINTR: the caller asks again
    if ((ready.revents & POLLIN) == 0) {
        errno = EIO;  // hung up
        return -1;
    }
    long count = read(fd, buffer, length);
    if (count == 0) errno = EIO;
    return count == 0 ? -1 : count;
}

platform::ClockReading port_clock(void*) { return terminal::clock_reading_now(); }

void send(const PipeRecord& record) {
    // A full pipe (thousands of impulses not taken) drops the newest.
    ssize_t written = write(trigger.pipe_write, &record, sizeof record);
    (void)written;
}

void port_impulse(void*, const platform::TriggerImpulse& impulse) { send(PipeRecord{1, impulse}); }

void port_state(void*, int state) {
    trigger.state.store(state);
    send(PipeRecord{0, platform::TriggerImpulse{}});
}

void port_dropped(void*, int lines) {
    trigger.dropped.fetch_add(lines);
    send(PipeRecord{0, platform::TriggerImpulse{}});
}

bool port_pause(void*, int ms) {
    timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

namespace terminal {

int trigger_wake_fd() { return trigger.pipe_read; }

}  // namespace terminal

namespace platform {

void trigger_use_setting(const TriggerSetting& setting) {
    trigger.setting = setting;
    trigger.set = true;
}

void trigger_start() {
    if (!trigger.set || trigger.state.load() != trigger_none) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // No watch can hand anything over: the header and the message line
        // say the trigger is gone.
        trigger.state.store(trigger_lost);
        return;
    }
    trigger.pipe_read = ends[0];
    trigger.pipe_write = ends[1];
    static TriggerPort port;
    port.open = open_port;
    port.close = close_port;
    port.ioctl = port_ioctl;
    port.read = port_read;
    port.read_waiting = port_read_waiting;
    port.clock = port_clock;
    port.impulse = port_impulse;
    port.state = port_state;
    port.dropped = port_dropped;
    port.pause = port_pause;
    // The first screen already says whether the device is there.
    int first = open_trigger(trigger.setting, port);
    trigger.state.store(first >= 0 ? trigger_connected : trigger_lost);
    // The signals stay with the main thread, whose poll they wake: the watch
    // starts with all of them blocked.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread([first] { watch_trigger(trigger.setting, port, first); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int trigger_state() { return trigger.state.load(); }

int trigger_take_dropped() { return trigger.dropped.exchange(0); }

bool trigger_take(TriggerImpulse& impulse) {
    if (trigger.pipe_read < 0) return false;
    PipeRecord record{};
    while (read(trigger.pipe_read, &record, sizeof record) == static_cast<ssize_t>(sizeof record)) {
        if (record.impulse != 0) {
            impulse = record.taken;
            return true;
        }
    }
    return false;
}

}  // namespace platform
