// The workbook's sheet names, the IOF names of a person, texts from a
// start list that neither format may be broken by, and the IOF statuses,
// persons and start times of races with the jury's decisions and entries.
// What the two formats say of a race is held against the JSON in
// formats_test.sh.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "export/export_model.hpp"
#include "export/iof_output.hpp"
#include "export/result_texts.hpp"
#include "headless/entries_file.hpp"
#include "headless/headless_race.hpp"
#include "results/lap_results.hpp"
#include "startlist/jury.hpp"
#include "support/harness.hpp"
#include "export/xlsx_output.hpp"

namespace {

TEST(IofNames, SurnameFirstSplitsIntoFamilyAndGiven) {
    struct Case {
        const char* name;
        const char* family;
        const char* given;
    };
    const Case cases[] = {
        {"Novak Jan", "Novak", "Jan"},
        {"Dvořák Jiří", "Dvořák", "Jiří"},
        {"Novakova-Dvorakova Johana Marie", "Novakova-Dvorakova", "Johana Marie"},
        {"Novakova, Jana", "Novakova", "Jana"},
        {"de la Cruz, Maria Jose", "de la Cruz", "Maria Jose"},
        {"van der Berg Jan", "van der Berg", "Jan"},
        {"  Novak   Jan  ", "Novak", "Jan"},
        {"novak jan", "novak", "jan"},  // all in small letters: the first word
        {"ďábel Jan", "ďábel", "Jan"},  // a small letter of its own alphabet is no particle
        {"Cher", "Cher", ""},
        {"Novak,", "Novak", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        PersonName got = split_name(c.name);
        EXPECT_EQ(got.family, c.family) << c.name;
        EXPECT_EQ(got.given, c.given) << c.name;
    }
}

TEST(XlsxSheets, CategoryNamesMadeFitAndApart) {
    ExportRace race;
    race.categories = {"Muzi", "muzi", "A/B:C*",   "",        "'x'",
                       "ŽÁCI", "žáci", "[Junior]", "History", "CELKOVÉ POŘADÍ", "Celkove poradi"};
    std::vector<std::string> wanted = {
        "Celkové pořadí", "Muzi",     "muzi (2)", "A_B_C_",      "(bez kategorie)",   "_x_",
        "ŽÁCI",           "žáci (2)", "_Junior_", "History (2)", "CELKOVÉ POŘADÍ (2)",
        "Celkove poradi"};
    EXPECT_EQ(xlsx_sheet_names(race), wanted);
    // The library takes every one of them.
    std::string why;
    std::string bytes = xlsx_bytes(race, why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(bytes.substr(0, 2), "PK");
}

TEST(XlsxSheets, NoTemporaryFolderIsSaid) {
    const char* saved = std::getenv("TMPDIR");
    std::string before = saved != nullptr ? saved : "";
    setenv("TMPDIR", "/nonexistent-lapo-folder", 1);
    ExportRace race;
    std::string why;
    std::string bytes = xlsx_bytes(race, why);
    if (saved != nullptr) {
        setenv("TMPDIR", before.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(why.find("v docasne slozce /nonexistent-lapo-folder"), std::string::npos) << why;
}

// What xmllint says of the file against the IOF schema; empty when valid,
// "skip" where the schema or xmllint is missing.
std::string schema_faults(const std::string& xml) {
    const char* schema = std::getenv("LAPO_IOF_SCHEMA");
    if (schema == nullptr || access(schema, R_OK) != 0 ||
        std::system("xmllint --version >/dev/null 2>&1") != 0)
        return "skip";
    char path[] = "/tmp/lapo-iof-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "no temporary file";
    close(fd);
    std::ofstream(path, std::ios::binary) << xml;
    std::string command =
        std::string("xmllint --noout --schema '") + schema + "' " + path + " 2>&1";
    std::string said;
    FILE* run = popen(command.c_str(), "r");
    char line[512];
    while (run != nullptr && std::fgets(line, sizeof line, run) != nullptr) said += line;
    int status = run != nullptr ? pclose(run) : -1;
    unlink(path);
    return status == 0 ? std::string() : said;
}

std::vector<std::string> texts_at(const std::string& xml, const char* xpath) {
    std::vector<std::string> out;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "list.xml", nullptr,
                                  XML_PARSE_NONET);
    if (doc == nullptr) return {"(not well-formed)"};
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(context, BAD_CAST "i",
                       BAD_CAST "http://www.orienteering.org/datastandard/3.0");
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST xpath, context);
    if (found != nullptr && found->nodesetval != nullptr) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            out.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return out;
}

class IofLists : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
        race.race_start_ms = 0;
    }
    static int64_t lap_clock(int32_t tenths) {
        return static_cast<int64_t>(race.time_base.seconds) * 1000 + race.time_base.millis +
               race.race_start_ms + tenths * 100;
    }
};

// Markup, an entity, quotes and a control character from the start list,
// in a name, a category and the race name, in both lists and in every
// state of a race: before the start, while lap 1 runs, after it.
TEST_F(IofLists, StartListTextsNeitherBreakNorInvalidate) {
    harness::add_entrant(1, 0, "<b>O'Hara & \"S\"\x1b Jan", "\"B\" & <c>");
    harness::add_entrant(2, 10, "]]> Novak", "\"B\" & <c>");
    harness::add_entrant(3, 20, "", "");
    std::memset(race.race_name, 0, sizeof race.race_name);
    std::memcpy(race.race_name, "<Zavod> & \x07spol.", 16);
    struct Stage {
        const char* what;
        void (*set)();
    };
    const Stage stages[] = {
        {"before the start", [] {}},
        {"lap 1 measured",
         [] {
             ++race.lap_count;
             race.measuring = flag_set;
             harness::add_finish(1, 300);
             harness::add_finish(2, 310);
         }},
        {"lap 1 stopped",
         [] {
             race.measuring = 0;
             compute_results();
         }},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        stage.set();
        ExportRace out = build_export(lap_clock(400), SourceInfo{});
        std::string why;
        for (const std::string& xml : {iof_result_list(out, why), iof_start_list(out, why)}) {
            EXPECT_EQ(why, "");
            std::vector<std::string> families = texts_at(xml, "//i:Family");
            ASSERT_EQ(families.size(), 3u) << xml;
            EXPECT_EQ(families[0], "<b>O'Hara");
            EXPECT_EQ(texts_at(xml, "//i:Given")[0], "& \"S\"\xEF\xBF\xBD Jan");
            EXPECT_EQ(families[1], "]]>");
            EXPECT_EQ(texts_at(xml, "//i:Class/i:Name"),
                      (std::vector<std::string>{"\"B\" & <c>", ""}));
            EXPECT_EQ(texts_at(xml, "/*/i:Event/i:Name"),
                      (std::vector<std::string>{"<Zavod> & \xEF\xBF\xBDspol."}));
            std::string faults = schema_faults(xml);
            if (faults != "skip") {
                EXPECT_EQ(faults, "") << xml;
            }
        }
        // The workbook takes the same texts.
        EXPECT_FALSE(xlsx_bytes(out, why).empty());
        EXPECT_EQ(why, "");
    }
    if (schema_faults("") == "skip")
        std::puts("note: the IOF lists were not validated: no LAPO_IOF_SCHEMA or no xmllint");
}

// Two riders tied at the head of a class both lead it, with no time behind;
// the next is third.
TEST_F(IofLists, TiedLeadersShareThePosition) {
    harness::add_entrant(1, 0, "Alfa Adam", "Muzi");
    harness::add_entrant(2, 10, "Beta Bedrich", "Muzi");
    harness::add_entrant(3, 20, "Gama Cyril", "Muzi");
    ++race.lap_count;
    race.measuring = flag_set;
    harness::add_finish(1, 300);
    harness::add_finish(2, 310);
    harness::add_finish(3, 335);
    race.measuring = 0;
    compute_results();
    ExportRace out = build_export(lap_clock(400), SourceInfo{});
    std::string why;
    std::string xml = iof_result_list(out, why);
    EXPECT_EQ(texts_at(xml, "//i:Result/i:Position"), (std::vector<std::string>{"1", "1", "3"}));
    EXPECT_EQ(texts_at(xml, "//i:Result/i:TimeBehind"),
              (std::vector<std::string>{"0.0", "0.0", "1.5"}));
    EXPECT_EQ(texts_at(xml, "//i:Result/i:Time"),
              (std::vector<std::string>{"30.0", "30.0", "31.5"}));
    // One lap is a single race: no race numbers, no overall result.
    EXPECT_TRUE(texts_at(xml, "//i:Result/@raceNumber").empty());
    EXPECT_TRUE(texts_at(xml, "//i:OverallResult").empty());
    std::string faults = schema_faults(xml);
    if (faults != "skip") {
        EXPECT_EQ(faults, "") << xml;
    }
}

// The IOF text at xpath in the result of the rider wearing bib, one form or
// the other.
std::vector<std::string> of_bib(const std::string& xml, const char* bib, const std::string& path) {
    return texts_at(xml, ("//i:PersonResult[i:Result/i:BibNumber='" + std::string(bib) + "']/" + path).c_str());
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " ") + t;
    return out;
}

void expect_valid(const std::string& xml) {
    std::string faults = schema_faults(xml);
    if (faults != "skip") {
        EXPECT_EQ(faults, "") << xml;
    }
}

class IofStatuses : public IofLists {
protected:
    static void lap(const std::vector<std::pair<int, int32_t>>& finishes) {
        clear_finish_log();
        ++race.lap_count;
        race.measuring = flag_set;
        for (const auto& [number, time] : finishes) harness::add_finish(number, time);
    }
    static void stop() {
        race.measuring = 0;
        compute_results();
    }
};

// Three laps and every kind of status, in the lap being measured (lap 3)
// and in the final list, as the race of one Result and as laps: the
// status, and a position only with OK.
TEST_F(IofStatuses, EveryKindFinalAndLive) {
    const char* const riders[] = {"Ok Adam",      "Trest Bedrich", "Nest Cyril",   "Nedojel Dan",
                                  "Disk Emil",    "Disk3 Filip",   "Nevi Gustav",  "Nikdy Hugo",
                                  "Odhlasen Ivo", "Vzdal Jan",     "Pozdni Karel", "Druhy Ludek"};
    const int numbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
    for (int i = 0; i < 12; ++i)
        harness::add_entrant(numbers[i], numbers[i] == 12 ? 5000 : 0, riders[i], "Muzi");
    lap({{1, 300}, {2, 290}, {4, 310}, {5, 300}, {6, 300}, {7, 300}, {9, 300}, {10, 300},
         {12, 5300}, {13, 280}});
    stop();
    race.participants[9].start_time = no_time;  // taken off the list after lap 1
    lap({{1, 300}, {2, 290}, {5, 300}, {6, 300}, {12, 5300}, {13, 280}});
    stop();
    lap({{1, 300}, {13, 350}});
    static JuryFile jury;
    headless::read_jury("3 DNS\n4/2 DNF\n5 DSQ vynechana branka\n6/3 DSQ\n10 DNF\n"
                        "2/2 +0:30 predcasny start\n",
                        jury);
    ASSERT_EQ(jury.errors, 0);

    struct Row {
        const char* bib;
        const char* status;  // the race's
        const char* position;
        const char* laps;  // each lap's status with --iof-laps, and its position
    };
    // Lap 1: 13 first, 2 second, six tied third (5 is disqualified), 4
    // ninth; lap 2: 13, then 1, 6 and 12, then 2 with his penalty.
    const Row live[] = {
        {"1", "OK", "1", "OK 3 OK 2 OK 1"},
        {"2", "Active", "", "OK 2 OK 5 Active"},
        {"3", "DidNotStart", "", "DidNotStart DidNotStart DidNotStart"},
        {"4", "DidNotFinish", "", "OK 9 DidNotFinish DidNotStart"},
        {"5", "Disqualified", "", "Disqualified Disqualified Disqualified"},
        {"6", "Disqualified", "", "OK 3 OK 2 Disqualified"},
        // 7 and 8 wait for a decision, and may be riding lap 3.
        {"7", "DidNotFinish", "", "OK 3 DidNotFinish Active"},
        {"8", "DidNotStart", "", "DidNotStart DidNotStart Active"},
        {"9", "DidNotFinish", "", "OK 3 DidNotEnter DidNotEnter"},
        {"10", "DidNotFinish", "", "OK 3 DidNotFinish DidNotStart"},
        {"12", "Inactive", "", "OK 3 OK 2 Inactive"},
        {"13", "OK", "2", "OK 1 OK 1 OK 2"},
    };
    // Totals: 1 and 12 tie on 90.0, 13 has 91.0, 2 117.0 with his penalty.
    const Row final[] = {
        {"1", "OK", "1", "OK 3 OK 2 OK 2"},
        {"2", "OK", "4", "OK 2 OK 5 OK 1"},
        {"3", "DidNotStart", "", "DidNotStart DidNotStart DidNotStart"},
        {"4", "DidNotFinish", "", "OK 9 DidNotFinish DidNotStart"},
        {"5", "Disqualified", "", "Disqualified Disqualified Disqualified"},
        {"6", "Disqualified", "", "OK 3 OK 2 Disqualified"},
        // An undecided lap ends nothing: each lap without his finish waits.
        {"7", "DidNotFinish", "", "OK 3 DidNotFinish DidNotFinish"},
        {"8", "DidNotStart", "", "DidNotStart DidNotStart DidNotStart"},
        {"9", "DidNotFinish", "", "OK 3 DidNotEnter DidNotEnter"},
        {"10", "DidNotFinish", "", "OK 3 DidNotFinish DidNotStart"},
        {"12", "OK", "1", "OK 3 OK 2 OK 2"},
        {"13", "OK", "3", "OK 1 OK 1 OK 4"},
    };
    struct Stage {
        const char* what;
        const Row* rows;
    };
    for (const Stage& stage : {Stage{"lap 3 measured", live}, Stage{"final", final}}) {
        SCOPED_TRACE(stage.what);
        if (stage.rows == final) {
            for (const auto& [number, time] :
                 std::vector<std::pair<int, int32_t>>{{2, 290}, {5, 300}, {6, 300}, {12, 5300}})
                harness::add_finish(number, time);
            stop();
        }
        ExportRace out = build_export(lap_clock(400), SourceInfo{}, RaceExtras{&jury, nullptr});
        std::string why;
        std::string one = iof_result_list(out, why);
        IofOptions laps_form;
        laps_form.laps_as_races = true;
        std::string laps = iof_result_list(out, why, laps_form);
        EXPECT_EQ(why, "");
        for (int i = 0; i < 12; ++i) {
            const Row& row = stage.rows[i];
            SCOPED_TRACE(row.bib);
            EXPECT_EQ(joined(of_bib(one, row.bib, "i:Result/i:Status")), row.status);
            EXPECT_EQ(joined(of_bib(one, row.bib, "i:Result/i:Position")), row.position);
            std::string got;
            for (int k = 1; k <= 3; ++k) {
                std::string result = "i:Result[" + std::to_string(k) + "]/";
                got += (k > 1 ? " " : "") + joined(of_bib(laps, row.bib, result + "i:Status"));
                std::string place = joined(of_bib(laps, row.bib, result + "i:Position"));
                if (!place.empty()) got += " " + place;
            }
            EXPECT_EQ(got, row.laps);
        }
        // The total with the penalty; the ends of laps 1 and 2 as split
        // times, the missing one said so.
        EXPECT_EQ(joined(of_bib(one, "2", "i:Result/i:Time")), stage.rows == final ? "117.0" : "");
        EXPECT_EQ(joined(of_bib(one, "2", "i:Result/i:SplitTime/i:Time")), "29.0 88.0");
        EXPECT_EQ(joined(of_bib(one, "4", "i:Result/i:SplitTime/@status")), "Missing");
        EXPECT_EQ(joined(of_bib(one, "4", "i:Result/i:SplitTime/i:ControlCode")), "1 2");
        EXPECT_EQ(joined(of_bib(one, "13", "i:Result/i:TimeBehind")),
                  "1.0");
        EXPECT_TRUE(of_bib(one, "5", "i:Result/i:TimeBehind").empty());
        expect_valid(one);
        expect_valid(laps);
    }
}

// The entry's person and club: ids, the name's parts, the nationality and
// the club's country; the bib the rider wears. A rider without an entry
// keeps the split of his name and has no organisation, and so does one
// whose entry has the whole name as its family name.
TEST_F(IofStatuses, PersonAndClubFromTheEntry) {
    harness::add_entrant(1, 0, "Novakova-Prochazkov", "Zeny");
    harness::add_entrant(2, 10, "Jan Novak", "Muzi");
    harness::add_entrant(3, 20, "Novakova Eva", "Zeny");
    EntriesFile entries;
    EntryRecord entry;
    entry.number = 1;
    entry.bib = "101";
    entry.list_name = "Novakova-Prochazkov";
    entry.name = "Novakova-Prochazkova Jana";
    entry.family = "Novakova-Prochazkova";
    entry.given = "Jana";
    entry.club = "SK Praha";
    entry.club_id = "PRG";
    entry.club_country = "CZE";
    entry.nationality = "SVK";
    entry.person_id = "PRG8451";
    entry.person_id_type = "CZE";
    entries.entries.push_back(entry);
    // From a table whose only name column is the surname.
    EntryRecord surname_only;
    surname_only.number = 3;
    surname_only.bib = "3";
    surname_only.list_name = "Novakova Eva";
    surname_only.name = "Nováková, Eva";
    surname_only.family = "Nováková, Eva";
    entries.entries.push_back(surname_only);
    lap({{1, 300}});
    ExportRace out = build_export(lap_clock(400), SourceInfo{}, RaceExtras{nullptr, &entries});
    std::string why;
    std::string results = iof_result_list(out, why);
    std::string starts = iof_start_list(out, why);
    for (const std::string& xml : {results, starts}) {
        EXPECT_EQ(texts_at(xml, "//i:Person/i:Id"), (std::vector<std::string>{"PRG8451"}));
        EXPECT_EQ(texts_at(xml, "//i:Person/i:Id/@type"), (std::vector<std::string>{"CZE"}));
        EXPECT_EQ(texts_at(xml, "//i:Family"),
                  (std::vector<std::string>{"Novakova-Prochazkova", "Nováková", "Jan"}));
        EXPECT_EQ(texts_at(xml, "//i:Given"), (std::vector<std::string>{"Jana", "Eva", "Novak"}));
        EXPECT_EQ(texts_at(xml, "//i:Nationality/@code"), (std::vector<std::string>{"SVK"}));
        EXPECT_EQ(texts_at(xml, "//i:Organisation/i:Name"), (std::vector<std::string>{"SK Praha"}));
        EXPECT_EQ(texts_at(xml, "//i:Organisation/i:Id"), (std::vector<std::string>{"PRG"}));
        EXPECT_EQ(texts_at(xml, "//i:Organisation/i:Country/@code"),
                  (std::vector<std::string>{"CZE"}));
        EXPECT_EQ(texts_at(xml, "//i:BibNumber"), (std::vector<std::string>{"101", "3", "2"}));
        expect_valid(xml);
    }
}

// The start list's times of day: from the press of F9 once the lap has
// started, from --zero for the first lap before it, and none (with a note
// for the operator) when neither tells.
TEST_F(IofStatuses, StartTimesFromTheLapOrThePlannedStart) {
    harness::add_entrant(1, 0, "Alfa Adam", "Muzi");
    harness::add_entrant(2, 600, "Beta Bedrich", "Muzi");
    IofOptions zero;
    zero.zero_seconds = zero_seconds_of("10:30");
    ExportRace before = build_export(lap_clock(0), SourceInfo{});
    std::string why;
    EXPECT_TRUE(texts_at(iof_start_list(before, why), "//i:Start/i:StartTime").empty());
    EXPECT_NE(iof_start_list_note(before, IofOptions{}).find("--zero"), std::string::npos);
    EXPECT_EQ(iof_start_list_note(before, zero), "");
    std::vector<std::string> planned = texts_at(iof_start_list(before, why, zero), "//i:Start/i:StartTime");
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].substr(11, 8), "10:30:00");
    EXPECT_EQ(planned[1].substr(11, 8), "10:31:00");
    expect_valid(iof_start_list(before, why, zero));

    lap({});
    ExportRace started = build_export(lap_clock(100), SourceInfo{});
    std::vector<std::string> from_f9 = texts_at(iof_start_list(started, why, zero), "//i:Start/i:StartTime");
    ASSERT_EQ(from_f9.size(), 2u);
    EXPECT_EQ(from_f9[0].substr(0, 19), iso_time(lap_clock(0) / 1000).substr(0, 19));
    EXPECT_EQ(from_f9[1].substr(0, 19), iso_time(lap_clock(600) / 1000).substr(0, 19));
    stop();
    ExportRace between = build_export(lap_clock(900), SourceInfo{});
    EXPECT_TRUE(texts_at(iof_start_list(between, why, zero), "//i:Start/i:StartTime").empty());
    EXPECT_NE(iof_start_list_note(between, zero).find("2. kolo"), std::string::npos);

    struct Zero {
        const char* text;
        int seconds;
    };
    for (const Zero& z : {Zero{"9:05", 32700}, Zero{"09:05:30", 32730}, Zero{"23:59:59", 86399},
                          Zero{"24:00", -1}, Zero{"10:60", -1}, Zero{"10", -1}, Zero{"10:5", -1},
                          Zero{"10:05:", -1}, Zero{"", -1}, Zero{"1:2:3:4", -1}})
        EXPECT_EQ(zero_seconds_of(z.text), z.seconds) << z.text;
}

}  // namespace
