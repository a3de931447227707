// Publishing the outputs after each write of --watch: the operator's
// command (--then, e.g. an rsync to the web server) run in the background,
// one at a time, so that the watch never waits on the network. A write that
// comes while the command runs is published once it ends; of several such
// writes, the last one is what it then finds in the folder, so one run
// stands for them all.
#pragma once

#include <cstdint>
#include <string>

#include "host/child_process.hpp"

struct Publisher {
    std::string command;  // empty: nothing is published
    host::Child child;
    bool running = false;
    bool waiting = false;  // a write came while the command ran
    bool failed = false;   // the last run failed: the next success is said
};

// After a write: runs the command now, or once the running one has ended.
void publish_written(Publisher& publisher);

// Takes the end of a running command, says how it failed, and starts the
// one that waits. Never waits itself.
void publish_check(Publisher& publisher);

bool publish_busy(const Publisher& publisher);

// The watch ends: waits up to wait_ms for the running command and the one
// that waits, then says what was left running.
void publish_finish(Publisher& publisher, int wait_ms);
