// Packs the saved race fields into the snapshot layout and back. One walk over
// the fields fixes their order; writer and reader both follow it, so the two
// can never disagree about where a field lies.
#include "files/snapshot_codec.hpp"

#include <cstring>

namespace {

// Visits every saved field of state, in the file's order, after the header.
// S is RaceState or const RaceState; V supplies i32, i16, flag and text.
template <typename S, typename V>
constexpr void walk_fields(S& s, V& v) {
    // Nothing pads the fields, so each offset is the sum of the widths before it: created_at lies
    // at byte 16, time_base.seconds at 20, time_base.millis at 24. Moving a call shifts the fields
    // it passes. The size assertion catches a changed total, but not two fields of equal width
    // that trade places.
    v.i32(s.created_at);
    v.i32(s.time_base.seconds);
    v.i16(s.time_base.millis);
    v.i16(s.time_base.zone);
    v.i16(s.time_base.dst);
    v.i32(s.race_start_ms);
    v.i16(s.beep_level);
    v.i16(s.row_style);
    // Seven bytes an entry: 4 for the time, 2 for the number, 1 for the flag. The whole table is
    // walked, because finish_count comes after it and a reader does not know it yet.
    for (auto& entry : s.finish_log) {
        v.i32(entry.time);
        v.i16(entry.number);
        v.flag(entry.duplicate);
    }
    v.i16(s.finish_count);
    v.i16(s.finish_cursor);
    v.i16(s.finish_top);
    v.flag(s.at_units_digit);
    v.i16(s.editing_entry);
    v.flag(s.measuring);
    v.i16(s.lap_count);
    v.i16(s.shown_lap);
    v.i16(s.view_mode);
    v.flag(s.show_finish_times);
    for (auto& p : s.participants) {
        v.i32(p.start_time);
        v.i32(p.list_start_time);
        v.i32(p.finish_time);
        // Exactly name_width characters, with no length and no added terminator, so that the next
        // field keeps its offset.
        v.text(p.name, name_width);
        v.text(p.category, category_width);
        for (auto& t : p.lap_time) v.i32(t);
        for (auto& place : p.place) v.i16(place);
        for (auto& place : p.category_place) v.i16(place);
    }
    for (auto& n : s.view_order) v.i16(n);
    for (auto& n : s.list_order) v.i16(n);
    for (auto& n : s.start_order) v.i16(n);
    v.flag(s.gmethod_on);
    v.i16(s.participant_count);
    v.i16(s.list_cursor);
    v.i16(s.list_top);
    v.text(s.race_name, race_name_width);
}

// A visitor that moves no data and only adds up widths, starting after the header. It must count
// the same widths that Writer and Reader use.
struct Sizer {
    size_t size = snapshot_header_size;
    constexpr void i32(const int32_t&) { size += 4; }
    constexpr void i16(const int16_t&) { size += 2; }
    constexpr void flag(const uint8_t&) { size += 1; }
    constexpr void text(const char*, int width) { size += static_cast<size_t>(width); }
};

constexpr size_t layout_size() {
    const RaceState probe{};
    Sizer sizer;
    walk_fields(probe, sizer);
    return sizer.size;
}
static_assert(layout_size() == snapshot_size, "the saved fields must fill the file exactly");

// Has no bounds check: the buffer of snapshot_size bytes and the assertion on the layout keep it
// inside.
struct Writer {
    uint8_t* at;
    void byte(uint32_t b) { *at++ = static_cast<uint8_t>(b & 0xFFu); }
    void i32(int32_t value) {
        // Shifts work on the unsigned pattern, so negative values need no special case: -2 goes
        // out as FE FF FF FF.
        const uint32_t u = static_cast<uint32_t>(value);
        byte(u);
        byte(u >> 8);
        byte(u >> 16);
        byte(u >> 24);
    }
    void i16(int16_t value) {
        const uint16_t u = static_cast<uint16_t>(value);
        byte(u);
        byte(static_cast<uint32_t>(u) >> 8);
    }
    void flag(uint8_t value) { byte(value); }
    void text(const char* field, int width) {
        for (int i = 0; i < width; ++i) byte(static_cast<unsigned char>(field[i]));
    }
};

// Does not know where its input ends, so the caller must check the length before the walk starts.
struct Reader {
    const uint8_t* at;
    uint32_t byte() { return *at++; }
    void i32(int32_t& value) {
        uint32_t u = byte();
        u |= byte() << 8;
        u |= byte() << 16;
        u |= byte() << 24;
        value = static_cast<int32_t>(u);
    }
    void i16(int16_t& value) {
        uint32_t u = byte();
        u |= byte() << 8;
        // Narrowing to 16 bits first brings the sign back: FF FF is read as 65535 and becomes -1.
        value = static_cast<int16_t>(static_cast<uint16_t>(u));
    }
    // Kept as read: any nonzero byte is true, and 255 is what the program sets.
    void flag(uint8_t& value) { value = static_cast<uint8_t>(byte()); }
    void text(char* field, int width) {
        for (int i = 0; i < width; ++i) field[i] = static_cast<char>(byte());
    }
};

// Reads 16 bytes unconditionally; the caller makes sure they exist.
bool header_accepted(const uint8_t* bytes) {
    for (const char* header : accepted_snapshot_headers) {
        if (std::memcmp(bytes, header, snapshot_header_size) == 0) return true;
    }
    return false;
}

bool within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Checks the range only; a slot number that occurs twice passes.
bool order_valid(const int16_t (&order)[participant_slots]) {
    for (int16_t n : order) {
        if (!within(n, 0, participant_slots - 1)) return false;
    }
    return true;
}

}  // namespace

void encode_snapshot(const RaceState& state, uint8_t (&out)[snapshot_size]) {
    std::memcpy(out, snapshot_header, snapshot_header_size);
    Writer writer{out + snapshot_header_size};
    walk_fields(state, writer);
}

int16_t decode_snapshot(const uint8_t* bytes, size_t length, RaceState& scratch) {
    // Guards the header comparison. The full length waits until the header is known: 5000 bytes
    // with a foreign header give RESTORE_BAD_HEADER, with an accepted one RESTORE_TOO_SHORT.
    if (length < snapshot_header_size) return RESTORE_TOO_SHORT;
    if (!header_accepted(bytes)) return RESTORE_BAD_HEADER;
    if (length < snapshot_size) return RESTORE_TOO_SHORT;
    Reader reader{bytes + snapshot_header_size};
    // Overwrites scratch with values not yet checked for range; snapshot_values_valid judges them
    // separately.
    walk_fields(scratch, reader);
    return length > snapshot_size ? RESTORE_TOO_LONG : RESTORE_OK;
}

bool snapshot_values_valid(const RaceState& s) {
    const int16_t last_row = participant_slots - 1;
    // A count may equal the table size, while a cursor must stay one below it because it is used
    // as an index.
    if (!within(s.participant_count, 0, participant_slots)) return false;
    if (!within(s.finish_count, 0, finish_log_capacity)) return false;
    if (!within(s.lap_count, 0, lap_limit)) return false;
    if (!within(s.shown_lap, 0, lap_limit)) return false;
    if (!within(s.list_cursor, 0, last_row) || !within(s.list_top, 0, last_row)) return false;
    if (!within(s.finish_cursor, 0, finish_log_capacity - 1)) return false;
    if (!within(s.finish_top, 0, finish_log_capacity - 1)) return false;
    // Besides the log's indexes -1 passes, so this field needs a test before it is used as one.
    if (!within(s.editing_entry, -1, finish_log_capacity - 1)) return false;
    if (!within(s.row_style, 0, 5)) return false;
    if (!within(s.view_mode, 1, 3)) return false;
    if (s.measuring != 0 && s.lap_count == 0) return false;
    // The finish view exists only while a lap is measured.
    if (s.view_mode == VIEW_FINISH && s.measuring == 0) return false;
    // Entries beyond finish_count are checked too, since the file carries them all. The highest
    // pending number is 100 + 9 = 109, so 110 is refused.
    for (const FinishEntry& entry : s.finish_log) {
        // 100 + d: only the tens digit d typed so far.
        if (!within(entry.number, no_number, 109)) return false;
    }
    return order_valid(s.view_order) && order_valid(s.list_order) && order_valid(s.start_order);
}
