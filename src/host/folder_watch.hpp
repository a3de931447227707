// Waiting for files of one folder to change, for the export's live mode:
// inotify on the folder (a file replaced by a rename is seen too) and
// SIGINT, SIGTERM or SIGHUP (the terminal closed) as the request to stop.
#pragma once

namespace host {

// Starts watching folder. False, with errno set, when the kernel refused.
// From here on SIGINT, SIGTERM and SIGHUP no longer end the process: they
// end the wait with watch_stop.
bool watch_start(const char* folder);

inline constexpr int watch_timeout = 0;
inline constexpr int watch_changed = 1;  // one of the watched names changed
inline constexpr int watch_stop = 2;     // SIGINT, SIGTERM or SIGHUP
inline constexpr int watch_failed = -1;  // the folder went away or reading failed

// Waits at most timeout_ms (negative: without end) for a change of one of
// the names (created, written, renamed over, removed).
int watch_wait(int timeout_ms, const char* const* names, int name_count);

// The signal that ended the wait, 0 if none.
int watch_stop_signal();

}  // namespace host
