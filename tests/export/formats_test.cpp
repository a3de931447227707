// The workbook's sheet names, the IOF names of a person, and texts from a
// start list that neither format may be broken by. What the two formats say
// of a race is held against the JSON in formats_test.sh.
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
#include "results/lap_results.hpp"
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
                       "ŽÁCI", "žáci", "[Junior]", "History", "Celkove poradi"};
    std::vector<std::string> wanted = {
        "Celkove poradi", "Muzi",     "muzi (2)", "A_B_C_",      "(bez kategorie)",   "_x_",
        "ŽÁCI",           "žáci (2)", "_Junior_", "History (2)", "Celkove poradi (2)"};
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

}  // namespace
