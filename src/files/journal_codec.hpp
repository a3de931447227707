// The key journal's header and records as bytes, apart from any file
// handling, as the snapshot codec is for lapo.dat: the journal writes and
// its replay reads through these functions. The layout is that of
// docs/journal-format.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/race_state.hpp"

inline constexpr size_t journal_header_size = 32;
inline constexpr size_t journal_record_size = 16;
inline constexpr char journal_magic[] = "LapoJRN1";

// What a header says the journal continues.
inline constexpr int16_t JOURNAL_AFTER_SNAPSHOT = 1;  // the lapo.dat of a hash
inline constexpr int16_t JOURNAL_AFTER_NEW_RACE = 2;  // a race created at a time base

struct JournalHeader {
    int16_t kind = 0;
    uint64_t snapshot_hash = 0;  // after a snapshot
    int32_t created_at = 0;      // after a new race
    TimeStamp time_base;
};

struct JournalRecord {
    TimeStamp clock;
    int16_t key = 0;
};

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
