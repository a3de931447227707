// The key journal.
#include "files/journal.hpp"

#include <cstring>

#include "files/numbered_file.hpp"
#include "files/snapshot.hpp"
#include "platform/platform.hpp"

namespace {

constexpr size_t read_block_records = 256;

// Everything the journal knows of the run; journal_reset() forgets it.
struct JournalState {
    // The journal belongs to the race it was begun for: a race state replaced
    // since (a test's fresh machine) is not journaled into it.
    bool running = false;
    // A run from an archive: journals once it has saved lapo.dat.
    bool after_first_save = false;
    int32_t race_created_at = 0;
    TimeStamp race_time_base;
    bool off = false;
    bool replaying = false;
    platform::FileHandle append_handle = -1;
    uint32_t record_index = 0;
    uint8_t header_bytes[journal_header_size];
    uint32_t header_check = 0;
    // Start-up: the header examined and the replay's reading.
    JournalHeader examined;
    uint8_t examined_bytes[journal_header_size];
    bool examined_holds_race = false;  // the race block of examined_race decodes
    platform::FileHandle replay_handle = -1;
    size_t block_length = 0;
    size_t block_at = 0;
    uint32_t replay_index = 0;
    bool torn = false;
    bool read_failed = false;
    // The name lapo.jrn was kept aside as.
    char bad_name[16] = {};
    // The journal of a working save in progress: written beside the old one
    // before lapo.dat is replaced, put in its place right after.
    bool save_prepared = false;
    uint8_t save_header[journal_header_size];
};
JournalState state;

// Room for the replay's reading, for hashing lapo.dat and for a journal's
// race block, filled before each use.
uint8_t block[read_block_records * journal_record_size];
uint8_t snapshot_bytes[snapshot_size + 1];
uint8_t race_block[journal_race_size];
// The race block of the journal examined at start-up.
uint8_t examined_race[journal_race_size];

// Reads up to length bytes; the count read.
size_t read_whole(platform::FileHandle file, uint8_t* into, size_t length) {
    size_t got = 0;
    while (got < length) {
        size_t n = platform::file_read(file, into + got, length - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

void close_append() {
    if (state.append_handle >= 0) platform::file_close(state.append_handle);
    state.append_handle = -1;
}

void use_header(const uint8_t* bytes) {
    std::memcpy(state.header_bytes, bytes, journal_header_size);
    state.header_check = journal_header_check(state.header_bytes);
}

void claim_race() {
    state.race_created_at = race.created_at;
    state.race_time_base = race.time_base;
}

bool race_claimed() {
    const TimeStamp& base = race.time_base;
    return race.created_at == state.race_created_at &&
           base.seconds == state.race_time_base.seconds &&
           base.millis == state.race_time_base.millis && base.zone == state.race_time_base.zone &&
           base.dst == state.race_time_base.dst;
}

// Hash of lapo.dat as it is on the disk; false when it cannot be read whole.
bool working_file_hash(uint64_t& hash) {
    platform::FileHandle file = platform::file_open_read(working_snapshot_name);
    if (file < 0) return false;
    size_t length = read_whole(file, snapshot_bytes, sizeof snapshot_bytes);
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    if (failed) return false;
    hash = journal_hash(snapshot_bytes, length);
    return true;
}

// What is not ours (a FIFO of that name) is not ours to remove.
void remove_temporary() {
    if (!platform::name_is_special(temporary_journal_name))
        platform::file_remove(temporary_journal_name);
}

// Writes lapo.jrn.new whole and pushes it to the disk: the header and the
// race as it is now, which the keys from here on act on.
bool write_temporary(const uint8_t* header) {
    platform::FileHandle file = platform::file_create(temporary_journal_name);
    if (file < 0) return false;
    encode_journal_race(race, journal_header_check(header), race_block);
    bool ok = platform::file_write(file, header, journal_header_size) == journal_header_size &&
              platform::file_write(file, race_block, sizeof race_block) == sizeof race_block;
    ok = ok && platform::file_sync(file);
    ok = platform::file_close(file) && ok;
    if (!ok) remove_temporary();
    return ok;
}

// The journal written by write_temporary is appended to from here on.
bool resume_after(const uint8_t* header, uint32_t records) {
    state.append_handle = platform::file_open_append(journal_name);
    if (state.append_handle < 0) return false;
    use_header(header);
    state.record_index = records;
    return true;
}

// Replaces lapo.jrn in one step by a journal of the race as it is now. The
// handle then appends to it.
bool write_journal(const uint8_t* header) {
    close_append();
    if (!write_temporary(header)) return false;
    if (!platform::file_rename(temporary_journal_name, journal_name)) {
        remove_temporary();
        return false;
    }
    if (!platform::folder_sync()) return false;
    return resume_after(header, 0);
}

bool start_after(const uint8_t* header) {
    state.off = !write_journal(header);
    return !state.off;
}

// Reads the first bytes of a file as a journal header after lapo.dat of
// hash. -1 when the system failed to read it, 1 when it fits, 0 otherwise.
int header_fits(const char* name, uint64_t hash) {
    platform::FileHandle file = platform::file_open_read(name);
    if (file < 0) return platform::name_is_special(name) ? 0 : -1;
    uint8_t bytes[journal_header_size];
    size_t got = read_whole(file, bytes, journal_header_size);
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    if (failed) return -1;
    JournalHeader header;
    return got == journal_header_size && decode_journal_header(bytes, header) &&
           header.kind == JOURNAL_AFTER_SNAPSHOT && header.snapshot_hash == hash;
}

bool read_block() {
    state.block_length = 0;
    state.block_at = 0;
    while (state.block_length < sizeof block) {
        size_t got = platform::file_read(state.replay_handle, block + state.block_length,
                                         sizeof block - state.block_length);
        if (got == 0) break;
        state.block_length += got;
    }
    if (platform::file_failed(state.replay_handle)) {
        state.read_failed = true;
        return false;
    }
    return state.block_length > 0;
}

}  // namespace

namespace {

// A new run: nothing of an earlier one in this process is carried over.
void forget_run() {
    state.running = false;
    state.after_first_save = false;
    state.off = false;
    state.replaying = false;
    state.append_handle = -1;  // handles of an earlier run are not ours to close
    state.replay_handle = -1;
    state.torn = false;
    state.read_failed = false;
    state.bad_name[0] = 0;
}

}  // namespace

int16_t journal_examine(int16_t restore_result, int32_t& created_at, TimeStamp& time_base) {
    forget_run();
    state.examined = JournalHeader{};
    state.examined_holds_race = false;
    if (!platform::name_exists(journal_name)) return JOURNAL_NONE;
    platform::FileHandle file = platform::file_open_read(journal_name);
    if (file < 0)
        return platform::name_is_special(journal_name) ? JOURNAL_FOREIGN : JOURNAL_READ_FAILED;
    size_t got = read_whole(file, state.examined_bytes, journal_header_size);
    bool whole = got == journal_header_size &&
                 decode_journal_header(state.examined_bytes, state.examined);
    bool race_whole = false;
    if (whole && state.examined.version >= 2) {
        race_whole = read_whole(file, examined_race, sizeof examined_race) == sizeof examined_race;
    }
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    if (failed) return JOURNAL_READ_FAILED;
    if (!whole) return JOURNAL_FOREIGN;
    if (state.examined.version >= 2) {
        // A race block that does not decode is no race to replay keys over.
        if (!race_whole ||
            !journal_race_valid(examined_race, journal_header_check(state.examined_bytes)))
            return JOURNAL_FOREIGN;
        state.examined_holds_race = true;
    }
    if (state.examined.kind == JOURNAL_AFTER_NEW_RACE) {
        if (restore_result != RESTORE_NOTHING) return JOURNAL_FOREIGN;
        created_at = state.examined.created_at;
        time_base = state.examined.time_base;
        return JOURNAL_NEW_RACE;
    }
    if (restore_result != RESTORE_OK) return JOURNAL_FOREIGN;
    uint64_t hash = 0;
    if (!working_file_hash(hash)) return JOURNAL_READ_FAILED;
    return hash == state.examined.snapshot_hash ? JOURNAL_REPLAY : JOURNAL_FOREIGN;
}

bool journal_holds_race() { return state.examined_holds_race; }

void journal_restore_race() {
    if (journal_holds_race())
        decode_journal_race(examined_race, journal_header_check(state.examined_bytes), race);
}

bool journal_keep_foreign() {
    return keep_aside_numbered(journal_name, "lapo000.jrn.bad", state.bad_name,
                               sizeof state.bad_name);
}

const char* kept_bad_journal_name() { return state.bad_name; }

bool journal_replay_open() {
    state.replay_handle = platform::file_open_read(journal_name);
    state.replay_index = 0;
    state.torn = false;
    state.read_failed = false;
    state.block_length = state.block_at = 0;
    // The header and the race were read whole when the journal was
    // examined: a failure now is the system's, not the journal's.
    state.read_failed = true;
    if (state.replay_handle < 0) return false;
    size_t skip = state.examined_holds_race ? journal_records_offset : journal_header_size;
    size_t got = 0;
    while (got < skip) {
        size_t want = skip - got < sizeof block ? skip - got : sizeof block;
        size_t n = platform::file_read(state.replay_handle, block, want);
        if (n == 0) break;
        got += n;
    }
    state.read_failed = got != skip || platform::file_failed(state.replay_handle);
    return !state.read_failed;
}

bool journal_replay_next(JournalRecord& record) {
    if (state.replay_handle < 0 || state.torn || state.read_failed) return false;
    if (state.block_at == state.block_length && !read_block()) return false;
    if (state.block_length - state.block_at < journal_record_size) {
        // A partial record is only the end if nothing follows it.
        size_t have = state.block_length - state.block_at;
        std::memmove(block, block + state.block_at, have);
        size_t more = 0;
        while (have + more < journal_record_size) {
            size_t got = platform::file_read(state.replay_handle, block + have + more,
                                             sizeof block - have - more);
            if (got == 0) break;
            more += got;
        }
        state.block_at = 0;
        state.block_length = have + more;
        if (platform::file_failed(state.replay_handle)) {
            state.read_failed = true;
            return false;
        }
        if (state.block_length < journal_record_size) {
            state.torn = true;
            return false;
        }
    }
    if (!decode_journal_record(block + state.block_at, journal_header_check(state.examined_bytes),
                               state.replay_index, record)) {
        state.torn = true;
        return false;
    }
    state.block_at += journal_record_size;
    ++state.replay_index;
    return true;
}

bool journal_tail_torn() { return state.torn; }

bool journal_read_failed() { return state.read_failed; }

void journal_replay_close() {
    if (state.replay_handle >= 0) platform::file_close(state.replay_handle);
    state.replay_handle = -1;
}

bool journal_begin_fresh() {
    claim_race();
    state.running = true;
    JournalHeader header;
    uint64_t hash = 0;
    if (platform::name_exists(working_snapshot_name) && working_snapshot_is_ours() &&
        working_file_hash(hash)) {
        header.kind = JOURNAL_AFTER_SNAPSHOT;
        header.snapshot_hash = hash;
    } else {
        header.kind = JOURNAL_AFTER_NEW_RACE;
        header.created_at = race.created_at;
        header.time_base = race.time_base;
    }
    uint8_t bytes[journal_header_size];
    encode_journal_header(header, bytes);
    return start_after(bytes);
}

bool journal_running() { return state.running && race_claimed(); }

bool journal_awaits_first_save() {
    return state.after_first_save && !state.running && race_claimed();
}

void journal_after_first_save() {
    forget_run();
    claim_race();
    state.after_first_save = true;
}

bool journal_off() { return state.off; }

bool journal_append(const TimeStamp& clock, int key) {
    if (!journal_running() || state.off || state.replaying) return false;
    JournalRecord record;
    record.clock = clock;
    record.key = static_cast<int16_t>(key);
    uint8_t out[journal_record_size];
    encode_journal_record(record, state.header_check, state.record_index, out);
    bool ok = state.append_handle >= 0 &&
              platform::file_write(state.append_handle, out, sizeof out) == sizeof out &&
              platform::file_sync(state.append_handle);
    if (!ok) {
        // A cut record may sit at the end now: only a new journal after a
        // save is safe to append to.
        close_append();
        state.off = true;
        return false;
    }
    ++state.record_index;
    return true;
}

// Whether this run's race is journaled from the save on: it is, or it is a
// run from an archive at its first save.
static bool journals_after_save() {
    if (state.replaying || !race_claimed()) return false;
    return state.running || state.after_first_save;
}

bool journal_prepare_save(const uint8_t* image, size_t length) {
    state.save_prepared = false;
    if (!journals_after_save()) return false;
    JournalHeader header;
    header.kind = JOURNAL_AFTER_SNAPSHOT;
    header.snapshot_hash = journal_hash(image, length);
    encode_journal_header(header, state.save_header);
    state.save_prepared = write_temporary(state.save_header);
    return state.save_prepared;
}

void journal_switch_at_save() {
    if (!journals_after_save()) return;
    close_append();
    if (!state.running) {
        // An archive's run journals from its first save of lapo.dat on; a
        // journal left by the lapo.dat it replaced is kept aside.
        if (platform::name_exists(journal_name)) journal_keep_foreign();
        state.after_first_save = false;
        state.running = true;
    }
    state.off = true;  // until the save is on the disk
    if (state.save_prepared && platform::file_rename(temporary_journal_name, journal_name)) return;
    state.save_prepared = false;
    // The old journal's keys are in lapo.dat now; replayed over it they
    // would count twice, so it must not stay when no new one is there.
    remove_temporary();
    platform::file_remove(journal_name);
}

void journal_cancel_save() {
    if (state.save_prepared) remove_temporary();
    state.save_prepared = false;
}

void journal_after_working_save() {
    if (!journals_after_save() || !state.save_prepared) return;
    state.save_prepared = false;
    state.off = !resume_after(state.save_header, 0);
}

bool journal_settle_cut_save(int16_t restore_result) {
    if (!platform::name_exists(temporary_journal_name) ||
        platform::name_is_special(temporary_journal_name))
        return true;
    uint64_t hash = 0;
    int new_fits = 0;
    int old_fits = 0;
    if (restore_result == RESTORE_OK && working_file_hash(hash)) {
        new_fits = header_fits(temporary_journal_name, hash);
        old_fits = platform::name_exists(journal_name) ? header_fits(journal_name, hash) : 0;
    }
    // A journal that could not be read may fit: start-up says so.
    if (old_fits < 0) return true;
    // The journal of lapo.dat may be the one the system failed to read:
    // nothing is moved or removed, and the start ends naming it.
    if (new_fits < 0) return false;
    if (new_fits == 1 && old_fits == 0) {
        // The save got lapo.dat in place, not its journal: every key of the
        // old one is in lapo.dat.
        if (platform::file_rename(temporary_journal_name, journal_name)) platform::folder_sync();
        return true;
    }
    remove_temporary();
    return true;
}

void journal_stop() {
    if (!journal_running()) return;
    close_append();
    state.off = true;
}

void journal_remove() {
    if (!journal_running()) return;
    close_append();
    state.running = false;
    platform::file_remove(journal_name);
}

void journal_set_replaying(bool on) { state.replaying = on; }

bool journal_replaying() { return state.replaying; }

void journal_reset() { state = JournalState{}; }
