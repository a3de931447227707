// The key journal: a race cut off at any moment, by a kill or a power cut,
// comes back at the next start as it was at its last journaled key; a
// journal that belongs to another lapo.dat is kept aside, and a journal
// that cannot be written never stops the race.
#include "files/journal.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/main_loop.hpp"
#include "core/race_state.hpp"
#include "files/journal_codec.hpp"
#include "files/snapshot.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

using memory_platform::FileOp;

constexpr const char* start_list =
    "<Snih 2026>\n"
    "1 +0 \"Alfa Adam\" 'Muzi'\n"
    "2 +10 \"Beta Bohdan\" 'Muzi'\n"
    "3 +20 \"Gama Gita\" 'Zeny'\n"
    "4 +30 \"Delta Dan\" 'Zeny'\n";

// The race as a save would write it, without what only the speaker and the
// message line hold.
std::string race_image() {
    auto state = std::make_unique<RaceState>(race);
    state->beeps_short_high = state->beeps_long_high = 0;
    state->beeps_short_low = state->beeps_long_low = 0;
    state->tone_on = 0;
    state->tone_ticks = 0;
    state->beep_hold = 0;
    state->sticky_message[0] = 0;
    state->last_key = 0;
    static uint8_t bytes[snapshot_size];
    encode_snapshot(*state, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), snapshot_size);
}

// The page under the header and above the message line.
std::string page() {
    std::string text;
    for (int line = 2; line < race.screen_rows - 1; ++line) text += harness::line(line) + "\n";
    return text;
}

struct Moment {
    std::string image;
    std::string page;
    int64_t clock_ms;
};

// A race of two laps: finishes with typed numbers, a finish deleted, the lap
// stopped, the G-method turned on for the second lap and more finishes.
// Returns the race after every key, the first entry before any.
std::vector<Moment> race_with_a_journal() {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    std::vector<Moment> moments;
    auto note = [&] { moments.push_back({race_image(), page(), memory_platform::clock_ms()}); };
    auto key = [&](int code) {
        harness::press(code);
        note();
    };
    auto text = [&](const std::string& digits) {
        for (char c : digits) key(c);
    };
    note();
    key(key::f9);
    harness::advance(20000);
    key(key::tab);
    text("01");
    harness::advance(1500);
    key(key::tab);
    harness::advance(700);
    key(key::tab);  // a false start of the photocell: deleted below
    text("02");
    harness::advance(9000);
    key(key::tab);
    text("03");
    key(key::up);
    key(key::ctrl_del);
    key('a');
    harness::advance(12000);
    key(key::tab);
    text("04");
    key(key::f9);
    key('a');
    key(key::ctrl_g);
    key(key::f9);
    harness::advance(33000);
    key(key::tab);
    text("1");
    key(key::tab);
    key('2');
    return moments;
}

// Start-up in a folder with the start list and the journal's first bytes.
void start_with_journal(const std::string& journal, int64_t clock_ms) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file(journal_name, journal);
    memory_platform::set_clock_ms(clock_ms);
    harness::start();
}

TEST(Journal, CutAnywhereReplaysTheRaceUpToItsLastWholeKey) {
    const std::vector<Moment> moments = race_with_a_journal();
    const std::string journal = memory_platform::file_bytes(journal_name);
    const size_t keys = moments.size() - 1;
    ASSERT_EQ(journal.size(), journal_records_offset + keys * journal_record_size);
    const int64_t later = moments.back().clock_ms + 60000;
    for (size_t k = 0; k <= keys; ++k) {
        for (size_t extra : {size_t{0}, size_t{7}}) {
            if (k == keys && extra > 0) continue;
            const size_t length = journal_records_offset + k * journal_record_size + extra;
            const std::string what =
                "cut after " + std::to_string(k) + " keys + " + std::to_string(extra) + " bytes";
            start_with_journal(journal.substr(0, length), later);
            EXPECT_EQ(race_image(), moments[k].image) << what;
            EXPECT_EQ(page(), moments[k].page) << what;
            if (extra > 0) {
                EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: " +
                                         std::to_string(k) + " (poskozeny konec zaznamu)")
                    << what;
            } else if (k > 0) {
                EXPECT_EQ(harness::message(),
                          "Program uspesne obnoven ! Prehrano klaves: " + std::to_string(k))
                    << what;
            }
            // The journal begins anew with the race replayed, the torn tail
            // gone: the keys from here on replay too.
            harness::press('p');
            EXPECT_EQ(memory_platform::file_bytes(journal_name).size(),
                      journal_records_offset + journal_record_size)
                << what;
        }
    }
}

TEST(Journal, RecordThatFailsItsCheckEndsTheReplay) {
    const std::vector<Moment> moments = race_with_a_journal();
    const std::string whole = memory_platform::file_bytes(journal_name);
    // A bit of the sixth record's clock, of its key code, of its check.
    for (size_t byte : {size_t{3}, size_t{10}, size_t{11}, size_t{13}}) {
        std::string journal = whole;
        journal[journal_records_offset + 5 * journal_record_size + byte] ^= 0x10;
        start_with_journal(journal, moments.back().clock_ms);
        EXPECT_EQ(race_image(), moments[5].image) << "byte " << byte;
        EXPECT_EQ(harness::message(),
                  "Program uspesne obnoven ! Prehrano klaves: 5 (poskozeny konec zaznamu)")
            << "byte " << byte;
    }
}

// The worked example of docs/journal-format.md, byte for byte: a reader
// who follows the document computes what lapo writes.
TEST(Journal, CodecWritesTheDocumentedExample) {
    const uint8_t expected_header[journal_header_size] = {
        0x4c, 0x61, 0x70, 0x6f, 0x4a, 0x52, 0x4e, 0x32,  // LapoJRN2
        0x01, 0x00, 0x00, 0x00,                          // kind 1, then 0
        0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01,  // the hash
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // unused by kind 1
        0xfa, 0xe1, 0x98, 0x32,                          // header check
    };
    const uint8_t expected_record[journal_record_size] = {
        0x20, 0xa7, 0x27, 0x6b,  // seconds
        0xfa, 0x00,              // milliseconds
        0xc4, 0xff,              // zone
        0x00, 0x00,              // daylight saving
        0x09, 0x00,              // key code
        0x1d, 0xeb, 0x9e, 0x14,  // record check
    };
    JournalHeader header;
    header.kind = JOURNAL_AFTER_SNAPSHOT;
    header.snapshot_hash = 0x0123456789abcdefull;
    uint8_t header_bytes[journal_header_size];
    encode_journal_header(header, header_bytes);
    EXPECT_EQ(std::vector<uint8_t>(header_bytes, header_bytes + journal_header_size),
              std::vector<uint8_t>(expected_header, expected_header + journal_header_size));
    const uint32_t check = journal_header_check(header_bytes);
    EXPECT_EQ(check, 0x3298e1fau);

    // Tab at 2026-12-20 10:00:00.250 UTC in winter Prague, the third record.
    JournalRecord record;
    record.clock = TimeStamp{1797760800, 250, -60, 0};
    record.key = key::tab;
    uint8_t record_bytes[journal_record_size];
    encode_journal_record(record, check, 2, record_bytes);
    EXPECT_EQ(std::vector<uint8_t>(record_bytes, record_bytes + journal_record_size),
              std::vector<uint8_t>(expected_record, expected_record + journal_record_size));
    JournalRecord decoded;
    EXPECT_TRUE(decode_journal_record(expected_record, check, 2, decoded));
    EXPECT_FALSE(decode_journal_record(expected_record, check, 3, decoded));
    EXPECT_FALSE(decode_journal_record(expected_record, check ^ 1u, 2, decoded));
}

// Only what was synced survives the power; everything the operator saw on
// the screen before the cut had been synced.
TEST(Journal, PowerCutLosesNothingThatWasOnTheScreen) {
    const std::vector<Moment> moments = race_with_a_journal();
    const std::string before = race_image();
    const std::string seen = page();
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(race_image(), before);
    EXPECT_EQ(page(), seen);
    EXPECT_EQ(harness::message(),
              "Program uspesne obnoven ! Prehrano klaves: " + std::to_string(moments.size() - 1));
}

// Keys after a save replay over lapo.dat. A replayed save writes nothing:
// lapo.dat and the journal keep fitting each other, whenever the power goes.
TEST(Journal, ReplaysOverTheLastSaveAndThroughASave) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(20000);
    harness::press(key::tab);
    harness::type("01");
    harness::press('u');
    EXPECT_EQ(memory_platform::file_bytes(journal_name).size(), journal_records_offset);
    const std::string saved = memory_platform::file_bytes("lapo.dat");
    harness::advance(3000);
    harness::press(key::tab);
    harness::press('0');
    // A save that failed leaves its U in the journal.
    memory_platform::fail_call(FileOp::create);
    harness::press('u');
    EXPECT_EQ(harness::message(), "Mezivysledky nelze ulozit !");
    harness::press('2');
    const std::string before = race_image();
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(race_image(), before);
    EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 4");
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), saved);
    // The replayed race begins the journal anew: its keys are in it.
    EXPECT_EQ(memory_platform::file_bytes(journal_name).size(), journal_records_offset);
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(race_image(), before);
}

// A time typed so far is in the race block, and only where one is typed:
// the journals before it hold zeros there, which read as nothing typed.
TEST(Journal, RaceBlockHoldsATypedTimeOnlyWhereOneIsTyped) {
    struct Case {
        int16_t mode;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {CONFIRM_EDITING, "+1:0", true},   {CONFIRM_INSERT, "12:34,5", true},
        {CONFIRM_NONE, "", true},          {CONFIRM_NONE, "1", false},
        {CONFIRM_DELETE, "1", false},      {CONFIRM_EDITING, "1x", false},
        {CONFIRM_EDITING, "12345678901", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto state = std::make_unique<RaceState>();
        state->confirm_mode = c.mode;
        std::strcpy(state->typed_time, c.text);
        uint8_t block[journal_race_size];
        encode_journal_race(*state, 7, block);
        EXPECT_EQ(journal_race_valid(block, 7), c.valid);
        auto back = std::make_unique<RaceState>();
        if (c.valid) {
            ASSERT_TRUE(decode_journal_race(block, 7, *back));
            EXPECT_STREQ(back->typed_time, c.text);
        }
    }
}

// The setting of short rides that the keys saw is in the race block at
// 10,783, where the journals before it hold zero: no ride doubted.
TEST(Journal, RaceBlockHoldsTheSettingOfShortRides) {
    for (uint8_t percent : {uint8_t{0}, uint8_t{50}, uint8_t{99}, uint8_t{100}}) {
        SCOPED_TRACE(percent);
        auto state = std::make_unique<RaceState>();
        state->implausible_ride = percent;
        uint8_t block[journal_race_size];
        encode_journal_race(*state, 7, block);
        EXPECT_EQ(block[10783], percent);
        EXPECT_EQ(journal_race_valid(block, 7), percent <= 99);
        auto back = std::make_unique<RaceState>();
        if (percent <= 99) {
            ASSERT_TRUE(decode_journal_race(block, 7, *back));
            EXPECT_EQ(back->implausible_ride, percent);
        }
    }
}

// The fields the race block holds beside the snapshot take places of their
// own: all set at once, each comes back as it was.
TEST(Journal, RaceBlockFieldsDoNotOverlap) {
    auto state = std::make_unique<RaceState>();
    state->view_mode = VIEW_LIST;
    state->list_digit = 7;
    state->implausible_ride = 42;
    state->category_pursuit = flag_set;
    state->finish_countdown = flag_set;
    state->starts_followed = -123456;
    state->start_list_merged = flag_set;
    state->start_list_hash = 0x0123456789abcdefULL;
    std::snprintf(state->sticky_message, sticky_message_size, "%s",
                  std::string(sticky_message_size - 1, 'x').c_str());
    uint8_t block[journal_race_size];
    encode_journal_race(*state, 7, block);
    auto back = std::make_unique<RaceState>();
    ASSERT_TRUE(decode_journal_race(block, 7, *back));
    EXPECT_EQ(back->list_digit, 7);
    EXPECT_EQ(back->implausible_ride, 42);
    EXPECT_EQ(back->category_pursuit, flag_set);
    EXPECT_EQ(back->finish_countdown, flag_set);
    EXPECT_EQ(back->starts_followed, -123456);
    EXPECT_EQ(back->start_list_merged, flag_set);
    EXPECT_EQ(back->start_list_hash, 0x0123456789abcdefULL);
    EXPECT_STREQ(back->sticky_message, state->sticky_message);
}

// A first digit waiting in the start list view is in the race block at
// 10,689 as its character, so that a replay over a save made meanwhile (a
// resize) takes the next digit as the second; zero is none, and a digit
// waits nowhere but in the list view with no question open.
TEST(Journal, RaceBlockHoldsADigitWaitingInTheListView) {
    struct Case {
        int16_t digit;
        int16_t view;
        int16_t question;
        uint8_t byte;
        bool valid;
    };
    const Case cases[] = {
        {-1, VIEW_FINISH, CONFIRM_NONE, 0, true},
        {4, VIEW_LIST, CONFIRM_NONE, '4', true},
        {0, VIEW_LIST, CONFIRM_NONE, '0', true},
        {4, VIEW_FINISH, CONFIRM_NONE, '4', false},
        {4, VIEW_LIST, CONFIRM_END, '4', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        auto state = std::make_unique<RaceState>();
        state->list_digit = c.digit;
        state->view_mode = c.view;
        if (c.view == VIEW_FINISH) {
            state->measuring = flag_set;
            state->lap_count = 1;
        }
        state->confirm_mode = c.question;
        uint8_t block[journal_race_size];
        encode_journal_race(*state, 7, block);
        EXPECT_EQ(block[10689], c.byte);
        EXPECT_EQ(journal_race_valid(block, 7), c.valid);
        auto back = std::make_unique<RaceState>();
        if (c.valid) {
            ASSERT_TRUE(decode_journal_race(block, 7, *back));
            EXPECT_EQ(back->list_digit, c.digit);
        }
    }
}

TEST(Journal, JournalOfAnotherRaceIsKeptAsideNotReplayed) {
    race_with_a_journal();
    const std::string other = memory_platform::file_bytes(journal_name);
    harness::press('u');
    const std::string saved = memory_platform::file_bytes("lapo.dat");
    const int16_t saved_finishes = race.finish_count;
    struct Case {
        const char* what;
        std::string lapo_dat;  // empty: none
    };
    const Case cases[] = {
        {"a new race's journal beside a lapo.dat", saved},
        {"a journal of an earlier lapo.dat", saved},
        {"a journal after a lapo.dat that is gone", ""},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo001.jrn.bad", "earlier");
        if (!c.lapo_dat.empty()) memory_platform::put_file("lapo.dat", c.lapo_dat);
        std::string journal = other;
        if (&c != &cases[0]) {
            // A header after some other lapo.dat.
            JournalHeader header;
            header.kind = JOURNAL_AFTER_SNAPSHOT;
            header.snapshot_hash = 12345;
            uint8_t bytes[journal_header_size];
            encode_journal_header(header, bytes);
            journal.replace(0, journal_header_size,
                            std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
        }
        memory_platform::put_file(journal_name, journal);
        harness::start();
        EXPECT_EQ(memory_platform::file_bytes("lapo002.jrn.bad"), journal) << c.what;
        EXPECT_EQ(memory_platform::file_bytes("lapo001.jrn.bad"), "earlier") << c.what;
        EXPECT_EQ(race.finish_count, c.lapo_dat.empty() ? 0 : saved_finishes) << c.what;
        EXPECT_EQ(harness::message().find("Prehrano"), std::string::npos) << c.what;
        // The run journals its own race from the start.
        EXPECT_EQ(memory_platform::file_bytes(journal_name).size(), journal_records_offset)
            << c.what;
    }
}

// A folder that takes no write: the race goes on, Tab records, the operator
// is warned on every key until the journal can be written again.
TEST(Journal, UnwritableJournalWarnsAndIsRetried) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(20000);
    memory_platform::fail_call(FileOp::write);
    harness::press(key::tab);
    EXPECT_EQ(race.finish_count, 1);
    EXPECT_EQ(harness::message(),
              "Pozor ! Zaznam klaves nejde zapsat, pri vypadku se ztrati vse od ulozeni !");
    memory_platform::fail_writes_after(0);  // the disk is full
    harness::advance(1000);
    harness::press(key::tab);
    harness::press('0');
    EXPECT_EQ(race.finish_count, 2);
    EXPECT_EQ(race.finish_log[0].number, 100);
    EXPECT_EQ(harness::message(),
              "Pozor ! Zaznam klaves nejde zapsat, pri vypadku se ztrati vse od ulozeni !");
    memory_platform::fail_writes_after(-1);
    harness::press('1');  // a save puts the race so far on the disk, then the key is journaled
    EXPECT_TRUE(race.sticky_message[0] == 0);
    harness::press(key::tab);
    const std::string before = race_image();
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(race_image(), before);
    EXPECT_EQ(race.finish_count, 3);
}

// F10 with A: the race is in the report and the archive, and neither
// lapo.dat nor the journal is left. Esc before any lap keeps the journal,
// and the replay stops before the key that ended the program.
TEST(Journal, EndingsOfTheProgram) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press('p');
    harness::press(key::esc);
    EXPECT_TRUE(race.program_ended);
    harness::restart();
    EXPECT_FALSE(race.program_ended);
    EXPECT_EQ(race.beep_level, 0);
    EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 1");
    EXPECT_EQ(memory_platform::file_bytes(journal_name).size(), journal_records_offset);

    harness::press(key::f9);
    harness::press(key::f9);
    harness::press('a');
    harness::press(key::f10);
    harness::press('a');
    EXPECT_TRUE(race.program_ended);
    EXPECT_TRUE(memory_platform::has_file("lapo001.rep"));
    EXPECT_FALSE(memory_platform::has_file("lapo.dat"));
    EXPECT_FALSE(memory_platform::has_file(journal_name));
}

TEST(Journal, RunFromAnArchiveJournalsOnlyAfterItsFirstSave) {
    race_with_a_journal();
    harness::press('u');
    const std::string saved = memory_platform::file_bytes("lapo.dat");
    harness::reset();
    memory_platform::put_file("lapo007.dat", saved);
    harness::start({"lapo007.dat"});
    harness::press(key::tab);
    EXPECT_FALSE(memory_platform::has_file(journal_name));
    harness::press('u');
    EXPECT_EQ(memory_platform::file_bytes(journal_name).size(), journal_records_offset);
    harness::press(key::tab);
    const std::string before = race_image();
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(race_image(), before);
}

// Ctrl-F10 and A whose save failed did not end the program: the keys after
// it are the race's, and replayed, that A neither ends it nor writes.
TEST(Journal, InterruptThatFailedIsReplayedAsItHappened) {
    struct Case {
        const char* what;
        std::function<void()> break_disk, mend_disk;
    };
    const Case cases[] = {
        {"no file can be created", [] { memory_platform::fail_create(true); },
         [] { memory_platform::fail_create(false); }},
        {"the rename fails", [] { memory_platform::fail_call(FileOp::rename); }, [] {}},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        harness::start();
        harness::press(key::f9);
        harness::advance(20000);
        harness::press(key::tab);
        harness::type("01");
        harness::press('u');
        const std::string saved = memory_platform::file_bytes("lapo.dat");
        harness::advance(1000);
        harness::press(key::tab);
        harness::press(key::ctrl_f10);
        c.break_disk();
        harness::press('a');
        EXPECT_EQ(harness::message(), "Preruseni neprovedeno, nelze ulozit mezivysledky !") << c.what;
        c.mend_disk();
        for (const char* number : {"02", "03", "04"}) {
            harness::advance(700);
            harness::press(key::tab);
            harness::type(number);
        }
        harness::advance(700);
        harness::press(key::tab);
        ASSERT_FALSE(race.program_ended) << c.what;
        const std::string before = race_image();
        memory_platform::lose_power();
        harness::restart();
        EXPECT_FALSE(race.program_ended) << c.what;
        EXPECT_EQ(race.finish_count, 6) << c.what;
        EXPECT_EQ(race_image(), before) << c.what;
        EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), saved) << c.what;
        EXPECT_FALSE(memory_platform::has_file("lapo.dat.new")) << c.what;
        EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 13") << c.what;
    }
}

// The last key of a lap whose journal cannot be written is safe too: each
// such key is followed by a working save of what it did.
TEST(Journal, WithoutAJournalEveryKeyIsSavedAfterItActs) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_special("lapo.jrn.new");  // no journal can be begun
    harness::start();
    harness::press(key::f9);
    harness::advance(40000);
    for (const char* number : {"01", "02", "03", "04"}) {
        harness::advance(700);
        harness::press(key::tab);
        harness::type(number);
    }
    EXPECT_STREQ(race.sticky_message,
                 "Pozor ! Zaznam klaves nejde zapsat, pri vypadku se ztrati vse od ulozeni !");
    const std::string before = race_image();
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(race.finish_count, 4);
    EXPECT_EQ(race.finish_log[3].number, 4);
    EXPECT_EQ(race_image(), before);
}

// A journal that is not replayed holds finishes the restored race lacks: the
// start-up message says where it was kept.
TEST(Journal, JournalSetAsideIsNamedAtStartUp) {
    race_with_a_journal();
    harness::press('u');
    std::string saved = memory_platform::file_bytes("lapo.dat");
    harness::press(key::tab);
    const std::string journal = memory_platform::file_bytes(journal_name);
    // A bit of a name that no check of the values can see: the journal
    // after the lapo.dat it was written for no longer fits.
    std::string flipped = saved;
    flipped[755 + 93 * 1 + 10] ^= 0x01;
    struct Case {
        const char* what;
        std::string lapo_dat;
        const char* message;
    };
    const Case cases[] = {
        {"a bit flipped in lapo.dat", flipped,
         "Program uspesne obnoven ! Zaznam klaves neprehran, je v lapo002.jrn.bad !"},
        {"no lapo.dat", "", "Novy zavod ! Zaznam klaves neprehran, je v lapo002.jrn.bad !"},
        {"a lapo.dat cut short", saved.substr(0, 100),
         "Obnoveni nelze provest ! Uschovano: lapo001.bad a zaznam klaves lapo002.jrn.bad"},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo001.jrn.bad", "earlier");
        if (!c.lapo_dat.empty()) memory_platform::put_file("lapo.dat", c.lapo_dat);
        memory_platform::put_file(journal_name, journal);
        harness::start();
        EXPECT_EQ(harness::message(), c.message) << c.what;
        EXPECT_EQ(memory_platform::file_bytes("lapo002.jrn.bad"), journal) << c.what;
    }
}

// Tens of thousands of keys since the last save are counted whole.
TEST(Journal, ReplayCountsBeyondSixteenBits) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    for (int i = 0; i < 40000; ++i) harness::press('x');
    harness::restart();
    EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 40000");
}

// A run from an archive journals nothing until its first save, and says so
// from its first screen on: the restored race is there to see, the risk to
// its keys is not.
TEST(Journal, RunFromAnArchiveWarnsUntilItsFirstSave) {
    race_with_a_journal();
    harness::press('u');
    const std::string saved = memory_platform::file_bytes("lapo.dat");
    harness::reset();
    memory_platform::put_file("lapo007.dat", saved);
    harness::start({"lapo007.dat"});
    const char* warning =
        "Pozor ! Klavesy se zatim nezaznamenavaji, zaznam zacne prvnim ulozenim (U) !";
    EXPECT_EQ(harness::message(), warning);
    harness::pass();
    EXPECT_EQ(harness::message(), warning);
    harness::press('x');
    EXPECT_EQ(harness::message(), warning);
    harness::press('u');
    EXPECT_EQ(harness::message(), "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat.");
    harness::press('x');
    EXPECT_EQ(harness::message(), "");
}

// A restart on a full disk, with a question pending from before the crash:
// the journal-off warning comes as soon as the question is answered.
TEST(Journal, WarningHeldBackByARestoredQuestionComesWithTheAnswer) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(20000);
    harness::press(key::tab);
    harness::press(key::ctrl_f10);
    memory_platform::lose_power();
    const std::string journal = memory_platform::durable_bytes(journal_name);
    harness::restart();
    EXPECT_EQ(race.confirm_mode, CONFIRM_INTERRUPT);
    // The same folder, now on a full disk.
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file(journal_name, journal);
    memory_platform::fail_create(true);
    harness::start();
    EXPECT_EQ(race.confirm_mode, CONFIRM_INTERRUPT);
    harness::press('n');
    EXPECT_EQ(harness::message(),
              "Pozor ! Zaznam klaves nejde zapsat, pri vypadku se ztrati vse od ulozeni !");
}

// A save cut between putting lapo.dat in place and its journal: the new
// lapo.dat holds every key of the old journal, and the journal written for
// it takes over, with nothing set aside.
TEST(Journal, SaveCutBetweenItsTwoRenamesLosesNothingAndWarnsOfNothing) {
    race_with_a_journal();
    const std::string old_journal = memory_platform::file_bytes(journal_name);
    harness::press('u');
    const std::string before = race_image();
    const std::string saved = memory_platform::file_bytes("lapo.dat");
    const std::string new_journal = memory_platform::file_bytes(journal_name);
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file("lapo.dat", saved);
    memory_platform::put_file(journal_name, old_journal);
    memory_platform::put_file("lapo.jrn.new", new_journal);
    harness::start();
    EXPECT_EQ(harness::message(), "Program uspesne obnoven !");
    EXPECT_EQ(race_image(), before);
    EXPECT_EQ(memory_platform::file_names(),
              (std::vector<std::string>{"lapo.dat", "lapo.jrn", "lapo.lck", "lapo.sls"}));
    EXPECT_EQ(memory_platform::file_bytes(journal_name), new_journal);
}

}  // namespace

namespace {

// A journal written by an earlier version: its header, then the records,
// with no race block. It replays over the start list read, as it did then.
TEST(Journal, JournalOfTheEarlierVersionStillReplays) {
    harness::reset();
    memory_platform::set_clock_ms(int64_t{1797760800} * 1000);
    JournalHeader header;
    header.version = 1;
    header.kind = JOURNAL_AFTER_NEW_RACE;
    header.created_at = 1797760800;
    header.time_base = TimeStamp{1797760800, 0, -60, 0};
    uint8_t header_bytes[journal_header_size];
    encode_journal_header(header, header_bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header_bytes), 8), "LapoJRN1");
    std::string journal(reinterpret_cast<const char*>(header_bytes), sizeof header_bytes);
    const uint32_t check = journal_header_check(header_bytes);
    // F9 at 1 s, a Tab 20 s into the lap, then the number 01.
    const struct {
        int32_t at_ms;
        int key;
    } keys[] = {{1000, key::f9}, {21000, key::tab}, {22000, '0'}, {22500, '1'}};
    uint32_t index = 0;
    for (const auto& k : keys) {
        JournalRecord record;
        record.clock = TimeStamp{1797760800 + k.at_ms / 1000, static_cast<int16_t>(k.at_ms % 1000),
                                 -60, 0};
        record.key = static_cast<int16_t>(k.key);
        uint8_t bytes[journal_record_size];
        encode_journal_record(record, check, index++, bytes);
        journal.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file(journal_name, journal);
    memory_platform::set_clock_ms(int64_t{1797760800} * 1000 + 30000);
    harness::start();
    EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 4");
    ASSERT_EQ(race.finish_count, 1);
    EXPECT_EQ(race.finish_log[0].number, 1);
    EXPECT_EQ(race.finish_log[0].time, 200);
    EXPECT_TRUE(race.measuring);
    // The run journals on in this version, from the race replayed.
    const std::string now = memory_platform::file_bytes(journal_name);
    EXPECT_EQ(now.substr(0, 8), "LapoJRN2");
    EXPECT_EQ(now.size(), journal_records_offset);
}

}  // namespace
