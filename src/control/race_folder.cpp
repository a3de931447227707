// The race folder's lock and the leftovers of cut saves.
#include "control/race_folder.hpp"

#include <cstring>

#include "files/report.hpp"
#include "files/snapshot.hpp"
#include "platform/platform.hpp"

namespace {

// The temporaries of a working save, a report and an archive: never the only
// copy of anything, since each is renamed or linked into place only once it
// is whole on the disk. The journal's own (lapo.jrn.new) may have to take
// over from lapo.jrn; the journal settles it.
constexpr const char* cut_save_leftovers[] = {temporary_snapshot_name, temporary_report_name,
                                              temporary_archive_name};

constexpr const char* unlocked_warning =
    "Pozor ! Slozku nejde zamknout (lapo.lck), ukladani asi selze !";
constexpr const char* second_copy_warning =
    "Pozor ! V teto slozce bezi dalsi kopie programu, ukladani je nebezpecne !";

// What this run knows of the lock; race_folder_reset() forgets it.
struct FolderLock {
    // The outcome of the last take of the lock.
    int lock_state = platform::lock_unavailable;
    bool taken_at_start = false;
};
FolderLock folder;

}  // namespace

bool race_folder_locked() { return folder.taken_at_start; }

void take_race_folder() {
    int lock = platform::folder_lock(lock_file_name);
    if (lock == platform::lock_held_elsewhere) {
        platform::plain_write("Program uz v teto slozce bezi !\n");
        platform::process_exit(2);
    }
    // Where no lock can be had at all (a read-only folder) no copy can save
    // either, and a look at an archive must still be possible.
    folder.lock_state = lock;
    folder.taken_at_start = lock == platform::lock_taken;
    if (!folder.taken_at_start) return;
    for (const char* name : cut_save_leftovers)
        if (platform::name_exists(name) && !platform::name_is_special(name))
            platform::file_remove(name);
}

void check_race_folder_lock() {
    if (folder.taken_at_start) folder.lock_state = platform::folder_lock(lock_file_name);
}

bool is_race_folder_warning(const char* text) {
    return std::strcmp(text, unlocked_warning) == 0 || std::strcmp(text, second_copy_warning) == 0;
}

const char* race_folder_warning() {
    if (folder.lock_state == platform::lock_taken) return nullptr;
    return folder.lock_state == platform::lock_held_elsewhere ? second_copy_warning
                                                              : unlocked_warning;
}

void race_folder_reset() { folder = FolderLock{}; }
