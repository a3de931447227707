// The snapshot's byte image: where every saved field lies, that a restore
// gives back what a save wrote, how lengths and headers are judged, and
// which restored values are refused.
#include "files/snapshot_codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Image = uint8_t[snapshot_size];

// Lays a 32-bit value into the expected image, low byte first. Going through uint32_t keeps the
// shifts well defined for negative values: -1 becomes FF FF FF FF. There is no bounds check, so
// `at` must leave four bytes before the image's end.
void put32(std::vector<uint8_t>& img, size_t at, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) img[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
// The 16-bit twin of put32: a zone of -120 is 0xFF88 and lands as 88 FF.
void put16(std::vector<uint8_t>& img, size_t at, int16_t value) {
    const uint16_t u = static_cast<uint16_t>(value);
    img[at] = static_cast<uint8_t>(u);
    img[at + 1] = static_cast<uint8_t>(u >> 8);
}
// Copies `width` bytes as they stand and adds no terminator, so `field` must really hold that
// many. The text fields have a fixed width, and a full one has no NUL to stop at.
void put_text(std::vector<uint8_t>& img, size_t at, const char* field, int width) {
    std::memcpy(&img[at], field, static_cast<size_t>(width));
}

// RaceState is large (the help text): keep it off the stack.
std::unique_ptr<RaceState> fresh_state() { return std::make_unique<RaceState>(); }

// Every saved field distinct from its neighbours and with four different bytes
// where it has four, so a shifted field or a swapped byte shows.
void fill_distinctive(RaceState& s) {
    // The two digits of each byte are the same but no two bytes are, so a reversed or rotated
    // order shows: the image must read 44 33 22 11.
    s.created_at = 0x11223344;
    s.time_base = {0x55667788, 0x0199, -120, 1};
    s.race_start_ms = INT32_MIN;
    s.beep_level = 0x0203;
    s.row_style = 0x0405;
    for (int k = 0; k < finish_log_capacity; ++k) {
        FinishEntry& e = s.finish_log[k];
        // k fits in the low byte (98 is 0x62), so entries 0 to 98 differ in that byte alone and a
        // wrong stride shows. The last entry holds the largest time instead.
        e.time = k == 99 ? INT32_MAX : 0x0A0B0C00 + k;
        e.number = static_cast<int16_t>(k == 0 ? -1 : 0x0100 + k);
        // Gives 255, 1, 2, 255 and so on. The mix shows whether the codec passes the flag byte
        // through or turns it into 0 or 255.
        e.duplicate = static_cast<uint8_t>(k % 3 == 0 ? 255 : k % 3);
    }
    s.finish_count = 0x0607;
    s.finish_cursor = 0x0809;
    s.finish_top = 0x0A0B;
    // The single-byte flags get C1 to C4, neither 0 nor 255, so that a flag stored in its
    // neighbour's place or normalized on the way is seen.
    s.at_units_digit = 0xC1;
    s.editing_entry = -2;
    s.measuring = 0xC2;
    s.lap_count = 0x0C0D;
    s.shown_lap = 0x0E0F;
    s.view_mode = 0x1011;
    s.show_finish_times = 0xC3;
    for (int k = 0; k < participant_slots; ++k) {
        Participant& p = s.participants[k];
        p.start_time = k == 1 ? -1 : 0x21000000 + k * 0x010101;
        // Negative for each k, from -1007 in slot 0 to -100007 in slot 99, so the sign has to
        // survive the trip as well.
        p.list_start_time = -(k + 1) * 1000 - 7;
        p.finish_time = 0x31000000 + k;
        std::memcpy(p.name, "ABCDEFGHIJKLMNOPQRST", name_width);  // full: no terminator
        // Sets the records apart by their first letter: slot 5 has 'f'. The letters repeat after
        // 26 slots, and the numeric fields tell those records apart.
        p.name[0] = static_cast<char>('a' + k % 26);
        std::memcpy(p.category, "Muzi nad 40 l", category_width);
        p.category[12] = static_cast<char>(0x80 + k);  // CP852 bytes pass as they are
        // The bound is inclusive: with a lap_limit of 5 each record has six lap slots, 0 to 5,
        // which matches the six the expected image is built from.
        for (int i = 0; i <= lap_limit; ++i) {
            // Steps of 16 here and 8 below are wider than the six laps, so no two records share a
            // value within one field. The last category place is -(99 * 8 + 5) - 1 = -798.
            p.lap_time[i] = 0x41000000 + k * 16 + i;
            p.place[i] = static_cast<int16_t>(1000 + k * 8 + i);
            p.category_place[i] = static_cast<int16_t>(-(k * 8 + i) - 1);
        }
    }
    // These overwrite what the loop has just put in slot 7, so they must come after it. They place
    // the two extreme times at the first and the last lap.
    s.participants[7].lap_time[0] = INT32_MIN;
    s.participants[7].lap_time[5] = INT32_MAX;
    for (int k = 0; k < participant_slots; ++k) {
        // The high byte names the array and the low byte the slot: 0x5163 is slot 99 of
        // view_order. Two arrays swapped or overlapping by one entry give a wrong high byte. Such
        // values are no real slot numbers, which is fine here because the codec does not judge
        // them.
        s.view_order[k] = static_cast<int16_t>(0x5100 + k);
        s.list_order[k] = static_cast<int16_t>(0x6100 + k);
        s.start_order[k] = static_cast<int16_t>(0x7100 + k);
    }
    s.gmethod_on = 0xC4;
    s.participant_count = 0x1213;
    s.list_cursor = 0x1415;
    s.list_top = 0x1617;
    std::memcpy(s.race_name, "Velka cena Brna 2026 X", race_name_width);
}

TEST(SnapshotCodec, EncodeLaysEveryFieldAtItsOffset) {
    auto state = fresh_state();
    fill_distinctive(*state);
    Image out;
    // A byte that the encoder leaves out keeps 0xEE. Byte 29, the high half of dst, is expected to
    // be 0 and could otherwise match by luck.
    std::memset(out, 0xEE, sizeof out);
    encode_snapshot(*state, out);

    // The expected image, built from the layout's offsets alone.
    const RaceState& s = *state;
    // The writes below leave no gap: the last one, 22 bytes of race name at 10662, ends at 10684.
    // The zero fill therefore never stands in for a field.
    std::vector<uint8_t> img(snapshot_size, 0);
    std::memcpy(&img[0], "Lapo v1.06 DATA:", 16);
    put32(img, 16, s.created_at);
    put32(img, 20, s.time_base.seconds);
    put16(img, 24, s.time_base.millis);
    put16(img, 26, s.time_base.zone);
    put16(img, 28, s.time_base.dst);
    put32(img, 30, s.race_start_ms);
    put16(img, 34, s.beep_level);
    put16(img, 36, s.row_style);
    // An entry takes 7 bytes, 4 for the time, 2 for the number and 1 for the flag, with no
    // padding. Entry 99 starts at 38 + 693 = 731 and ends where finish_count begins, at 738. The
    // sizes are plain numbers, so a changed capacity constant cannot move the expected layout
    // along with it.
    for (size_t k = 0; k < 100; ++k) {
        const FinishEntry& e = s.finish_log[k];
        put32(img, 38 + 7 * k, e.time);
        put16(img, 38 + 7 * k + 4, e.number);
        img[38 + 7 * k + 6] = e.duplicate;
    }
    put16(img, 738, s.finish_count);
    put16(img, 740, s.finish_cursor);
    put16(img, 742, s.finish_top);
    img[744] = s.at_units_digit;
    put16(img, 745, s.editing_entry);
    img[747] = s.measuring;
    put16(img, 748, s.lap_count);
    put16(img, 750, s.shown_lap);
    put16(img, 752, s.view_mode);
    img[754] = s.show_finish_times;
    for (size_t k = 0; k < 100; ++k) {
        const Participant& p = s.participants[k];
        // One record is 93 bytes: 12 of times, 20 of name, 13 of category, 24 of lap times and
        // twice 12 of places. A hundred of them run from 755 to 10055, where the order arrays
        // begin.
        const size_t at = 755 + 93 * k;
        put32(img, at, p.start_time);
        put32(img, at + 4, p.list_start_time);
        put32(img, at + 8, p.finish_time);
        put_text(img, at + 12, p.name, 20);
        put_text(img, at + 32, p.category, 13);
        // The three arrays are stored one after another, not interleaved by lap: all six lap times
        // come first, then six places, then six category places.
        for (size_t i = 0; i < 6; ++i) {
            put32(img, at + 45 + 4 * i, p.lap_time[i]);
            put16(img, at + 69 + 2 * i, p.place[i]);
            put16(img, at + 81 + 2 * i, p.category_place[i]);
        }
    }
    // Each array is 100 entries of two bytes, so the starts lie 200 apart and the third ends at
    // 10655, the gmethod_on byte.
    for (size_t k = 0; k < 100; ++k) {
        put16(img, 10055 + 2 * k, s.view_order[k]);
        put16(img, 10255 + 2 * k, s.list_order[k]);
        put16(img, 10455 + 2 * k, s.start_order[k]);
    }
    img[10655] = s.gmethod_on;
    put16(img, 10656, s.participant_count);
    put16(img, 10658, s.list_cursor);
    put16(img, 10660, s.list_top);
    put_text(img, 10662, s.race_name, 22);

    for (size_t i = 0; i < snapshot_size; ++i) {
        // Stops at the first wrong byte. After a shifted field nearly all the later bytes differ
        // too, and the first one is what points to the field.
        ASSERT_EQ(out[i], img[i]) << "byte " << i;
    }

    // Byte order spelled out, so the helpers above cannot share a fault with
    // the codec: least significant byte first.
    struct Raw {
        size_t at;
        std::vector<uint8_t> bytes;
    };
    // The bytes follow from the values in fill_distinctive, so the two have to be changed
    // together. Several rows span the seam between two fields or arrays: at 10253 the last
    // view_order entry, 0x5163, reads 63 51 and the first list_order entry, 0x6100, follows as 00
    // 61.
    const Raw raws[] = {
        {16, {0x44, 0x33, 0x22, 0x11}},                    // created_at
        {20, {0x88, 0x77, 0x66, 0x55}},                    // time_base.seconds
        {24, {0x99, 0x01}},                                // millis
        {26, {0x88, 0xFF}},                                // zone -120
        {30, {0x00, 0x00, 0x00, 0x80}},                    // race_start_ms INT32_MIN
        {34, {0x03, 0x02, 0x05, 0x04}},                    // beep_level, row_style
        {38, {0x00, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF}},  // entry 0: number -1, flag 255
        {45, {0x01, 0x0C, 0x0B, 0x0A, 0x01, 0x01, 0x01}},  // entry 1 right after
        {738, {0x07, 0x06, 0x09, 0x08, 0x0B, 0x0A, 0xC1, 0xFE, 0xFF, 0xC2}},
        {748, {0x0D, 0x0C, 0x0F, 0x0E, 0x11, 0x10, 0xC3}},
        {755, {0x00, 0x00, 0x00, 0x21}},       // participant 0 start_time
        {755 + 93, {0xFF, 0xFF, 0xFF, 0xFF}},  // participant 1 start_time -1
        {755 + 93 + 12, {'b', 'B', 'C'}},      // its name
        {755 + 93 * 99 + 44, {0x80 + 99}},     // last category byte of the last record
        {10055, {0x00, 0x51, 0x01, 0x51}},
        {10253, {0x63, 0x51, 0x00, 0x61}},  // view_order ends, list_order begins
        {10453, {0x63, 0x61, 0x00, 0x71}},
        {10653, {0x63, 0x71, 0xC4, 0x13, 0x12, 0x15, 0x14, 0x17, 0x16, 'V', 'e'}},
        {10682, {' ', 'X'}},  // the race name fills the file's end
    };
    for (const Raw& raw : raws) {
        for (size_t i = 0; i < raw.bytes.size(); ++i) {
            // Unlike the full comparison above, this goes on after a mismatch, so all the wrong
            // bytes of a row are listed.
            EXPECT_EQ(out[raw.at + i], raw.bytes[i]) << "byte " << raw.at + i;
        }
    }
}

TEST(SnapshotCodec, DecodeGivesBackEverySavedFieldAndNothingElse) {
    auto source = fresh_state();
    fill_distinctive(*source);
    Image first;
    encode_snapshot(*source, first);

    auto scratch = fresh_state();
    // Starts from a fresh state, not from a copy of the source: a field that the decoder forgot
    // would keep its fresh value and differ in the second encode.
    RaceState& r = *scratch;
    // Fields a snapshot does not carry, set to values a restore must not disturb.
    r.confirm_mode = CONFIRM_END;
    r.view_before_help = VIEW_FINISH;
    r.no_start_list = flag_set;
    r.measured_once = flag_set;
    r.restore_result = -6;
    std::strcpy(r.sticky_message, "Ukoncit program ?");
    r.screen_rows = 50;
    r.last_key = 316;
    r.ended_at = 42;
    r.clock_now = 43;
    r.now_stamp = {44, 45, 46, 47};
    r.now_ms = 48;
    r.last_tick_ms = 49;
    r.beeps_short_high = 1;
    r.beeps_long_high = 2;
    r.beeps_short_low = 3;
    r.beeps_long_low = 4;
    r.tone_on = flag_set;
    r.tone_ticks = 5;
    r.beep_hold = 6;
    r.edit_saved_time = 7;
    r.help_line_count = 12;
    r.help_top = 3;
    r.help_truncated = 1;
    std::strcpy(r.typed_time, "+1:0");

    // Succeeds although participant_count is 0x1213, far above the 100 slots. Decoding judges
    // length and header; the ranges are left to snapshot_values_valid, which has to be asked
    // separately before the values are used as indexes.
    ASSERT_EQ(decode_snapshot(first, snapshot_size, r), RESTORE_OK);

    // The first encode was checked byte by byte; encoding what was decoded
    // must give the same bytes, so every saved field came back in its place.
    Image second;
    // This comparison rests on the offset test: a codec that misplaces a field the same way in
    // both directions would pass here and fail there.
    encode_snapshot(r, second);
    EXPECT_EQ(std::memcmp(first, second, snapshot_size), 0);

    // The edges, spelled out.
    EXPECT_EQ(std::string(r.participants[5].name, name_width), "fBCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(std::string(r.participants[5].category, category_width), "Muzi nad 40 \x85");
    EXPECT_EQ(std::string(r.race_name, race_name_width), "Velka cena Brna 2026 X");
    EXPECT_EQ(r.participants[1].start_time, -1);
    EXPECT_EQ(r.participants[0].list_start_time, -1007);
    EXPECT_EQ(r.participants[7].lap_time[0], INT32_MIN);
    EXPECT_EQ(r.participants[7].lap_time[5], INT32_MAX);
    // The last lap of the last record, the far corner of the participant table: -(99 * 8 + 5) - 1.
    EXPECT_EQ(r.participants[99].category_place[5], -798);
    EXPECT_EQ(r.race_start_ms, INT32_MIN);
    EXPECT_EQ(r.time_base.zone, -120);
    EXPECT_EQ(r.finish_log[0].number, -1);
    EXPECT_EQ(r.finish_log[1].duplicate, 1);  // a flag keeps the byte it was saved with
    EXPECT_EQ(r.finish_log[99].time, INT32_MAX);
    EXPECT_EQ(r.editing_entry, -2);
    // Neither 0 nor flag_set, and still returned as saved, so code that reads a restored flag may
    // meet other nonzero values.
    EXPECT_EQ(r.measuring, 0xC2);
    EXPECT_EQ(r.start_order[99], 0x7100 + 99);

    // From here on come the fields set by hand before the decode. The plain numbers also pin the
    // constants used there: CONFIRM_END is 6, VIEW_FINISH is 2 and flag_set is 255.
    EXPECT_EQ(r.confirm_mode, 6);
    EXPECT_EQ(r.view_before_help, 2);
    EXPECT_EQ(r.no_start_list, 255);
    EXPECT_EQ(r.measured_once, 255);
    EXPECT_EQ(r.restore_result, -6);
    EXPECT_STREQ(r.sticky_message, "Ukoncit program ?");
    EXPECT_EQ(r.screen_rows, 50);
    EXPECT_EQ(r.last_key, 316);
    EXPECT_EQ(r.ended_at, 42);
    EXPECT_EQ(r.clock_now, 43);
    EXPECT_EQ(r.now_stamp.seconds, 44);
    EXPECT_EQ(r.now_stamp.dst, 47);
    EXPECT_EQ(r.now_ms, 48);
    EXPECT_EQ(r.last_tick_ms, 49);
    // The counts were set to 1, 2, 3 and 4; if the restore cleared or changed one of them, the sum
    // would no longer be 10.
    EXPECT_EQ(r.beeps_short_high + r.beeps_long_high + r.beeps_short_low + r.beeps_long_low, 10);
    EXPECT_EQ(r.tone_on, 255);
    EXPECT_EQ(r.tone_ticks, 5);
    EXPECT_EQ(r.beep_hold, 6);
    EXPECT_EQ(r.edit_saved_time, 7);
    EXPECT_EQ(r.help_line_count, 12);
    EXPECT_EQ(r.help_top, 3);
    EXPECT_EQ(r.help_truncated, 1);
    EXPECT_STREQ(r.typed_time, "+1:0");
}

TEST(SnapshotCodec, LengthAndHeaderDecideTheRestoreCode) {
    auto source = fresh_state();
    fill_distinctive(*source);
    // Replaces the filler's count with 17, which differs from the 3 each scratch state starts
    // with, so the count tells whether the body was read.
    source->participant_count = 17;
    // One byte longer than a snapshot, so that the too-long cases have a real byte to read past
    // the end. The encode below does not touch it.
    std::vector<uint8_t> file(snapshot_size + 1, 0x5A);
    encode_snapshot(*source, *reinterpret_cast<Image*>(file.data()));

    struct Case {
        const char* header;
        size_t length;
        int16_t code;
    };
    // The rows fix the order of the checks. Below 16 bytes the answer is too short, whatever the
    // header says; from 16 on a wrong header wins over a wrong length; with a good header the
    // length decides. So "DATX" gives too short at 15 bytes and bad header at 16. The versions
    // 1.04 to 1.06 are accepted, while 1.03 and 1.07 are refused.
    const Case cases[] = {
        {"Lapo v1.06 DATA:", snapshot_size, RESTORE_OK},
        {"Lapo v1.05 DATA:", snapshot_size, RESTORE_OK},
        {"Lapo v1.04 DATA:", snapshot_size, RESTORE_OK},
        {"Lapo v1.06 DATA:", snapshot_size - 1, RESTORE_TOO_SHORT},
        {"Lapo v1.06 DATA:", snapshot_size + 1, RESTORE_TOO_LONG},
        {"Lapo v1.04 DATA:", snapshot_size + 1, RESTORE_TOO_LONG},
        {"Lapo v1.06 DATA:", 16, RESTORE_TOO_SHORT},
        {"Lapo v1.06 DATA:", 15, RESTORE_TOO_SHORT},  // too short to judge the header
        {"Lapo v1.06 DATX:", 15, RESTORE_TOO_SHORT},
        {"Lapo v1.06 DATX:", 16, RESTORE_BAD_HEADER},
        {"Lapo v1.06 DATX:", snapshot_size - 1, RESTORE_BAD_HEADER},
        {"Lapo v1.06 DATX:", snapshot_size + 1, RESTORE_BAD_HEADER},
        {"", 0, RESTORE_TOO_SHORT},
        {"lapo v1.06 DATA:", snapshot_size, RESTORE_BAD_HEADER},
        {"Lapo v1.06 DATa:", snapshot_size, RESTORE_BAD_HEADER},
        {"LAPO V1.06 DATA:", snapshot_size, RESTORE_BAD_HEADER},
        {"Lapo v1.07 DATA:", snapshot_size, RESTORE_BAD_HEADER},
        {"Lapo v1.03 DATA:", snapshot_size, RESTORE_BAD_HEADER},
        {"Lapo v2.06 DATA:", snapshot_size, RESTORE_BAD_HEADER},
        {"Lapo v1.06 DATA ", snapshot_size, RESTORE_BAD_HEADER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " / " + std::to_string(c.length) + " bytes");
        // The buffer is shared by all the cases; the header is replaced and the encoded body
        // behind it stays the same.
        std::memcpy(file.data(), c.header, std::strlen(c.header));
        auto scratch = fresh_state();
        scratch->participant_count = 3;
        EXPECT_EQ(decode_snapshot(file.data(), c.length, *scratch), c.code);
        // A restore that read the whole layout holds the file's values; a
        // refused one leaves the state as it was.
        const bool read_whole = c.code == RESTORE_OK || c.code == RESTORE_TOO_LONG;
        // A file that is too long still fills the state, although its code is not RESTORE_OK. A
        // caller that treats that code as a failure cannot count on its old state being kept.
        EXPECT_EQ(scratch->participant_count, read_whole ? 17 : 3);
    }
}

TEST(SnapshotCodec, ValidationRefusesOnlyWhatNoRunProduces) {
    // A race in lap 2 with the finish view open: a state a run does produce.
    auto race_in_lap_two = [](RaceState& s) {
        s.participant_count = 3;
        s.lap_count = 2;
        s.shown_lap = 1;
        s.measuring = flag_set;
        s.view_mode = VIEW_FINISH;
        // Two finishes, yet cases below spoil the numbers of entries 57 and 99 and expect a
        // refusal: the check covers the whole log, not just the part in use. The order arrays are
        // held to the same rule with three entrants.
        s.finish_count = 2;
        s.finish_log[0] = {1200, 7, 0};
        // A number above 99 is legal in the log: 109 still passes and 110 does not.
        s.finish_log[1] = {1300, 107, 0};
        for (int16_t k = 0; k < 3; ++k) {
            s.view_order[k] = s.list_order[k] = static_cast<int16_t>(10 + k);
            s.start_order[k] = static_cast<int16_t>(12 - k);
        }
    };
    using Change = std::function<void(RaceState&)>;
    struct Case {
        const char* what;
        // Applied on top of race_in_lap_two, so a refused case differs from a valid state just by
        // what its change sets.
        Change change;
        bool valid;
    };
    // Limits are tried from both sides: 100 entrants pass and 101 fail, lap 5 passes and 6 fails,
    // cursor 99 passes and 100 fails. Cursors are held to the table's size, not to the current
    // count. Some rules join two fields: measuring needs at least one lap, and the finish view
    // needs measuring, while the help view may stay open after the lap has stopped.
    const Case cases[] = {
        {"as run", [](RaceState&) {}, true},
        {"new race", [](RaceState& s) { s = RaceState{}; }, true},
        {"100 entrants, 100 finishes",
         [](RaceState& s) { s.participant_count = s.finish_count = 100; }, true},
        {"fifth lap shown", [](RaceState& s) { s.lap_count = s.shown_lap = 5; }, true},
        {"cursors past a list that has shrunk",
         [](RaceState& s) { s.list_cursor = s.list_top = s.finish_cursor = s.finish_top = 99; },
         true},
        {"editing the last entry", [](RaceState& s) { s.editing_entry = 99; }, true},
        {"last row style", [](RaceState& s) { s.row_style = 5; }, true},
        {"help view", [](RaceState& s) { s.view_mode = VIEW_HELP; }, true},
        {"tens digit 9 typed", [](RaceState& s) { s.finish_log[99].number = 109; }, true},
        {"start list changed between runs",
         [](RaceState& s) {
             for (Participant& p : s.participants) p.start_time = -1;
         },
         true},
        {"times wrap",
         [](RaceState& s) {
             // Times have no valid range: the extremes of int32_t and a negative lap time are
             // accepted, so code that subtracts restored times has to expect wrapping.
             s.race_start_ms = INT32_MIN;
             s.finish_log[0].time = INT32_MAX;
             s.participants[10].lap_time[0] = -5;
         },
         true},
        {"unknown beep levels", [](RaceState& s) { s.beep_level = -1; }, true},
        {"beep level 9", [](RaceState& s) { s.beep_level = 9; }, true},
        {"stopped before any lap",
         [](RaceState& s) { s.measuring = 0, s.lap_count = 0, s.view_mode = VIEW_LIST; }, true},

        {"entrants -1", [](RaceState& s) { s.participant_count = -1; }, false},
        {"entrants 101", [](RaceState& s) { s.participant_count = 101; }, false},
        {"finishes -1", [](RaceState& s) { s.finish_count = -1; }, false},
        {"finishes 101", [](RaceState& s) { s.finish_count = 101; }, false},
        {"laps -1", [](RaceState& s) { s.lap_count = -1; }, false},
        {"laps 6", [](RaceState& s) { s.lap_count = 6; }, false},
        {"shown lap -1", [](RaceState& s) { s.shown_lap = -1; }, false},
        {"shown lap 6", [](RaceState& s) { s.shown_lap = 6; }, false},
        {"list cursor -1", [](RaceState& s) { s.list_cursor = -1; }, false},
        {"list cursor 100", [](RaceState& s) { s.list_cursor = 100; }, false},
        {"list top 100", [](RaceState& s) { s.list_top = 100; }, false},
        {"list top -1", [](RaceState& s) { s.list_top = -1; }, false},
        {"finish cursor 100", [](RaceState& s) { s.finish_cursor = 100; }, false},
        {"finish cursor -1", [](RaceState& s) { s.finish_cursor = -1; }, false},
        {"finish top 100", [](RaceState& s) { s.finish_top = 100; }, false},
        {"finish top INT16_MIN", [](RaceState& s) { s.finish_top = INT16_MIN; }, false},
        {"editing entry -2", [](RaceState& s) { s.editing_entry = -2; }, false},
        {"editing entry 100", [](RaceState& s) { s.editing_entry = 100; }, false},
        {"row style -1", [](RaceState& s) { s.row_style = -1; }, false},
        {"row style 6", [](RaceState& s) { s.row_style = 6; }, false},
        {"number -2", [](RaceState& s) { s.finish_log[57].number = -2; }, false},
        {"number 110", [](RaceState& s) { s.finish_log[99].number = 110; }, false},
        {"view order slot beyond the count", [](RaceState& s) { s.view_order[99] = 100; }, false},
        {"list order -1", [](RaceState& s) { s.list_order[0] = -1; }, false},
        {"start order 100", [](RaceState& s) { s.start_order[50] = 100; }, false},
        {"view mode 0", [](RaceState& s) { s.view_mode = 0; }, false},
        {"view mode 4", [](RaceState& s) { s.view_mode = 4; }, false},
        {"measuring before any lap", [](RaceState& s) { s.lap_count = 0; }, false},
        {"measuring flag 1 before any lap", [](RaceState& s) { s.lap_count = 0, s.measuring = 1; },
         false},
        {"finish view after the lap stopped", [](RaceState& s) { s.measuring = 0; }, false},
        {"help view after the lap stopped",
         [](RaceState& s) { s.measuring = 0, s.view_mode = VIEW_HELP; }, true},
    };
    for (const Case& c : cases) {
        // A new state for each case, so that one change cannot leak into the next.
        auto state = fresh_state();
        race_in_lap_two(*state);
        c.change(*state);
        EXPECT_EQ(snapshot_values_valid(*state), c.valid) << c.what;
    }
}

}  // namespace
