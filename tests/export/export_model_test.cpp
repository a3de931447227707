// The export's view of a race: who has finished, who is on the course, the
// provisional results of the lap being measured, and the texts of the three
// outputs, on races set up on the in-memory machine.
#include "export/export_model.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "export/csv_output.hpp"
#include "export/result_texts.hpp"
#include "export/html_output.hpp"
#include "export/json_output.hpp"
#include "results/lap_results.hpp"
#include "support/harness.hpp"
#include "export/plain_text_output.hpp"

namespace {

class ExportModel : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
        race.race_start_ms = 0;
    }

    // The calendar time `tenths` after the start of the lap being measured.
    static int64_t lap_clock(int32_t tenths) {
        return static_cast<int64_t>(race.time_base.seconds) * 1000 + race.time_base.millis +
               race.race_start_ms + tenths * 100;
    }

    static void stop_lap() {
        race.measuring = 0;
        compute_results();
    }

    static void begin_lap() {
        clear_finish_log();
        ++race.lap_count;
        race.measuring = flag_set;
    }

    static const Entrant& entrant(const ExportRace& out, int number) {
        for (const Entrant& e : out.entrants) {
            if (e.number == number) return e;
        }
        throw std::out_of_range("no entrant " + std::to_string(number));
    }
};

// Lap 1 stopped, lap 2 measured 30 s after its start.
TEST_F(ExportModel, StatusOfEachKindOfEntrant) {
    harness::add_entrant(1, 0, "Finished both", "Muzi");
    harness::add_entrant(2, 100, "Riding lap 2", "Muzi");
    harness::add_entrant(3, 200, "Missed lap 1", "Zeny");
    harness::add_entrant(4, 5000, "Never rode", "Zeny");
    harness::add_entrant(5, 4000, "Waits for lap 2", "Zeny");
    begin_lap();
    harness::add_finish(1, 500);
    harness::add_finish(2, 700);
    harness::add_finish(5, 4600);
    stop_lap();
    begin_lap();
    harness::add_finish(1, 250);

    ExportRace out = build_export(lap_clock(300), SourceInfo{});
    EXPECT_TRUE(out.measuring);
    EXPECT_EQ(out.laps_started, 2);
    EXPECT_EQ(out.laps_completed, 1);
    EXPECT_EQ(out.lap_elapsed, 300);

    struct Expected {
        int number;
        EntrantStatus status;
    };
    const Expected table[] = {
        {1, EntrantStatus::ok},        {2, EntrantStatus::on_course},
        {3, EntrantStatus::undecided}, {4, EntrantStatus::undecided},
        {5, EntrantStatus::waiting},
    };
    for (const Expected& row : table) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(entrant(out, row.number).status, row.status);
    }
    // The lap before the riders of lap 2 start nobody is on the course.
    ExportRace early = build_export(lap_clock(-50), SourceInfo{});
    EXPECT_EQ(entrant(early, 2).status, EntrantStatus::waiting);
    EXPECT_EQ(entrant(early, 3).status, EntrantStatus::undecided);
    EXPECT_EQ(out.undecided, (std::vector<std::string>{"3", "4"}));

    const Entrant& first = entrant(out, 1);
    ASSERT_EQ(first.laps.size(), 1u);
    EXPECT_EQ(first.laps[0].time, 500);
    EXPECT_EQ(first.total.time, 500);
    EXPECT_TRUE(first.has_current);
    EXPECT_EQ(first.current_finish, 250);
    EXPECT_EQ(first.current.time, 250);
    EXPECT_EQ(entrant(out, 3).total.time, no_time);
    EXPECT_EQ(out.categories, (std::vector<std::string>{"Muzi", "Zeny"}));
}

// Only a finish with a whole, listed start number counts, and a number
// typed twice counts at its first finish.
TEST_F(ExportModel, ProvisionalLapTakesWholeListedFirstNumbers) {
    harness::add_entrant(1, 0, "A", "Muzi");
    harness::add_entrant(2, 100, "B", "Muzi");
    harness::add_entrant(3, 50, "C", "Zeny");
    harness::add_entrant(4, 0, "D", "Zeny");
    begin_lap();
    harness::add_finish(1, 400);
    harness::add_finish(3, 450);    // rides 400 as well: tied with 1
    harness::add_finish(1, 460);    // 1 typed again
    harness::add_finish(102, 470);  // only the tens digit typed
    harness::add_finish(-1, 480);   // no number yet
    harness::add_finish(50, 490);   // not on the list
    harness::add_finish(2, -1);     // typed ahead, not finished
    race.finish_log[0].duplicate = flag_set;
    race.finish_log[2].duplicate = flag_set;

    ExportRace out = build_export(lap_clock(600), SourceInfo{});
    EXPECT_EQ(out.finishes_recorded, 6);
    EXPECT_EQ(out.finishes_without_number, 2);
    const Entrant& a = entrant(out, 1);
    const Entrant& c = entrant(out, 3);
    ASSERT_TRUE(a.has_current);
    ASSERT_TRUE(c.has_current);
    EXPECT_EQ(a.current_finish, 400);
    EXPECT_EQ(a.current.time, 400);
    EXPECT_EQ(c.current.time, 400);
    EXPECT_EQ(a.current.overall.place, 1);
    EXPECT_TRUE(a.current.overall.tied);
    EXPECT_EQ(a.current.category.place, 1);
    EXPECT_FALSE(a.current.category.tied);
    EXPECT_TRUE(c.current.overall.tied);
    EXPECT_FALSE(entrant(out, 2).has_current);
    EXPECT_EQ(entrant(out, 2).status, EntrantStatus::on_course);
    EXPECT_EQ(entrant(out, 4).status, EntrantStatus::on_course);
}

TEST_F(ExportModel, LeavesTheRaceAsItFoundIt) {
    harness::add_entrant(1, 0, "A", "Muzi");
    harness::add_entrant(2, 100, "B", "Muzi");
    begin_lap();
    harness::add_finish(1, 400);
    harness::add_finish(102, 420);
    harness::add_finish(2, -1);
    const std::string before = harness::snapshot_image(race);
    build_export(lap_clock(600), SourceInfo{});
    EXPECT_EQ(harness::snapshot_image(race), before);
}

TEST(ExportText, TimesAndPlacings) {
    struct Row {
        int32_t tenths;
        const char* text;
    };
    const Row rows[] = {
        {0, "0:00:00.0"},
        {5, "0:00:00.5"},
        {12345, "0:20:34.5"},
        {360000, "10:00:00.0"},
        {3600000, "100:00:00.0"},
        {-15, "-0:00:01.5"},
        {INT32_MIN, "-59652:19:24.8"},
        {INT32_MAX, "59652:19:24.7"},
        {no_time, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(time_text(row.tenths), row.text) << row.tenths;
    EXPECT_EQ(placing_text(Placing{3, false}), "3");
    EXPECT_EQ(placing_text(Placing{3, true}), "3=");
    EXPECT_EQ(placing_text(Placing{0, false}), "");
}

// The page's and the text's forms: hours only from an hour on, the time
// behind with its sign and none for the leader.
TEST(ExportText, ShortTimesAndTimeBehind) {
    struct Row {
        int32_t time, best;
        const char* time_text;
        const char* behind;
    };
    const Row rows[] = {
        {0, 0, "0:00.0", ""},
        {305, 300, "0:30.5", "+0:00.5"},
        {300, 300, "0:30.0", ""},
        {35999, 0, "59:59.9", "+59:59.9"},
        {36000, 12, "1:00:00.0", "+59:58.8"},
        {INT32_MAX, 0, "59652:19:24.7", "+59652:19:24.7"},
        {no_time, 300, "", ""},
        {300, no_time, "0:30.0", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(short_time(row.time), row.time_text) << row.time;
        EXPECT_EQ(behind_text(row.time, row.best), row.behind) << row.time << " " << row.best;
    }
    EXPECT_STREQ(finishes_words(1), "dojezd");
    EXPECT_STREQ(finishes_words(3), "dojezdy");
    EXPECT_STREQ(finishes_words(0), "dojezdů");
    EXPECT_STREQ(finishes_words(12), "dojezdů");
}

class ExportTexts : public ExportModel {};

// Names go through CSV quoting, JSON escapes and HTML escapes unharmed, and
// a name that a spreadsheet would take for a formula is defused.
TEST_F(ExportTexts, NamesSurviveEveryOutput) {
    harness::add_entrant(1, 0, "Novak, Jan", "Muzi");
    harness::add_entrant(2, 10, "Rekl \"ahoj\"", "Muzi");
    harness::add_entrant(3, 20, "=HYPERLINK(1)", "-Zeny");
    harness::add_entrant(4, 30, "<b>&'\x1b", "Zeny");
    harness::add_entrant(5, 40, "\xE6\xA6\xAC\xD8\xFD", "\xA0");  // Š Ž Č ě ř, á

    ExportRace out = build_export(lap_clock(0), SourceInfo{});
    std::string csv = csv_text(out);
    EXPECT_NE(csv.find("\r\n1,\"Novak, Jan\",Muzi,0:00:00.0,0.0,,,,,,,nestartoval\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n2,\"Rekl \"\"ahoj\"\"\",Muzi,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n3,'=HYPERLINK(1),'-Zeny,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n5,ŠŽČěř,á,"), std::string::npos) << csv;

    std::string json = json_text(out);
    EXPECT_NE(json.find("\"name\": \"Rekl \\\"ahoj\\\"\""), std::string::npos);
    EXPECT_NE(json.find("\"name\": \"<b>&'\\u001b\""), std::string::npos);
    EXPECT_NE(json.find("\"name\": \"=HYPERLINK(1)\""), std::string::npos);
    EXPECT_NE(json.find("\"category\": \"á\""), std::string::npos);

    std::string html = html_text(out, false);
    EXPECT_NE(html.find("&lt;b&gt;&amp;&#39;\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(html.find("<b>&"), std::string::npos);
    EXPECT_NE(html.find("Rekl &quot;ahoj&quot;"), std::string::npos);
    EXPECT_EQ(html.find("http-equiv=\"refresh\""), std::string::npos);
    EXPECT_NE(html_text(out, true).find("<meta http-equiv=\"refresh\" content=\"10\">"),
              std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);

    // A terminal or a printer gets no control byte from a name.
    std::string text = text_results(out);
    EXPECT_NE(text.find("<b>&'\xEF\xBF\xBD"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(csv.find('\x1b'), std::string::npos);
}

// The race's name goes into the style sheet's page boxes too: no text
// closes its string or the style element.
TEST_F(ExportTexts, RaceNameInThePrintedPageBoxes) {
    harness::add_entrant(1, 0, "Novak Jan", "Muzi");
    ExportRace out = build_export(lap_clock(0), SourceInfo{});
    out.name = "a\"}</style><script>x";
    std::string html = html_text(out, false);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    size_t style_end = html.find("</style>");
    ASSERT_NE(style_end, std::string::npos);
    EXPECT_EQ(html.find("</style>", style_end + 1), std::string::npos);
    EXPECT_NE(html.find("@top-left { content: \"a\\22 \\7d \\3c \\2f style\\3e "),
              std::string::npos)
        << html.substr(0, 800);
}

// A finished race's page says so and no longer reloads, live or not.
TEST_F(ExportTexts, FinalResultsNeitherReloadNorSayLive) {
    harness::add_entrant(1, 0, "Novak Jan", "Muzi");
    ExportRace out = build_export(lap_clock(0), SourceInfo{});
    for (bool final : {false, true}) {
        out.final = final;
        std::string html = html_text(out, true);
        EXPECT_EQ(html.find("http-equiv=\"refresh\"") == std::string::npos, final);
        EXPECT_EQ(html.find("Živé výsledky") == std::string::npos, final);
        EXPECT_EQ(html.find("výsledky jsou konečné") != std::string::npos, final);
    }
}

}  // namespace
