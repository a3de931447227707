// The key journal's bytes: its header and records, packed and little-endian.
#include "files/journal_codec.hpp"

#include <cstring>

namespace {

// Shifting by value rather than copying memory keeps the bytes little-endian on any host:
// 0x01020304 is stored as 04 03 02 01.
void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void put16(uint8_t* at, int16_t value) {
    uint16_t u = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
}
uint32_t get32(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}
int16_t get16(const uint8_t* at) {
    // The two bytes are joined unsigned and cast last, so FF FF comes back as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
}

// 32-bit FNV-1a with the seed mixed into the starting value; seed 0 gives the plain hash.
uint32_t check32(uint32_t seed, const uint8_t* bytes, size_t length) {
    uint32_t hash = 2166136261u ^ seed;
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

// Takes 10 bytes: seconds at 0, then millis, zone and dst at 4, 6 and 8. get_stamp must mirror
// these offsets.
void put_stamp(uint8_t* at, const TimeStamp& stamp) {
    put32(at, static_cast<uint32_t>(stamp.seconds));
    put16(at + 4, stamp.millis);
    put16(at + 6, stamp.zone);
    put16(at + 8, stamp.dst);
}
TimeStamp get_stamp(const uint8_t* at) {
    TimeStamp stamp;
    stamp.seconds = static_cast<int32_t>(get32(at));
    stamp.millis = get16(at + 4);
    stamp.zone = get16(at + 6);
    stamp.dst = get16(at + 8);
    return stamp;
}

}  // namespace

uint64_t journal_hash(const uint8_t* bytes, size_t length) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

void encode_journal_header(const JournalHeader& header, uint8_t (&out)[journal_header_size]) {
    // Bytes that a kind leaves unused, such as 10 and 11, are under the checksum too, so they must
    // have a fixed value.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, journal_magic, 8);
    put16(out + 8, header.kind);
    if (header.kind == JOURNAL_AFTER_SNAPSHOT) {
        put32(out + 12, static_cast<uint32_t>(header.snapshot_hash));
        put32(out + 16, static_cast<uint32_t>(header.snapshot_hash >> 32));
    } else {
        put32(out + 12, static_cast<uint32_t>(header.created_at));
        put_stamp(out + 16, header.time_base);
    }
    put32(out + 28, check32(0, out, 28));
}

// The caller must supply 32 readable bytes, as no length is checked here. A wrong magic or
// checksum leaves header untouched; an unknown kind has already overwritten it.
bool decode_journal_header(const uint8_t* bytes, JournalHeader& header) {
    if (std::memcmp(bytes, journal_magic, 8) != 0) return false;
    if (get32(bytes + 28) != check32(0, bytes, 28)) return false;
    header = JournalHeader{};
    header.kind = get16(bytes + 8);
    if (header.kind == JOURNAL_AFTER_SNAPSHOT) {
        // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        header.snapshot_hash = get32(bytes + 12) | static_cast<uint64_t>(get32(bytes + 16)) << 32;
    } else if (header.kind == JOURNAL_AFTER_NEW_RACE) {
        header.created_at = static_cast<int32_t>(get32(bytes + 12));
        header.time_base = get_stamp(bytes + 16);
    } else {
        return false;
    }
    return true;
}

uint32_t journal_header_check(const uint8_t* header) { return get32(header + 28); }

void encode_journal_record(const JournalRecord& record, uint32_t check, uint32_t index,
                           uint8_t (&out)[journal_record_size]) {
    put_stamp(out, record.clock);
    put16(out + 10, record.key);
    uint8_t seed[4];
    put32(seed, index);
    // The index is hashed from the header's checksum, then XORed with the hash of the 12 data
    // bytes. The same key at the same clock reading thus gets different checksums at index 4 and
    // index 5.
    put32(out + 12, check32(check, seed, 4) ^ check32(0, out, 12));
}

// Record is filled only after the checksum matches, so a failed decode leaves the caller's value
// as it was.
bool decode_journal_record(const uint8_t* bytes, uint32_t check, uint32_t index,
                           JournalRecord& record) {
    uint8_t seed[4];
    put32(seed, index);
    if (get32(bytes + 12) != (check32(check, seed, 4) ^ check32(0, bytes, 12))) return false;
    record.clock = get_stamp(bytes);
    record.key = get16(bytes + 10);
    return true;
}
