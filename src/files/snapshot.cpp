// Snapshot files.
#include "files/snapshot.hpp"

#include <cstring>

#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/numbered_file.hpp"
#include "platform/platform.hpp"

namespace {

constexpr int16_t save_cannot_create = -1;
constexpr int16_t save_write_failed = -2;

// One more byte than the layout, to tell a file that is too long.
uint8_t file_bytes[snapshot_size + 1];
uint8_t image[snapshot_size];
// A restore decodes and checks here before the race is replaced. Static:
// the race state is too large for the stack and nothing here allocates.
RaceState scratch;

// What the snapshot file knows of the run; snapshot_reset() forgets it.
struct SnapshotState {
    // The name an unrestored lapo.dat was kept aside as.
    char bad_name[numbered_name_size] = {};
    // lapo.dat holds this run's race: restored from it, written by it, or there
    // was none. A lapo.dat of another race (this run restored an archive, or a
    // mistyped name) is never replaced unseen.
    bool working_file_ours = false;
    // lapo.dat could not be restored; it is kept aside once start-up got
    // through the start list.
    bool unrestored_pending = false;
};
SnapshotState state;

// Reads at most snapshot_size + 1 bytes. False on a read failure.
bool read_whole(platform::FileHandle file, size_t& length) {
    length = 0;
    while (length < sizeof file_bytes) {
        size_t got = platform::file_read(file, file_bytes + length, sizeof file_bytes - length);
        if (got == 0) return !platform::file_failed(file);
        length += got;
    }
    return true;
}

// A lapo.dat that could not be restored still may hold a race: it goes to
// the first free lapoNNN.bad as it is, never over an earlier one.
bool keep_bad_working_file() {
    if (!keep_aside_numbered(working_snapshot_name, "lapo000.bad", state.bad_name,
                             sizeof state.bad_name))
        return false;
    state.working_file_ours = true;  // there is no lapo.dat now
    return true;
}

int16_t restore_from(const char* name, bool working) {
    platform::FileHandle file = platform::file_open_read(name);
    if (file < 0) {
        bool unreadable =
            working && platform::name_exists(name) && !platform::name_is_special(name);
        return unreadable ? RESTORE_READ_FAILED : RESTORE_CANNOT_OPEN;
    }
    size_t length = 0;
    bool read = read_whole(file, length);
    platform::file_close(file);
    if (!read) return working ? RESTORE_READ_FAILED : RESTORE_DAMAGED;
    scratch = RaceState{};
    int16_t result = decode_snapshot(file_bytes, length, scratch);
    if (result != RESTORE_OK) return result;
    if (!snapshot_values_valid(scratch)) return RESTORE_DAMAGED;
    // Checked: the same bytes now go into the race itself, which takes only
    // the fields a snapshot carries.
    decode_snapshot(file_bytes, length, race);
    if (race.view_mode == VIEW_HELP)
        race.view_before_help = race.measuring ? VIEW_FINISH : VIEW_LIST;
    return RESTORE_OK;
}

// Writes, pushes to the disk and closes; false if any of it failed.
bool write_image(platform::FileHandle file) {
    bool written = platform::file_write(file, image, sizeof image) == sizeof image;
    bool synced = written && platform::file_sync(file);
    bool closed = platform::file_close(file);
    return written && synced && closed;
}

int16_t save_working() {
    // A replayed key saves nothing: lapo.dat and the journal being replayed
    // must keep fitting each other until the replay is over. A save that was
    // journaled and then followed by more keys had failed, and so it does here.
    if (journal_replaying()) return save_write_failed;
    if (!state.working_file_ours && platform::name_exists(working_snapshot_name) &&
        !keep_bad_working_file())
        return save_cannot_create;
    platform::FileHandle file = platform::file_create(temporary_snapshot_name);
    if (file < 0) return save_cannot_create;
    if (!write_image(file)) {
        platform::file_remove(temporary_snapshot_name);
        return save_write_failed;
    }
    // The journal after the new lapo.dat is whole on the disk, under its
    // name, before lapo.dat changes: a cut between the two renames leaves
    // both at hand. A disk may write name changes in any order, so each
    // step below is pushed with the folder before the next one is made.
    bool journal_prepared = journal_prepare_save(image, sizeof image);
    if ((journal_prepared && !platform::folder_sync()) ||
        !platform::file_rename(temporary_snapshot_name, working_snapshot_name)) {
        platform::file_remove(temporary_snapshot_name);
        journal_cancel_save();
        return save_write_failed;
    }
    state.working_file_ours = true;
    // lapo.dat is replaced on the disk before the journal is: the old
    // lapo.dat beside the new journal would lose the old journal's keys.
    if (!platform::folder_sync()) {
        // Which lapo.dat a power cut leaves is open now: the old journal
        // stays as it is and takes no more keys until a save gets through.
        journal_cancel_save();
        journal_stop();
        return save_write_failed;
    }
    journal_switch_at_save();
    if (!platform::folder_sync()) {
        // Which journal a power cut leaves is open now: it stops until a
        // save gets through.
        journal_stop();
        return save_write_failed;
    }
    journal_after_working_save();
    return 0;
}

int16_t save_archive() {
    return write_numbered_file("lapo000.dat", temporary_archive_name, image, sizeof image);
}

}  // namespace

int16_t load_snapshot(const char* named_file) {
    state.bad_name[0] = 0;
    state.unrestored_pending = false;
    bool working = named_file == nullptr || std::strcmp(named_file, working_snapshot_name) == 0;
    if (!working) {
        state.working_file_ours = !platform::name_exists(working_snapshot_name);
        return restore_from(named_file, false);
    }
    state.working_file_ours = false;
    if (named_file == nullptr && !platform::name_exists(working_snapshot_name)) {
        state.working_file_ours = true;
        return RESTORE_NOTHING;
    }
    int16_t result = restore_from(working_snapshot_name, true);
    if (result == RESTORE_OK) {
        state.working_file_ours = true;
    } else if (result != RESTORE_READ_FAILED && platform::name_exists(working_snapshot_name)) {
        // Even one that cannot be opened may hold the race.
        state.unrestored_pending = true;
    }
    return result;
}

bool keep_unrestored_working_file() {
    bool kept = !state.unrestored_pending || keep_bad_working_file();
    state.unrestored_pending = false;
    return kept;
}

bool working_snapshot_is_ours() { return state.working_file_ours; }

int16_t save_snapshot(bool working) {
    encode_snapshot(race, image);
    return working ? save_working() : save_archive();
}

const char* kept_bad_snapshot_name() { return state.bad_name; }

void snapshot_reset() { state = SnapshotState{}; }
