// The export's view of a race: who has finished, who is on the course, the
// provisional results of the lap being measured, and the texts of the three
// outputs, on races set up on the in-memory machine.
#include "export/export_model.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "export/csv_output.hpp"
#include "export/xlsx_output.hpp"
#include "headless/entries_file.hpp"
#include "headless/headless_race.hpp"
#include "startlist/jury.hpp"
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
    harness::add_entrant(6, 50, "Novy; Petr", "Muzi");

    ExportRace out = build_export(lap_clock(0), SourceInfo{});
    std::string csv = csv_text(out);
    EXPECT_NE(csv.find("\r\n1,\"Novak, Jan\",Muzi,0:00:00.0,0.0,,,,,,,ceka na start,,,0,,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n2,\"Rekl \"\"ahoj\"\"\",Muzi,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n3,'=HYPERLINK(1),'-Zeny,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n5,ŠŽČěř,á,"), std::string::npos) << csv;
    // For a Czech spreadsheet the semicolon is what quotes.
    std::string cs = csv_text(out, CsvDialect::excel_cs);
    for (const char* row : {"\r\n1;Novak, Jan;Muzi;0:00:00,0;0,0;;;;;;;ceka na start;;;0;;\r\n",
                            "\r\n2;\"Rekl \"\"ahoj\"\"\";Muzi;", "\r\n3;'=HYPERLINK(1);'-Zeny;",
                            "\r\n6;\"Novy; Petr\";Muzi;"})
        EXPECT_NE(cs.find(row), std::string::npos) << row << "\nin:\n" << cs;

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


// The workbook's cells, a row a line and the cells apart by "|", as
// openpyxl reads them; "skip" without openpyxl.
std::string workbook_cells(const std::string& bytes) {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) return "skip";
    char path[] = "/tmp/lapo-xlsx-XXXXXX.xlsx";
    int fd = mkstemps(path, 5);
    if (fd < 0) return "no temporary file";
    close(fd);
    std::ofstream(path, std::ios::binary) << bytes;
    std::string command = std::string("/usr/bin/python3 -c '\n"
                                      "import openpyxl, sys\n"
                                      "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():\n"
                                      "    print(\"|\".join(\"\" if c.value is None else str(c.value) for c in row))\n"
                                      "' ") + path;
    std::string said;
    FILE* run = popen(command.c_str(), "r");
    char line[4096];
    while (run != nullptr && std::fgets(line, sizeof line, run) != nullptr) said += line;
    if (run != nullptr) pclose(run);
    unlink(path);
    return said;
}

// One lap with the entries and the jury's decisions: bib 101 with a whole
// name longer than the list's and a club; a penalty that takes the fastest
// back into a tie for first; a disqualification with its reason; a DNF;
// and one without a finish and without a decision. Every output shows the
// bibs, the club, the times with the penalty, no placing for those not ok,
// each decision with its reason and the undecided rider.
TEST_F(ExportTexts, EntriesAndDecisionsInEveryOutput) {
    harness::add_entrant(1, 0, "Novakova Jana", "Zeny");
    harness::add_entrant(2, 10, "Dvorak Petr", "Muzi");
    harness::add_entrant(3, 20, "Cerny Adam", "Muzi");
    harness::add_entrant(4, 30, "Bily Jan", "Muzi");
    harness::add_entrant(5, 40, "Modry Karel", "Muzi");
    begin_lap();
    harness::add_finish(1, 300);  // rides 30.0
    harness::add_finish(2, 290);  // 28.0, and 30.0 with the penalty
    harness::add_finish(3, 270);  // 25.0, disqualified
    stop_lap();

    static EntriesFile entries;
    std::string why;
    const std::string header =
        "cislo\tstartovni_cislo\tjmeno_v_listine\tjmeno\tprijmeni\tkrestni\tkategorie\toddil\t"
        "id_oddilu\tstat_oddilu\tnarodnost\tid\ttyp_id\n";
    ASSERT_TRUE(read_entries("lapo.ent 1\nzdroj\tstartlist.xml (IOF XML)\t2026-05-01 09:00\n" +
                                 header +
                                 "1\t101\tNovakova Jana\tNováková-Procházková Jana Marie\t"
                                 "Nováková-Procházková\tJana Marie\tZeny\tSK Slavia Praha\t77\tCZE\t"
                                 "CZE\t5201\tCZE\n",
                             entries, why))
        << why;
    static JuryFile decisions;
    headless::read_jury("3 DSQ vynechana branka\n4 DNF defekt\n2/1 +0:02 predcasny start\n",
                        decisions);
    ASSERT_EQ(decisions.count, 3);
    ASSERT_EQ(decisions.errors, 0);
    ExportRace out = build_export(lap_clock(600), SourceInfo{}, RaceExtras{&decisions, &entries});
    ASSERT_EQ(out.undecided, (std::vector<std::string>{"5"}));

    std::string xlsx = xlsx_bytes(out, why);
    ASSERT_EQ(why, "");
    struct Output {
        const char* name;
        std::string text;
        std::vector<std::string> shows;
    };
    const Output outputs[] = {
        {"csv",
         csv_text(out),
         {"\r\n101,Nováková-Procházková Jana Marie,Zeny,0:00:00.0,0.0,0:00:30.0,30.0,1,0,1,1,"
          "0:00:30.0,30.0,1,0,1,1,dojel,SK Slavia Praha,,0,dojel,,dojel,\r\n",
          "\r\n2,Dvorak Petr,Muzi,0:00:01.0,1.0,0:00:30.0,30.0,1,0,1,1,0:00:30.0,30.0,1,0,1,1,dojel,,"
          "1. kolo +0:02 predcasny start,0,dojel,2.0,dojel,2.0\r\n",
          "\r\n3,Cerny Adam,Muzi,0:00:02.0,2.0,0:00:25.0,25.0,,,,,,,,,,,diskvalifikovan,,"
          "DSQ vynechana branka,0,diskvalifikovan,,diskvalifikovan,\r\n",
          ",,,,,,,,,,,,nedokoncil,,DNF defekt,0,nedokoncil,,nedokoncil,\r\n",
          ",bez rozhodnuti,,,1,bez rozhodnuti,,bez rozhodnuti,\r\n"}},
        {"csv excel-cs",
         csv_text(out, CsvDialect::excel_cs),
         {"\xEF\xBB\xBF" "cislo;jmeno;kategorie;start;start_s;kolo1_cas;",
          "\r\n2;Dvorak Petr;Muzi;0:00:01,0;1,0;0:00:30,0;30,0;1;0;1;1;0:00:30,0;30,0;1;0;1;1;dojel;;"
          "1. kolo +0:02 predcasny start;0;dojel;2,0;dojel;2,0\r\n"}},
        {"json",
         json_text(out),
         {"\"undecided\": [\"5\"]",
          "{\"number\": 1, \"bib\": \"101\", \"name\": \"Nováková-Procházková Jana Marie\", "
          "\"list_name\": \"Novakova Jana\"",
          "\"family\": \"Nováková-Procházková\", \"given\": \"Jana Marie\", "
          "\"club\": \"SK Slavia Praha\", \"club_id\": \"77\", \"club_country\": \"CZE\", "
          "\"nationality\": \"CZE\", \"person_id\": \"5201\", \"person_id_type\": \"CZE\"",
          "{\"lap\": 1, \"time\": 300, \"place\": 1, \"place_tied\": true, \"category_place\": 1, "
          "\"category_place_tied\": false, \"status\": \"ok\", \"recorded\": 280, \"penalty\": 20, "
          "\"decided\": false, \"reason\": \"predcasny start\"}",
          "{\"lap\": 1, \"time\": 250, \"place\": null, \"place_tied\": false, "
          "\"category_place\": null, \"category_place_tied\": false, \"status\": "
          "\"disqualified\", \"recorded\": 250, \"penalty\": 0, \"decided\": true, \"reason\": "
          "\"vynechana branka\"}",
          "\"decisions\": \"DNF defekt\"",
          "\"undecided\": true, \"decisions\": null",
          "\"status\": \"did_not_finish\"}"}},
        {"html",
         html_text(out, false),
         {">101</td><td class=\"name\" data-label=\"Jméno\">Nováková-Procházková Jana Marie</td>"
          "<td class=\"sub first club\" data-label=\"Oddíl\">SK Slavia Praha</td>",
          "data-label=\"Čas jízdy\">0:30.0<span class=\"penalty\">trest +0:02</span>",
          ">diskvalifikovan</td><td class=\"sub decisions labelled\" data-label=\"Rozhodnutí\">"
          "DSQ vynechana branka</td>",
          "<td class=\"num place empty\" data-label=\"Poř.\"></td><td class=\"num number\" "
          "data-label=\"Č.\">3</td>",
          "<p class=\"note undecided\">Bez rozhodnuti jury: 5</p>"}},
        {"text",
         text_results(out),
         {"  1=  101  Nováková-Procházková Jana Marie  SK Slavia Praha  Zeny",
          "  1=    2  Dvorak Petr", "Rozhodnutí jury: 1. kolo +0:02 predcasny start\n",
          "    3  Cerny Adam", "diskvalifikovan\n           Rozhodnutí jury: DSQ vynechana branka\n",
          "nedokoncil\n           Rozhodnutí jury: DNF defekt\n",
          "bez rozhodnuti\n           1. kolo bez rozhodnuti\n", "\nBez rozhodnuti jury: 5\n"}},
        {"xlsx",
         workbook_cells(xlsx),
         {"1|=|101|Nováková-Procházková Jana Marie|Zeny|", "|dojel|SK Slavia Praha||", "|=|2|Dvorak Petr|",
          "||3|Cerny Adam|Muzi|", "|diskvalifikovan||DSQ vynechana branka||diskvalifikovan|",
          "|bez rozhodnuti|||ano|bez rozhodnuti|"}},
    };
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.name);
        if (o.text == "skip") {
            std::puts("note: the workbook was not read back: no openpyxl");
            continue;
        }
        for (const std::string& wanted : o.shows)
            EXPECT_NE(o.text.find(wanted), std::string::npos) << wanted << "\nin:\n" << o.text;
    }
    // A heading folded under the table's own has no line of blanks when
    // there is no lap to head.
    std::string text = text_results(out);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        EXPECT_FALSE(!line.empty() && line.find_first_not_of(' ') == std::string::npos)
            << "a line of blanks in:\n" << text;
    }
}

}  // namespace
