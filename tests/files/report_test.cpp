// The results report: its text laid out field by field, and the file that
// the confirmed end of the program leaves behind.
#include "files/report.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "support/harness.hpp"

namespace {

// Monday 12.04.1999, 09:05 and 11:47 local time, two hours east of UTC.
constexpr int32_t race_created = 923900700;
constexpr int32_t race_ended = 923910420;
constexpr const char* example_header =
    " Jarni casovka   Pondeli 12.04.1999 09:05 - 12.04. 11:47   Lapo v1.06\r\n\r\n";
constexpr const char* bare_heading = "  c. [xx]  Jmeno_ucastnika       Kategorie      ";

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        memory_platform::set_zone(-120, 0);
        race.created_at = race_created;
        race.ended_at = race_ended;
        copy_to_field(race.race_name, race_name_width, "Jarni casovka");
    }
    static std::string report() {
        static char text[report_capacity];
        size_t length = format_report(text, sizeof text);
        return std::string(text, length);
    }
    // Everything after the header line and its empty line.
    static std::string body() { return report().substr(std::string(example_header).size()); }
    static void result(int number, int lap, int32_t time, int16_t category_place, int16_t place) {
        Participant& p = race.participants[number];
        p.lap_time[lap] = time;
        p.category_place[lap] = category_place;
        p.place[lap] = place;
    }
};

TEST_F(Report, TwoLapRaceByteForByte) {
    harness::add_entrant(1, 0, "Alfa Adam", "Muzi");
    harness::add_entrant(3, 300, "Gama Cyril", "Muzi");
    harness::add_entrant(20, 600, "Epsilon Eva", "Zeny");
    race.lap_count = 2;
    result(1, 1, 3324, 1, 1);
    result(1, 2, 3400, 1, 1);
    result(1, 0, 6724, 1, 1);
    result(3, 1, 3500, 2, 2);
    result(3, 2, 3513, 2, 2);
    result(3, 0, 7013, 2, 2);
    result(20, 1, 3612, 1, 3);
    result(20, 2, -1, 0, 0);
    result(20, 0, -1, 0, 0);
    EXPECT_EQ(report(),
              std::string(example_header) +
                  "  c. [xx]  Jmeno_ucastnika       Kategorie      Cas_kola_#1 PK  PC    "
                  "Cas_kola_#2 PK  PC    Cas_celkem  PK  PC    \r\n"
                  "\r\n"
                  "  1. [ 1]  Alfa Adam             Muzi               5:32.4   1   1        "
                  "5:40.0   1   1       11:12.4   1   1 \r\n"
                  "  2. [ 3]  Gama Cyril            Muzi               5:50.0   2   2        "
                  "5:51.3   2   2       11:41.3   2   2 \r\n"
                  "  3. [20]  Epsilon Eva           Zeny               6:01.2   1   3          "
                  "                                   \r\n");
}

TEST_F(Report, HeadingFollowsTheLapCount) {
    struct Case {
        int16_t laps;
        std::string heading;
    };
    const Case cases[] = {
        {0, bare_heading},
        {1, std::string(bare_heading) + " Cas_jizdy  PK  PC "},
        {2, std::string(bare_heading) + "Cas_kola_#1 PK  PC    Cas_kola_#2 PK  PC    "
                                        "Cas_celkem  PK  PC    "},
        {5, std::string(bare_heading) + "Cas_kola_#1 PK  PC    Cas_kola_#2 PK  PC    "
                                        "Cas_kola_#3 PK  PC    Cas_kola_#4 PK  PC    "
                                        "Cas_kola_#5 PK  PC    Cas_celkem  PK  PC    "},
    };
    for (const Case& c : cases) {
        race.lap_count = c.laps;
        // No entrants: the header line, an empty line, the heading, an empty line.
        EXPECT_EQ(report(), std::string(example_header) + c.heading + "\r\n\r\n")
            << "laps " << c.laps;
    }
}

TEST_F(Report, RowsFollowTheViewOrderAndTheLapCount) {
    harness::add_entrant(7, 0, "Beta Bohdan", "Junior");
    harness::add_entrant(2, 300, "Delta Dana", "Zeny");
    race.view_order[0] = 2;  // sorted by the operator after the lap
    race.view_order[1] = 7;
    result(2, 1, 4000, 1, 2);
    result(2, 0, 4010, 1, 1);
    result(7, 1, 4100, 1, 1);
    result(7, 0, -1, 0, 0);

    race.lap_count = 0;  // rows end after the category field
    EXPECT_EQ(body(), std::string(bare_heading) + "\r\n\r\n" +
                          "  1. [ 2]  Delta Dana            Zeny           \r\n"
                          "  2. [ 7]  Beta Bohdan           Junior         \r\n");

    race.lap_count = 1;  // the one time column shows the totals
    const std::string no_total(19, ' ');
    EXPECT_EQ(body(),
              std::string(bare_heading) + " Cas_jizdy  PK  PC \r\n\r\n" +
                  "  1. [ 2]  Delta Dana            Zeny               6:41.0   1   1 \r\n" +
                  "  2. [ 7]  Beta Bohdan           Junior         " + no_total + "\r\n");
}

TEST_F(Report, PlacingsTimesAndFullFields) {
    harness::add_entrant(5, 0, "Abcdefghijklmnopqrst", "Kategorie_13z");
    race.lap_count = 2;
    result(5, 1, 45296, 1002, 1012);  // tied placings print like untied ones
    result(5, 2, 0, 0, -4);           // none, or a stray negative: blanks
    result(5, 0, 360000, 1000, 1001);
    std::string row = body().substr(std::string(bare_heading).size() + 3 * 22 + 4);
    EXPECT_EQ(row, std::string("  1. [ 5]  Abcdefghijklmnopqrst  Kategorie_13z  ") + " 1:15:29.6" +
                       "   2 " + " 12    " +                 // lap 1
                       "    0:00.0" + "     " + "       " +  // lap 2
                       "10:00:00.0" + "  1000 " + "  1 " +   // total
                       "\r\n");
}

TEST_F(Report, RaceNameIsPrintedUpToItsField) {
    // A full field has no terminator: what follows it in memory stays out.
    copy_to_field(race.race_name, race_name_width, "Velka cena Horni Dolni");
    copy_to_field(race.sticky_message, sticky_message_size, "XYZ");
    EXPECT_EQ(report().substr(0, 45), " Velka cena Horni Dolni   Pondeli 12.04.1999 ");
    // An empty name: the leading blank, then the three before the day name.
    copy_to_field(race.race_name, race_name_width, "");
    EXPECT_EQ(report().substr(0, 23), "    Pondeli 12.04.1999 ");
}

TEST_F(Report, LargestRaceFitsTheBuffer) {
    for (int n = 0; n < participant_slots; ++n) {
        harness::add_entrant(n, n * 300, "Abcdefghijklmnopqrst", "Kategorie_13z");
        for (int lap = 0; lap <= lap_limit; ++lap) result(n, lap, 360000, 100, 1100);
    }
    race.lap_count = lap_limit;
    copy_to_field(race.race_name, race_name_width, "Velka cena Horni Dolni");
    size_t header = 78 + 2 + 2;
    size_t heading = 48 + 22 * 6 + 2 + 2;
    // Rows 1..99 have a two-digit row number, row 100 three; every placing has three digits.
    size_t row = 4 + 7 + 22 + 15 + 5 * (10 + 6 + 8) + (10 + 6 + 5) + 2;
    size_t whole = header + heading + 99 * row + (row + 1);
    std::string text = report();
    EXPECT_EQ(text.size(), whole);
    EXPECT_LE(whole, report_capacity);
    EXPECT_EQ(text.substr(text.size() - 23), "10:00:00.0  100  100 \r\n");

    // A short buffer is filled and never overrun.
    char small[101];
    small[100] = '#';
    EXPECT_EQ(format_report(small, 100), 100u);
    EXPECT_EQ(small[100], '#');
}

TEST_F(Report, EndOfTheProgramLeavesTheReportFile) {
    memory_platform::set_clock_ms(int64_t{race_created} * 1000);
    memory_platform::put_file("lapo.sls", "1 +0 \"Alfa Adam\" 'Muzi' <Jarni casovka>\n");
    memory_platform::put_file("lapo001.rep", "an earlier race");
    harness::start();
    memory_platform::put_file("lapo.dat", "saved race");
    memory_platform::set_clock_ms(int64_t{race_ended} * 1000);
    harness::press(key::f10);
    harness::press('A');
    ASSERT_TRUE(race.program_ended);
    EXPECT_NE(memory_platform::plain_output().find(
                  "Vysledky jsou ulozeny v textovem souboru lapo002.rep\n"),
              std::string::npos);
    EXPECT_EQ(memory_platform::file_bytes("lapo001.rep"), "an earlier race");
    EXPECT_EQ(memory_platform::file_bytes("lapo002.rep"),
              std::string(example_header) + bare_heading + "\r\n\r\n" +
                  "  1. [ 1]  Alfa Adam             Muzi           \r\n");
    EXPECT_FALSE(memory_platform::has_file("lapo.dat"));
}

// A report that could not be written whole leaves no file at all, neither
// under a number nor under its temporary name: a torn lapo001.rep would be
// trusted. The next report then takes the number.
TEST_F(Report, FailedReportLeavesNoFile) {
    using memory_platform::FileOp;
    struct Case {
        const char* what;
        void (*arm)();
        int16_t result;
    };
    const Case cases[] = {
        {"full disk", [] { memory_platform::fail_writes_after(50); }, -3},
        {"no byte written", [] { memory_platform::fail_writes_after(0); }, -3},
        {"close fails", [] { memory_platform::fail_close(true); }, -3},
        {"sync fails", [] { memory_platform::fail_call(FileOp::sync); }, -3},
        {"read-only folder", [] { memory_platform::fail_create(true); }, -1},
        {"publish fails", [] { memory_platform::fail_call(FileOp::publish); }, -1},
        {"folder sync fails", [] { memory_platform::fail_call(FileOp::folder_sync); }, -3},
    };
    for (const Case& c : cases) {
        SetUp();
        harness::add_entrant(1, 0, "Alfa Adam", "Muzi");
        c.arm();
        EXPECT_EQ(write_report(), c.result) << c.what;
        EXPECT_EQ(memory_platform::file_names(), std::vector<std::string>{}) << c.what;
        memory_platform::fail_writes_after(-1);
        memory_platform::fail_close(false);
        memory_platform::fail_create(false);
        EXPECT_EQ(write_report(), 1) << c.what;
        EXPECT_EQ(memory_platform::file_names(), std::vector<std::string>{"lapo001.rep"}) << c.what;
        EXPECT_EQ(memory_platform::durable_bytes("lapo001.rep"), report()) << c.what;
    }
}

// A power cut after a report got its number but before its temporary name
// was removed leaves both names on one file: the next report must not
// write through the temporary into the published one.
TEST_F(Report, TemporaryLeftByACutIsNotWrittenThrough) {
    memory_platform::put_file(temporary_report_name, "report of an earlier race");
    ASSERT_EQ(platform::file_publish(temporary_report_name, "lapo001.rep"), 0);
    ASSERT_EQ(platform::file_publish(temporary_report_name, "lapo001.rep"), platform::file_taken);
    EXPECT_EQ(write_report(), 2);
    EXPECT_EQ(memory_platform::file_bytes("lapo001.rep"), "report of an earlier race");
    EXPECT_EQ(memory_platform::file_bytes("lapo002.rep"), report());
    EXPECT_FALSE(memory_platform::has_file(temporary_report_name));
}

}  // namespace
