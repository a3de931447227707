// A command of the operator's own, given on the command line, run in the
// background through /bin/sh -c: the export's publishing after each write.
// Nothing but the command's own text reaches the shell.
#pragma once

#include <string>

namespace host {

struct Child {
    int pid = -1;
    int error_fd = -1;       // the read end of the command's stderr
    std::string error_text;  // what it wrote there, its first bytes only
};

// Starts /bin/sh -c command in a process group of its own, so that a
// Ctrl-C at the terminal does not cut a copy short; its stdin and stdout
// are /dev/null, its stderr is kept. False, with errno, when it could not
// be started.
bool child_start(const std::string& command, Child& child);

// Takes what the command wrote on stderr so far, never waiting. True once
// it has ended, with its wait status; the child is then closed.
bool child_ended(Child& child, int& wait_status);

// How a wait status ended the command: "skoncil s kodem 23", "ukoncen
// signalem 9".
std::string child_status_text(int wait_status);

}  // namespace host
