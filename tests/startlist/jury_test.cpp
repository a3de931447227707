// The jury's file read against a start list: every decision kind, for the
// race and for a lap, in both languages and both encodings, and every
// wrong line with the message the organiser reads.
#include "startlist/jury.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory/memory_platform.hpp"
#include "startlist/start_list.hpp"
#include "startlist/tokenizer.hpp"
#include "support/harness.hpp"

namespace {

// Shared by the tests below: read_jury loads a start list and a jury's file, load_jury_file leaves
// its result here, and the tests then check these fields beside the returned summary text. Each
// load replaces what the one before left, so a test has to look at its decisions before it reads
// the next text.
JuryFile jury;

// The line sink for write_jury_summary. The context has to point to a std::string, as the cast is
// unchecked; lines arrive without their end, so it is added here.
void put(const char* line, void* context) {
    *static_cast<std::string*>(context) += std::string(line) + "\n";
}

// Numbers 1..20 on the list; the jury's file as given.
std::string read_jury(const std::string& text) {
    harness::reset();
    // The list has to be loaded before the jury's file, because decisions are checked against it:
    // 50 is a valid number but is not among 1..20, and so gives an error.
    memory_platform::put_file("lapo.sls", "<Zavod>\n1..20 +30\n");
    InputError error;
    EXPECT_EQ(load_start_list(error), START_LIST_READ);
    memory_platform::put_file("lapo.jury", text);
    load_jury_file(jury);
    std::string out;
    write_jury_summary(jury, put, &out);
    return out;
}

TEST(Jury, EachDecisionForTheRaceAndForALap) {
    // A lap of 0 stands for the whole race, and the penalty is in seconds, 0 for a decision that
    // is only a status.
    struct Case {
        const char* line;
        int16_t kind, number, lap;
        int32_t penalty;
        const char* reason;
    };
    // Kinds are read in either case and in Czech or English, and a # ends the decision. A penalty
    // may be plain seconds, m:ss or h:mm:ss: +1:02:03 is 3600 + 120 + 3 = 3723.
    const Case cases[] = {
        {"17 DNS", JURY_DNS, 17, 0, 0, ""},
        {"  4 dnf   # na trati", JURY_DNF, 4, 0, 0, ""},
        {"12 DSQ vynechana branka", JURY_DSQ, 12, 0, 0, "vynechana branka"},
        {"7 +0:30 predcasny start", JURY_PENALTY, 7, 0, 30, "predcasny start"},
        {"12/2 DSQ", JURY_DSQ, 12, 2, 0, ""},
        {"7/1 +0:10", JURY_PENALTY, 7, 1, 10, ""},
        {"3/5 +1:02:03 x", JURY_PENALTY, 3, 5, 3723, "x"},
        {"3 +45\tbrana", JURY_PENALTY, 3, 0, 45, "brana"},
        {"5 NEST", JURY_DNS, 5, 0, 0, ""},
        {"5/3 Nedojel defekt", JURY_DNF, 5, 3, 0, "defekt"},
        {"9 disk", JURY_DSQ, 9, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::string out = read_jury(std::string("# rozhodnuti\n\n") + c.line + "\r\n");
        // ASSERT, because decisions[0] below means something only when a decision was stored.
        ASSERT_EQ(jury.count, 1) << c.line << out;
        EXPECT_EQ(jury.errors + jury.warnings, 0) << c.line << out;
        const JuryDecision& d = jury.decisions[0];
        EXPECT_EQ(d.line, 3) << c.line;
        EXPECT_EQ(d.kind, c.kind) << c.line;
        EXPECT_EQ(d.number, c.number) << c.line;
        EXPECT_EQ(d.lap, c.lap) << c.line;
        EXPECT_EQ(d.penalty, c.penalty) << c.line;
        EXPECT_STREQ(d.reason, c.reason) << c.line;
        EXPECT_NE(out.find("Rozhodnuti jury jsou v poradku."), std::string::npos) << out;
    }
}

TEST(Jury, ReasonsInUtf8AndCp852ReadAlike) {
    // "vynechaná brána" either way; a BOM too.
    const std::string utf8 = "12 DSQ vynechan\xC3\xA1 br\xC3\xA1na\n";
    const std::string cp852 = "12 DSQ vynechan\xA0 br\xA0na\n";
    for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8, cp852}) {
        read_jury(text);
        ASSERT_EQ(jury.count, 1) << text;
        // Reasons are kept in CP852 whatever the file's encoding: C3 A1 becomes the single byte
        // A0, and the byte-order mark leaves no trace.
        EXPECT_STREQ(jury.decisions[0].reason, "vynechan\xA0 br\xA0na") << text;
    }
    // The comma operator runs read_jury first and then yields the encoding it left in jury. The
    // inner parentheses keep the macro from taking that comma as one between its arguments.
    EXPECT_EQ((read_jury(utf8), jury.encoding), START_LIST_UTF8);
    EXPECT_EQ((read_jury(cp852), jury.encoding), START_LIST_CP852);
}

TEST(Jury, EveryWrongLineWithItsMessage) {
    struct Case {
        const char* text;
        int errors, warnings;
        const char* message;
    };
    const std::string long_reason(70, 'r');
    // 6 + 250 = 256 characters, over the limit of 200 for a line. The cut line below has only 6 +
    // 70 = 76, so just its reason is too long, by 10. These strings have to outlive the table,
    // which keeps bare pointers to them.
    const std::string long_line = "1 DNS " + std::string(250, 'x');
    const std::string cut = "1 DNS " + long_reason;
    const Case cases[] = {
        {"DNS 17\n", 1, 0, "lapo.jury radek 1: chyba: ocekavano startovni cislo 0..99"},
        {"100 DNS\n", 1, 0, "radek 1: chyba: ocekavano startovni cislo"},
        {"17x DNS\n", 1, 0, "radek 1: chyba: ocekavano startovni cislo"},
        {"17/ DNS\n", 1, 0, "radek 1: chyba: ocekavano startovni cislo"},
        {"17/6 DNS\n", 1, 0, "radek 1: chyba: kolo 6 neni 1..5"},
        {"17/0 DNS\n", 1, 0, "radek 1: chyba: kolo 0 neni 1..5"},
        {"17\n", 1, 0, "radek 1: chyba: za cislem ocekavano DNS, DNF, DSQ"},
        {"17 OUT\n", 1, 0, "radek 1: chyba: za cislem ocekavano DNS, DNF, DSQ"},
        {"7 +0:75\n", 1, 0, "radek 1: chyba: trest ocekavan jako +m:ss"},
        {"7 +1:5\n", 1, 0, "radek 1: chyba: trest ocekavan"},
        {"7 +10:00:00\n", 1, 0, "radek 1: chyba: trest ocekavan"},
        {"7 +\n", 1, 0, "radek 1: chyba: za cislem ocekavano"},
        {"50 DNS\n", 1, 0, "radek 1: chyba: cislo 50 neni na startlistu"},
        {"17 DNS\n\n17 NEST\n", 1, 0, "radek 3: chyba: cislo 17 uz ma rozhodnuti na radku 1"},
        {"12/2 DSQ\n12/2 DNF\n", 1, 0, "radek 2: chyba: cislo 12 v 2. kole uz ma rozhodnuti na radku 1"},
        {"7 +0:30\n7 +10\n", 1, 0, "radek 2: chyba: cislo 7 uz ma rozhodnuti na radku 1"},
        {long_line.c_str(), 1, 0, "radek 1: chyba: radek delsi nez 200 znaku"},
        {cut.c_str(), 0, 1, "radek 1: varovani: duvod delsi nez 60 znaku, zkracen"},
    };
    for (const Case& c : cases) {
        std::string out = read_jury(c.text);
        EXPECT_EQ(jury.errors, c.errors) << c.text << out;
        EXPECT_EQ(jury.warnings, c.warnings) << c.text << out;
        // A search for a part of the summary, so the table may give just the start of a message.
        EXPECT_NE(out.find(c.message), std::string::npos) << c.text << "\n" << out;
        EXPECT_NE(out.find(c.errors > 0 ? "Chyby v lapo.jury: 1" : "Varovani v lapo.jury: 1"),
                  std::string::npos)
            << out;
    }
    // A status and a penalty of one rider and lap, the race's and a lap's,
    // stand beside each other; the cut reason keeps its first 60.
    read_jury("7 DSQ\n7 +0:30\n7/2 DNF\n7/2 +5\n");
    // A decision is a duplicate only if number, lap and sort (status or penalty) all agree; these
    // four differ in at least one.
    EXPECT_EQ(jury.count, 4);
    EXPECT_EQ(jury.errors, 0);
    read_jury(cut);
    ASSERT_EQ(jury.count, 1);
    EXPECT_EQ(std::string(jury.decisions[0].reason), long_reason.substr(0, 60));
}

TEST(Jury, NoFileNoDecisions) {
    harness::reset();
    // jury may still hold what an earlier test read, so loading without a file has to clear it as
    // well.
    load_jury_file(jury);
    EXPECT_FALSE(jury.present);
    EXPECT_EQ(jury.count, 0);
}

}  // namespace
