// The race folder as this run holds it: the lock that keeps a second copy
// of the program out, and what a save cut short left behind.
#pragma once

inline constexpr const char* lock_file_name = "lapo.lck";

// Takes the folder's lock; a second copy in the folder ends here with status
// 2. Where the lock was had, the temporary files of a save that a crash or
// a power cut interrupted are removed: the race is in lapo.dat and lapo.jrn.
void take_race_folder();
// True when this run holds the lock since its start.
bool race_folder_locked();

// Once a second: the lock file may have been removed or replaced under the
// running program, and a second copy could start beside it. Takes it again.
void check_race_folder_lock();

// The warning that stands on the message line while the folder is not
// safely this run's, or nullptr.
const char* race_folder_warning();
// True for the text of any such warning, also one whose cause has gone.
bool is_race_folder_warning(const char* text);

// Forgets the lock of the runs before, as a new process would; the lock
// itself is the machine's.
void race_folder_reset();
