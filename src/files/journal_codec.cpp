// The key journal's bytes: its header and records, packed and little-endian.
#include "files/journal_codec.hpp"

#include <cstring>

#include "core/fnv_hash.hpp"
#include "core/typed_time.hpp"

namespace {

// Shifting instead of copying memory keeps the byte order the same on every host: 0x01020304 is
// stored as 04 03 02 01.
void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
// Goes through unsigned so that negative values keep their bit pattern: -2 becomes 0xFFFE, stored
// as FE FF, and get16 gives -2 again.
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
    // The two bytes are joined as an int, so FF FF is 65535 here; the casts through 16 bits turn
    // it back into -1.
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
}

// 32-bit FNV-1a with the seed mixed into the starting value. Each step can be undone, so the same
// bytes under two different seeds never give the same sum; that is what ties a record or a race
// block to its own header.
uint32_t check32(uint32_t seed, const uint8_t* bytes, size_t length) {
    uint32_t hash = 2166136261u ^ seed;
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

// Takes 10 bytes. The header stores it at 16, ending before the check at 28, and a record stores
// it at 0 with the key right behind it at 10. A wider stamp would run into both.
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

// Where the race block keeps what the snapshot does not hold.
namespace extras {
// These offsets count from the end of the snapshot image, not from the start of the block. They
// are the file's format: moving one makes existing journals decode into the wrong fields while
// their checksum still holds.
constexpr size_t screen_rows = 0;
constexpr size_t screen_too_small = 2;
constexpr size_t measured_once = 3;
constexpr size_t no_start_list = 4;
// Zero in the journals written before digits found a rider in the start
// list view: no digit waiting.
constexpr size_t list_digit = 5;
constexpr size_t confirm_mode = 6;
constexpr size_t view_before_help = 8;
constexpr size_t help_line_count = 10;
constexpr size_t help_top = 12;
constexpr size_t help_truncated = 14;
constexpr size_t edit_saved_time = 16;
constexpr size_t sticky_message = 20;
// Zero in the journals written before short rides were doubted: none is.
constexpr size_t implausible_ride = 99;
constexpr size_t start_list_merged = 100;
// Zero in the journals written before the pursuit per category: the
// G-method overall, and a Ctrl-G that chooses it.
constexpr size_t category_pursuit = 101;
constexpr size_t gmethod_by_category = 102;
// Zero in the journals written before the countdown beside the finishes:
// the start list's cursor left where the keys put it, as it was.
constexpr size_t finish_countdown = 103;
constexpr size_t start_list_hash = 104;
// Zero in the journals written before times could be typed: nothing typed.
constexpr size_t typed_time = 112;
// The assertions keep neighbouring fields from overlapping when a size changes elsewhere.
static_assert(no_start_list < list_digit && list_digit < confirm_mode);
// The sticky message is kept without its closing NUL.
static_assert(sticky_message + sticky_message_size - 1 <= implausible_ride);
static_assert(implausible_ride < start_list_merged);
static_assert(start_list_merged < category_pursuit && finish_countdown < start_list_hash);
static_assert(start_list_hash + 8 <= typed_time);
constexpr size_t starts_followed = 124;
// An exact fit: 112 + 12 = 124, so a longer typed time stops the build here.
static_assert(typed_time + typed_time_size <= starts_followed);
static_assert(starts_followed + 4 <= journal_race_extras_size);
}  // namespace extras

// Judges the fields the extras carry, also against each other, since a block with a good checksum
// can still hold a combination the program does not accept. decode_into_scratch calls it after
// every extra has been filled in.
bool extras_valid(const RaceState& state) {
    if (state.screen_rows != 25 && state.screen_rows != 43 && state.screen_rows != 50)
        return false;
    if (state.confirm_mode < CONFIRM_NONE || state.confirm_mode > CONFIRM_INTERRUPT) return false;
    if (state.view_before_help != VIEW_LIST && state.view_before_help != VIEW_FINISH) return false;
    // A time is typed only where it is taken: the time edit, the insertion question.
    if (!typed_time_text_valid(state.typed_time)) return false;
    if (state.typed_time[0] != 0 && state.confirm_mode != CONFIRM_EDITING &&
        state.confirm_mode != CONFIRM_INSERT)
        return false;
    if (state.implausible_ride > implausible_ride_limit) return false;
    // A digit waits only in the start list view, with no question open.
    if (state.list_digit < -1 || state.list_digit > 9) return false;
    // 0 is a digit that waits, like 1 to 9; only -1 means none, hence the comparison with 0 and
    // not a test for non-zero.
    if (state.list_digit >= 0 && (state.view_mode != VIEW_LIST || state.confirm_mode != CONFIRM_NONE))
        return false;
    if (state.finish_countdown != 0 && state.finish_countdown != flag_set) return false;
    // The count of followed starts has meaning only with the countdown on. A block with zeros in
    // both places passes.
    if (state.finish_countdown == 0 && state.starts_followed != 0) return false;
    if (state.help_line_count < -1 || state.help_line_count > help_line_limit) return false;
    if (state.help_top < 0 || state.help_top >= help_line_limit) return false;
    // Only a run that had a help text could show it.
    if (state.view_mode == VIEW_HELP && state.help_line_count < 0) return false;
    return true;
}

}  // namespace

// Used both on the image about to be saved and on lapo.dat as read back, so a journal is matched
// to its snapshot by content and not by name or time. Every byte counts, including any past the
// expected size.
uint64_t journal_hash(const uint8_t* bytes, size_t length) {
    return fnv_add(fnv_basis, bytes, length);
}

// The header is cleared first so that the bytes no field uses, such as 10 and 11, are zero: the
// check covers them too, and equal headers must give equal bytes.
void encode_journal_header(const JournalHeader& header, uint8_t (&out)[journal_header_size]) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, header.version == 1 ? journal_magic_v1 : journal_magic, 8);
    put16(out + 8, header.kind);
    if (header.kind == JOURNAL_AFTER_SNAPSHOT) {
        put32(out + 12, static_cast<uint32_t>(header.snapshot_hash));
        put32(out + 16, static_cast<uint32_t>(header.snapshot_hash >> 32));
    } else {
        put32(out + 12, static_cast<uint32_t>(header.created_at));
        put_stamp(out + 16, header.time_base);
    }
    // Must come last, as it covers the 28 bytes before it. The value also becomes the seed for the
    // race block and all the records that follow.
    put32(out + 28, check32(0, out, 28));
}

// The header is left alone when the magic or the check fails, but an unknown kind is noticed only
// after it has been overwritten. Its contents count only when the result is true.
bool decode_journal_header(const uint8_t* bytes, JournalHeader& header) {
    int16_t version = 0;
    if (std::memcmp(bytes, journal_magic, 8) == 0) version = 2;
    if (std::memcmp(bytes, journal_magic_v1, 8) == 0) version = 1;
    if (version == 0) return false;
    if (get32(bytes + 28) != check32(0, bytes, 28)) return false;
    header = JournalHeader{};
    header.version = version;
    header.kind = get16(bytes + 8);
    if (header.kind == JOURNAL_AFTER_SNAPSHOT) {
        // The upper half is widened before the shift; shifting a 32-bit value by 32 would be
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

// Reads the stored check without computing it again, so the bytes must come from
// encode_journal_header or have passed decode_journal_header.
uint32_t journal_header_check(const uint8_t* header) { return get32(header + 28); }

// The index is not stored in the record, only mixed into its check. The reader must therefore
// count records from 0 just as the writer did.
void encode_journal_record(const JournalRecord& record, uint32_t check, uint32_t index,
                           uint8_t (&out)[journal_record_size]) {
    put_stamp(out, record.clock);
    put16(out + 10, record.key);
    uint8_t seed[4];
    put32(seed, index);
    // One sum covers the position under this header, the other the 12 bytes of content. The same
    // key and clock at index 3 and at index 4 get different checks, so a record that is repeated,
    // moved or left over from another journal does not decode.
    put32(out + 12, check32(check, seed, 4) ^ check32(0, out, 12));
}

// Leaves the record untouched when the check fails, which ends the replay at that point. The key's
// value is not judged here.
bool decode_journal_record(const uint8_t* bytes, uint32_t check, uint32_t index,
                           JournalRecord& record) {
    uint8_t seed[4];
    put32(seed, index);
    if (get32(bytes + 12) != (check32(check, seed, 4) ^ check32(0, bytes, 12))) return false;
    record.clock = get_stamp(bytes);
    record.key = get16(bytes + 10);
    return true;
}

// Packs a page change into the key field of a record: rows in the low 7 bits, the flag in bit 7.
// 43 rows give 0x2B, or 0xAB when too small. The kind must have its low 8 bits clear, or it would
// mix with them.
int16_t journal_console_event(int kind, int rows, bool too_small) {
    return static_cast<int16_t>(kind | (rows & 0x7f) | (too_small ? 0x80 : 0));
}

// Lays out the snapshot image, then the extras, then a 4-byte check. A field added to the extras
// needs its line here, in decode_into_scratch and, if its range is limited, in extras_valid.
void encode_journal_race(const RaceState& state, uint32_t header_check,
                         uint8_t (&out)[journal_race_size]) {
    std::memset(out, 0, sizeof out);
    uint8_t image[snapshot_size];
    encode_snapshot(state, image);
    std::memcpy(out, image, snapshot_size);
    uint8_t* more = out + snapshot_size;
    put16(more + extras::screen_rows, state.screen_rows);
    more[extras::screen_too_small] = state.screen_too_small;
    more[extras::measured_once] = state.measured_once;
    more[extras::no_start_list] = state.no_start_list;
    put16(more + extras::confirm_mode, state.confirm_mode);
    put16(more + extras::view_before_help, state.view_before_help);
    put16(more + extras::help_line_count, state.help_line_count);
    put16(more + extras::help_top, state.help_top);
    put16(more + extras::help_truncated, state.help_truncated);
    put32(more + extras::edit_saved_time, static_cast<uint32_t>(state.edit_saved_time));
    std::memcpy(more + extras::sticky_message, state.sticky_message, sticky_message_size - 1);
    more[extras::start_list_merged] = state.start_list_merged;
    more[extras::category_pursuit] = state.category_pursuit;
    more[extras::gmethod_by_category] = state.gmethod_by_category;
    more[extras::finish_countdown] = state.finish_countdown;
    put32(more + extras::starts_followed, static_cast<uint32_t>(state.starts_followed));
    put32(more + extras::start_list_hash, static_cast<uint32_t>(state.start_list_hash));
    put32(more + extras::start_list_hash + 4, static_cast<uint32_t>(state.start_list_hash >> 32));
    // Copied with its terminator, which typed_time_text_valid looks for when the block is read
    // back.
    std::memcpy(more + extras::typed_time, state.typed_time, typed_time_size);
    more[extras::implausible_ride] = state.implausible_ride;
    // Stored as a character so that a waiting 0 differs from no digit: 0 becomes 48, 7 becomes 55,
    // and -1 becomes a zero byte.
    more[extras::list_digit] =
        state.list_digit >= 0 ? static_cast<uint8_t>('0' + state.list_digit) : 0;
    const size_t checked = journal_race_size - 4;
    // Seeded with the header's check, so a block placed behind another header is refused.
    put32(out + checked, check32(header_check, out, checked));
}

namespace {

// A whole copy, so that nothing changes unless every value holds.
RaceState scratch;

// Decodes the block over base into scratch; true when its checksum and
// every value hold.
bool decode_into_scratch(const uint8_t* bytes, uint32_t header_check, const RaceState& base) {
    const size_t checked = journal_race_size - 4;
    if (get32(bytes + checked) != check32(header_check, bytes, checked)) return false;
    // Fields that neither the snapshot nor the extras carry keep the value they have in base.
    scratch = base;
    if (decode_snapshot(bytes, snapshot_size, scratch) != RESTORE_OK) return false;
    const uint8_t* more = bytes + snapshot_size;
    scratch.screen_rows = get16(more + extras::screen_rows);
    scratch.screen_too_small = more[extras::screen_too_small];
    scratch.measured_once = more[extras::measured_once];
    scratch.no_start_list = more[extras::no_start_list];
    scratch.confirm_mode = get16(more + extras::confirm_mode);
    scratch.view_before_help = get16(more + extras::view_before_help);
    scratch.help_line_count = get16(more + extras::help_line_count);
    scratch.help_top = get16(more + extras::help_top);
    scratch.help_truncated = get16(more + extras::help_truncated);
    scratch.edit_saved_time = static_cast<int32_t>(get32(more + extras::edit_saved_time));
    std::memcpy(scratch.sticky_message, more + extras::sticky_message, sticky_message_size - 1);
    // The block holds the message without its end, so the terminator is put back here.
    scratch.sticky_message[sticky_message_size - 1] = 0;
    scratch.start_list_merged = more[extras::start_list_merged];
    scratch.category_pursuit = more[extras::category_pursuit];
    scratch.gmethod_by_category = more[extras::gmethod_by_category];
    scratch.finish_countdown = more[extras::finish_countdown];
    scratch.starts_followed = static_cast<int32_t>(get32(more + extras::starts_followed));
    scratch.start_list_hash = get32(more + extras::start_list_hash) |
                              static_cast<uint64_t>(get32(more + extras::start_list_hash + 4))
                                  << 32;
    std::memcpy(scratch.typed_time, more + extras::typed_time, typed_time_size);
    scratch.implausible_ride = more[extras::implausible_ride];
    uint8_t digit = more[extras::list_digit];
    // Refused before the subtraction below, which would otherwise turn a stray byte into a number
    // that is no digit.
    if (digit != 0 && (digit < '0' || digit > '9')) return false;
    scratch.list_digit = digit == 0 ? -1 : static_cast<int16_t>(digit - '0');
    return snapshot_values_valid(scratch) && extras_valid(scratch);
}

}  // namespace

// The state serves as the base and is replaced only after everything held, so a false result
// leaves it as it was. The shared scratch copy means two decodes must not run at once.
bool decode_journal_race(const uint8_t* bytes, uint32_t header_check, RaceState& state) {
    if (!decode_into_scratch(bytes, header_check, state)) return false;
    state = scratch;
    return true;
}

// Decodes over a default race, so the verdict does not depend on the race in memory;
// journal_examine needs it before that race exists.
bool journal_race_valid(const uint8_t* bytes, uint32_t header_check) {
    return decode_into_scratch(bytes, header_check, RaceState{});
}
