// Folder watch on inotify, with a self-pipe for the stop signals.
#include "host/folder_watch.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {

// Waits for named files in one folder to change or for a stop signal to come. watch_start fills
// these process-wide descriptors and only then installs on_stop, which writes to the pipe;
// watch_wait polls the pipe together with inotify, so watch_start must have succeeded first.
// stop_signal is never cleared: once a signal has come, each later wait returns watch_stop.
int inotify_fd = -1;
int stop_pipe[2] = {-1, -1};
volatile sig_atomic_t stop_signal = 0;

// The byte in the pipe wakes poll even when the signal lands between the test of stop_signal and
// the poll call. The pipe does not block, so a full one cannot hang the handler, and errno is put
// back for the code it interrupted.
void on_stop(int signal_number) {
    stop_signal = signal_number;
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(stop_pipe[1], &byte, 1);
    errno = saved;
}

bool watched(const char* name, const char* const* names, int name_count) {
    for (int i = 0; i < name_count; ++i) {
        if (std::strcmp(name, names[i]) == 0) return true;
    }
    return false;
}

}  // namespace

namespace host {

bool watch_start(const char* folder) {
    if (pipe2(stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    inotify_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_fd < 0) return false;
    const uint32_t events = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM |
                            IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (inotify_add_watch(inotify_fd, folder, events) < 0) return false;
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

int watch_wait(int timeout_ms, const char* const* names, int name_count) {
    for (;;) {
        if (stop_signal != 0) return watch_stop;
        pollfd fds[2] = {{inotify_fd, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, timeout_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return watch_failed;
        }
        if (stop_signal != 0) return watch_stop;
        if (ready == 0) return watch_timeout;
        if ((fds[0].revents & POLLIN) == 0) continue;
        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        // Empties the queue until EAGAIN, so a burst of events ends in one watch_changed rather
        // than several.
        for (;;) {
            ssize_t got = read(inotify_fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN) break;
                return watch_failed;
            }
            for (char* at = buffer; at < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return watch_failed;
                // A full queue lost events: anything may have changed.
                if (event->mask & IN_Q_OVERFLOW) changed = true;
                // len is 0 for an event without a name, and name must not be read then. Otherwise
                // len counts the padding too, so the step below lands on the next event.
                if (event->len > 0 && watched(event->name, names, name_count)) changed = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (changed) return watch_changed;
    }
}

int watch_stop_signal() { return stop_signal; }

}  // namespace host
