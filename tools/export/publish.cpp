// The publishing command's runs and how they end.
#include "export/publish.hpp"

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "host/failure_text.hpp"
#include "host/host_clock.hpp"

namespace {

// A failure shows this many lines of what the command wrote on stderr.
constexpr int error_lines_shown = 3;

// waiting is cleared before the command starts, so it then marks only writes that come during this
// run. When the start fails, running stays false and nothing is tried again until the next write.
void start(Publisher& publisher) {
    publisher.waiting = false;
    if (host::child_start(publisher.command, publisher.child)) {
        publisher.running = true;
        return;
    }
    std::fprintf(stderr, "lapo-export: prikaz po zapisu nejde spustit: %s\n",
                 host::failure_text(errno));
    publisher.failed = true;
}

// Reads the error text from publisher.child, so it has to run before start hands the same child to
// the next command.
void say_failure(const Publisher& publisher, int wait_status) {
    std::fprintf(stderr, "lapo-export: prikaz po zapisu %s; zkusim ho znovu po dalsim zapisu\n",
                 host::child_status_text(wait_status).c_str());
    const std::string& text = publisher.child.error_text;
    size_t at = 0;
    for (int line = 0; line < error_lines_shown && at < text.size(); ++line) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // An empty line is not printed but still counts towards the limit: of "a", an empty line,
        // "b" and "c", only "a" and "b" are shown.
        if (end > at) std::fprintf(stderr, "lapo-export:   %s\n", text.substr(at, end - at).c_str());
        at = end + 1;
    }
}

}  // namespace

void publish_written(Publisher& publisher) {
    if (publisher.command.empty()) return;
    if (publisher.running) {
        publisher.waiting = true;
        return;
    }
    start(publisher);
}

// Has to be called repeatedly, as running is cleared only here.
void publish_check(Publisher& publisher) {
    if (!publisher.running) return;
    int wait_status = 0;
    if (!host::child_ended(publisher.child, wait_status)) return;
    publisher.running = false;
    // A command ended by a signal counts as failed, like one with a nonzero exit code.
    if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) {
        if (publisher.failed) std::fprintf(stderr, "lapo-export: prikaz po zapisu opet uspel\n");
        publisher.failed = false;
    } else {
        say_failure(publisher, wait_status);
        publisher.failed = true;
    }
    // The waiting run starts even when the one before it failed.
    if (publisher.waiting) start(publisher);
}

bool publish_busy(const Publisher& publisher) { return publisher.running; }

// wait_ms covers both runs together. The check comes before the deadline test, so even a wait of 0
// takes in a command that has already ended.
void publish_finish(Publisher& publisher, int wait_ms) {
    const int64_t until = host::steady_ms() + wait_ms;
    for (;;) {
        publish_check(publisher);
        if (!publisher.running) return;
        if (host::steady_ms() >= until) break;
        usleep(20 * 1000);
    }
    std::fprintf(stderr, "lapo-export: prikaz po zapisu jeste bezi (proces %d), ponechan%s\n",
                 publisher.child.pid,
                 publisher.waiting ? "; posledni zapis nezverejnen" : "");
}
