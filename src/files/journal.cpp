// The key journal.
#include "files/journal.hpp"

#include <cstring>

#include "files/numbered_file.hpp"
#include "files/snapshot.hpp"
#include "platform/platform.hpp"

namespace {

constexpr const char* temporary_journal_name = "lapo.jrn.new";
constexpr size_t read_block_records = 256;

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
platform::FileHandle replay_handle = -1;
uint8_t block[read_block_records * journal_record_size];
size_t block_length = 0;
size_t block_at = 0;
uint32_t replay_index = 0;
bool torn = false;
bool read_failed = false;

uint8_t snapshot_bytes[snapshot_size + 1];
char bad_name[16] = {};

void close_append() {
    if (append_handle >= 0) platform::file_close(append_handle);
    append_handle = -1;
}

void use_header(const uint8_t* bytes) {
    std::memcpy(header_bytes, bytes, journal_header_size);
    header_check = journal_header_check(header_bytes);
}

void claim_race() {
    race_created_at = race.created_at;
    race_time_base = race.time_base;
}

bool race_claimed() {
    const TimeStamp& base = race.time_base;
    return race.created_at == race_created_at && base.seconds == race_time_base.seconds &&
           base.millis == race_time_base.millis && base.zone == race_time_base.zone &&
           base.dst == race_time_base.dst;
}

// Hash of lapo.dat as it is on the disk; false when it cannot be read whole.
bool working_file_hash(uint64_t& hash) {
    platform::FileHandle file = platform::file_open_read(working_snapshot_name);
    if (file < 0) return false;
    size_t length = 0;
    while (length < sizeof snapshot_bytes) {
        size_t got =
            platform::file_read(file, snapshot_bytes + length, sizeof snapshot_bytes - length);
        if (got == 0) break;
        length += got;
    }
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

// Writes lapo.jrn.new whole and pushes it to the disk: header and the
// records of the journal being replayed from first up to end, renumbered
// under the new header.
bool write_temporary(const uint8_t* header, uint32_t first, uint32_t end) {
    platform::FileHandle file = platform::file_create(temporary_journal_name);
    if (file < 0) return false;
    bool ok = platform::file_write(file, header, journal_header_size) == journal_header_size;
    uint32_t check = journal_header_check(header);
    if (ok && end > first) {
        // The records come from the old journal: read again from its start.
        platform::FileHandle old = platform::file_open_read(journal_name);
        ok = old >= 0;
        uint8_t skipped[journal_header_size];
        uint8_t raw[journal_record_size];
        ok = ok && platform::file_read(old, skipped, sizeof skipped) == sizeof skipped;
        uint32_t old_check = journal_header_check(examined_bytes);
        for (uint32_t i = 0; ok && i < end; ++i) {
            size_t got = 0;
            while (got < journal_record_size) {
                size_t n = platform::file_read(old, raw + got, journal_record_size - got);
                if (n == 0) break;
                got += n;
            }
            JournalRecord record;
            ok = got == journal_record_size && decode_journal_record(raw, old_check, i, record);
            if (!ok || i < first) continue;
            uint8_t out[journal_record_size];
            encode_journal_record(record, check, i - first, out);
            ok = platform::file_write(file, out, sizeof out) == sizeof out;
        }
        if (old >= 0) platform::file_close(old);
    }
    ok = ok && platform::file_sync(file);
    ok = platform::file_close(file) && ok;
    if (!ok) remove_temporary();
    return ok;
}

// The journal written by write_temporary is appended to from here on.
bool resume_after(const uint8_t* header, uint32_t records) {
    append_handle = platform::file_open_append(journal_name);
    if (append_handle < 0) return false;
    use_header(header);
    record_index = records;
    return true;
}

// Replaces lapo.jrn in one step by header and the records of the journal
// being replayed from first up to end. The handle then appends to it.
bool write_journal(const uint8_t* header, uint32_t first, uint32_t end) {
    close_append();
    if (!write_temporary(header, first, end)) return false;
    if (!platform::file_rename(temporary_journal_name, journal_name)) {
        remove_temporary();
        return false;
    }
    if (!platform::folder_sync()) return false;
    return resume_after(header, end - first);
}

bool start_after(const uint8_t* header) {
    off = !write_journal(header, 0, 0);
    return !off;
}

// The journal of a working save in progress: written beside the old one
// before lapo.dat is replaced, put in its place right after.
bool save_prepared = false;
uint8_t save_header[journal_header_size];

// Reads the first bytes of a file as a journal header after lapo.dat of
// hash. -1 when the system failed to read it, 1 when it fits, 0 otherwise.
int header_fits(const char* name, uint64_t hash) {
    platform::FileHandle file = platform::file_open_read(name);
    if (file < 0) return platform::name_is_special(name) ? 0 : -1;
    uint8_t bytes[journal_header_size];
    size_t got = 0;
    while (got < journal_header_size) {
        size_t n = platform::file_read(file, bytes + got, journal_header_size - got);
        if (n == 0) break;
        got += n;
    }
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    if (failed) return -1;
    JournalHeader header;
    return got == journal_header_size && decode_journal_header(bytes, header) &&
           header.kind == JOURNAL_AFTER_SNAPSHOT && header.snapshot_hash == hash;
}

bool read_block() {
    block_length = 0;
    block_at = 0;
    while (block_length < sizeof block) {
        size_t got =
            platform::file_read(replay_handle, block + block_length, sizeof block - block_length);
        if (got == 0) break;
        block_length += got;
    }
    if (platform::file_failed(replay_handle)) {
        read_failed = true;
        return false;
    }
    return block_length > 0;
}

}  // namespace

namespace {

// A new run: nothing of an earlier one in this process is carried over.
void forget_run() {
    running = false;
    after_first_save = false;
    off = false;
    replaying = false;
    append_handle = -1;  // handles of an earlier run are not ours to close
    replay_handle = -1;
    torn = false;
    read_failed = false;
    bad_name[0] = 0;
}

}  // namespace

int16_t journal_examine(int16_t restore_result, int32_t& created_at, TimeStamp& time_base) {
    forget_run();
    if (!platform::name_exists(journal_name)) return JOURNAL_NONE;
    platform::FileHandle file = platform::file_open_read(journal_name);
    if (file < 0)
        return platform::name_is_special(journal_name) ? JOURNAL_FOREIGN : JOURNAL_READ_FAILED;
    size_t got = 0;
    while (got < journal_header_size) {
        size_t n = platform::file_read(file, examined_bytes + got, journal_header_size - got);
        if (n == 0) break;
        got += n;
    }
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    if (failed) return JOURNAL_READ_FAILED;
    if (got < journal_header_size || !decode_journal_header(examined_bytes, examined))
        return JOURNAL_FOREIGN;
    if (examined.kind == JOURNAL_AFTER_NEW_RACE) {
        if (restore_result != RESTORE_NOTHING) return JOURNAL_FOREIGN;
        created_at = examined.created_at;
        time_base = examined.time_base;
        return JOURNAL_NEW_RACE;
    }
    if (restore_result != RESTORE_OK) return JOURNAL_FOREIGN;
    uint64_t hash = 0;
    if (!working_file_hash(hash)) return JOURNAL_READ_FAILED;
    return hash == examined.snapshot_hash ? JOURNAL_REPLAY : JOURNAL_FOREIGN;
}

bool journal_keep_foreign() {
    return keep_aside_numbered(journal_name, "lapo000.jrn.bad", bad_name, sizeof bad_name);
}

const char* kept_bad_journal_name() { return bad_name; }

bool journal_replay_open() {
    replay_handle = platform::file_open_read(journal_name);
    replay_index = 0;
    torn = false;
    read_failed = false;
    block_length = block_at = 0;
    // The header was read whole when the journal was examined: a failure
    // now is the system's, not the journal's.
    read_failed = true;
    if (replay_handle < 0) return false;
    uint8_t skip[journal_header_size];
    size_t got = 0;
    while (got < journal_header_size) {
        size_t n = platform::file_read(replay_handle, skip + got, journal_header_size - got);
        if (n == 0) break;
        got += n;
    }
    read_failed = got != journal_header_size;
    return !read_failed;
}

bool journal_replay_next(JournalRecord& record) {
    if (replay_handle < 0 || torn || read_failed) return false;
    if (block_at == block_length && !read_block()) return false;
    if (block_length - block_at < journal_record_size) {
        // A partial record is only the end if nothing follows it.
        size_t have = block_length - block_at;
        std::memmove(block, block + block_at, have);
        size_t more = 0;
        while (have + more < journal_record_size) {
            size_t got =
                platform::file_read(replay_handle, block + have + more, sizeof block - have - more);
            if (got == 0) break;
            more += got;
        }
        block_at = 0;
        block_length = have + more;
        if (platform::file_failed(replay_handle)) {
            read_failed = true;
            return false;
        }
        if (block_length < journal_record_size) {
            torn = true;
            return false;
        }
    }
    if (!decode_journal_record(block + block_at, journal_header_check(examined_bytes), replay_index,
                               record)) {
        torn = true;
        return false;
    }
    block_at += journal_record_size;
    ++replay_index;
    return true;
}

bool journal_tail_torn() { return torn; }

bool journal_read_failed() { return read_failed; }

bool journal_replay_finish(int32_t replayed, bool stopped_early) {
    if (replay_handle >= 0) platform::file_close(replay_handle);
    replay_handle = -1;
    claim_race();
    running = true;
    uint32_t end = static_cast<uint32_t>(replayed);
    if (torn || stopped_early) {
        off = !write_journal(examined_bytes, 0, end);
    } else {
        use_header(examined_bytes);
        record_index = end;
        append_handle = platform::file_open_append(journal_name);
        off = append_handle < 0;
    }
    return !off;
}

bool journal_begin_fresh() {
    claim_race();
    running = true;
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

bool journal_running() { return running && race_claimed(); }

bool journal_awaits_first_save() { return after_first_save && !running && race_claimed(); }

void journal_after_first_save() {
    forget_run();
    claim_race();
    after_first_save = true;
}

bool journal_off() { return off; }

bool journal_append(const TimeStamp& clock, int key) {
    if (!journal_running() || off || replaying) return false;
    JournalRecord record;
    record.clock = clock;
    record.key = static_cast<int16_t>(key);
    uint8_t out[journal_record_size];
    encode_journal_record(record, header_check, record_index, out);
    bool ok = append_handle >= 0 &&
              platform::file_write(append_handle, out, sizeof out) == sizeof out &&
              platform::file_sync(append_handle);
    if (!ok) {
        // A cut record may sit at the end now: only a new journal after a
        // save is safe to append to.
        close_append();
        off = true;
        return false;
    }
    ++record_index;
    return true;
}

// Whether this run's race is journaled from the save on: it is, or it is a
// run from an archive at its first save.
static bool journals_after_save() {
    if (replaying || !race_claimed()) return false;
    return running || after_first_save;
}

void journal_prepare_save(const uint8_t* image, size_t length) {
    save_prepared = false;
    if (!journals_after_save()) return;
    JournalHeader header;
    header.kind = JOURNAL_AFTER_SNAPSHOT;
    header.snapshot_hash = journal_hash(image, length);
    encode_journal_header(header, save_header);
    save_prepared = write_temporary(save_header, 0, 0);
}

void journal_switch_at_save() {
    if (!journals_after_save()) return;
    close_append();
    if (!running) {
        // An archive's run journals from its first save of lapo.dat on; a
        // journal left by the lapo.dat it replaced is kept aside.
        if (platform::name_exists(journal_name)) journal_keep_foreign();
        after_first_save = false;
        running = true;
    }
    off = true;  // until the save is on the disk
    if (save_prepared && platform::file_rename(temporary_journal_name, journal_name)) return;
    save_prepared = false;
    // The old journal's keys are in lapo.dat now; replayed over it they
    // would count twice, so it must not stay when no new one is there.
    remove_temporary();
    platform::file_remove(journal_name);
}

void journal_cancel_save() {
    if (save_prepared) remove_temporary();
    save_prepared = false;
}

void journal_after_working_save() {
    if (!journals_after_save() || !save_prepared) return;
    save_prepared = false;
    off = !resume_after(save_header, 0);
}

void journal_settle_cut_save(int16_t restore_result) {
    if (!platform::name_exists(temporary_journal_name) ||
        platform::name_is_special(temporary_journal_name))
        return;
    uint64_t hash = 0;
    int new_fits = 0;
    int old_fits = 0;
    if (restore_result == RESTORE_OK && working_file_hash(hash)) {
        new_fits = header_fits(temporary_journal_name, hash);
        old_fits = platform::name_exists(journal_name) ? header_fits(journal_name, hash) : 0;
    }
    // A journal that could not be read may fit: start-up says so.
    if (old_fits < 0) return;
    if (new_fits == 1 && old_fits == 0) {
        // The save got lapo.dat in place, not its journal: every key of the
        // old one is in lapo.dat.
        if (platform::file_rename(temporary_journal_name, journal_name)) platform::folder_sync();
        return;
    }
    remove_temporary();
}

void journal_stop() {
    if (!journal_running()) return;
    close_append();
    off = true;
}

void journal_remove() {
    if (!journal_running()) return;
    close_append();
    running = false;
    platform::file_remove(journal_name);
}

void journal_set_replaying(bool on) { replaying = on; }

bool journal_replaying() { return replaying; }
