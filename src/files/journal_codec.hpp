// The key journal's header, its race block and its records as bytes, apart
// from any file handling, as the snapshot codec is for lapo.dat: the
// journal writes and its replay reads through these functions. The layout
// is that of docs/journal-format.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/race_state.hpp"
#include "files/snapshot_codec.hpp"

inline constexpr size_t journal_header_size = 32;
inline constexpr size_t journal_record_size = 16;
// The journal's own copy of the race as it was when the journal began: the
// snapshot's image and what the snapshot does not hold.
inline constexpr size_t journal_race_extras_size = 128;
inline constexpr size_t journal_race_size = snapshot_size + journal_race_extras_size + 4;
inline constexpr size_t journal_records_offset = journal_header_size + journal_race_size;
inline constexpr char journal_magic[] = "LapoJRN2";
// Written by earlier versions: a header and the records, no race block.
inline constexpr char journal_magic_v1[] = "LapoJRN1";

// What a header says the journal continues.
inline constexpr int16_t JOURNAL_AFTER_SNAPSHOT = 1;  // the lapo.dat of a hash
inline constexpr int16_t JOURNAL_AFTER_NEW_RACE = 2;  // a race created at a time base

struct JournalHeader {
    int16_t version = 2;  // 1: records follow the header, over lapo.dat and lapo.sls
    int16_t kind = 0;
    uint64_t snapshot_hash = 0;  // after a snapshot
    int32_t created_at = 0;      // after a new race
    TimeStamp time_base;
};

struct JournalRecord {
    TimeStamp clock;
    int16_t key = 0;
};

// Codes from journal_event_base on are no keys: what the terminal did to
// the page the race is drawn on, which a replay must not ask the terminal
// of its own run. The low byte holds the page's rows and whether the
// terminal was too small to show it.
inline constexpr int journal_event_base = 0x4000;
inline constexpr int JOURNAL_EVENT_RESIZED = 0x4000;      // the window changed between passes
inline constexpr int JOURNAL_EVENT_MODE_SET = 0x4100;     // a height asked for by O has come
inline constexpr int JOURNAL_EVENT_SWITCHED = 0x4200;     // O changed the height at once
inline constexpr int JOURNAL_EVENT_SWITCH_WAITS = 0x4300; // O asked the terminal to grow
// No page event: the time of day a timer's line carried, on lapo's clock,
// in the record's clock reading; the impulse record that follows it is
// the finish at that time.
inline constexpr int JOURNAL_EVENT_LINE_TIME = 0x4400;

int16_t journal_console_event(int kind, int rows, bool too_small);
inline bool journal_is_event(int code) { return code >= journal_event_base; }
inline int journal_event_kind(int code) { return code & 0xff00; }
inline int16_t journal_event_rows(int code) { return static_cast<int16_t>(code & 0x7f); }
inline bool journal_event_too_small(int code) { return (code & 0x80) != 0; }
// The answer of the terminal to the O of the pass the record follows.
inline bool journal_event_answers_switch(int code) {
    return journal_is_event(code) && (journal_event_kind(code) == JOURNAL_EVENT_SWITCHED ||
                                      journal_event_kind(code) == JOURNAL_EVENT_SWITCH_WAITS);
}

// The codec. Records carry their position and the header's checksum in their
// own checksum, so a record of another journal or another place fails.
uint64_t journal_hash(const uint8_t* bytes, size_t length);
void encode_journal_header(const JournalHeader& header, uint8_t (&out)[journal_header_size]);
bool decode_journal_header(const uint8_t* bytes, JournalHeader& header);  // false: not whole
uint32_t journal_header_check(const uint8_t* header_bytes);
void encode_journal_record(const JournalRecord& record, uint32_t header_check, uint32_t index,
                           uint8_t (&out)[journal_record_size]);
bool decode_journal_record(const uint8_t* bytes, uint32_t header_check, uint32_t index,
                           JournalRecord& record);

// The race block: every field a key's pass reads, bound to its header by its
// checksum. Decoding checks the checksum and the values as a restore of
// lapo.dat does and changes state only when both hold.
void encode_journal_race(const RaceState& state, uint32_t header_check,
                         uint8_t (&out)[journal_race_size]);
bool decode_journal_race(const uint8_t* bytes, uint32_t header_check, RaceState& state);
// The same checks alone.
bool journal_race_valid(const uint8_t* bytes, uint32_t header_check);
