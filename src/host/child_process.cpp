// The command run through posix_spawn: no code of ours runs in the child.
#include "host/child_process.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace {

// Enough for the first lines of a failure; the rest is read and dropped,
// so that a talkative command never waits on a full pipe.
constexpr size_t kept_error_bytes = 4096;

void take_errors(host::Child& child) {
    char buffer[4096];
    for (;;) {
        ssize_t got = read(child.error_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        size_t room = kept_error_bytes - std::min(kept_error_bytes, child.error_text.size());
        child.error_text.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
}

}  // namespace

namespace host {

bool child_start(const std::string& command, Child& child) {
    child = Child{};
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, error_pipe[1], 2);
    // The export ignores SIGPIPE for itself; the command gets the usual one.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    char shell[] = "/bin/sh";
    char dash_c[] = "-c";
    std::string text = command;
    char* argv[] = {shell, dash_c, text.data(), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, shell, &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(error_pipe[1]);
    if (failed != 0) {
        close(error_pipe[0]);
        errno = failed;
        return false;
    }
    fcntl(error_pipe[0], F_SETFL, O_NONBLOCK);
    child.pid = pid;
    child.error_fd = error_pipe[0];
    return true;
}

bool child_ended(Child& child, int& wait_status) {
    if (child.pid < 0) return true;
    take_errors(child);
    pid_t done = waitpid(child.pid, &wait_status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) return false;
    if (done < 0) wait_status = 0;
    // What it wrote just before it ended; a process it left behind may keep
    // the pipe open, so this never waits for the pipe's end.
    take_errors(child);
    close(child.error_fd);
    child.error_fd = -1;
    child.pid = -1;
    return true;
}

std::string child_status_text(int wait_status) {
    if (WIFSIGNALED(wait_status))
        return "ukoncen signalem " + std::to_string(WTERMSIG(wait_status));
    return "skoncil s kodem " + std::to_string(WEXITSTATUS(wait_status));
}

}  // namespace host
