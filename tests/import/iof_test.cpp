// IOF XML 3.0 start lists: the federation's examples, files of our own
// with bibs lapo can take, and files made to hurt.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "import/iof_input.hpp"
#include "import/read_back.hpp"
#include "import/start_list_plan.hpp"

namespace {

// Feeds IOF XML text to read_iof and checks what comes out: entrants with their rows, or the error
// that refuses the list. Where starts and bibs matter, the list goes on to plan_start_list, and
// one test also writes the plan out and reads it back. The checks follow that split: usable speaks
// for the XML, while an unfit bib or start leaves the list usable and becomes an error of the
// plan. Tests on the federation's examples skip themselves when a file cannot be opened; the
// others carry their XML in the source.
std::string examples_folder() {
    const char* folder = std::getenv("LAPO_IOF_EXAMPLES");
    return folder != nullptr ? folder : "";
}

// Binary mode hands read_iof the bytes exactly as they are on disk, line ends included. False
// means only that the file did not open, and bytes is then left alone; an empty file counts as
// read.
bool read_example(const std::string& name, std::string& bytes) {
    std::ifstream file(examples_folder() + "/" + name, std::ios::binary);
    if (!file) return false;
    std::ostringstream all;
    all << file.rdbuf();
    bytes = all.str();
    return true;
}

// Looks for a fragment inside each message, so a test pins the words it cares about and the rest
// of the sentence may change. An empty list of messages has no match, whatever the text.
bool has_message(const std::vector<std::string>& messages, const std::string& text) {
    for (const std::string& m : messages) {
        if (m.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string all(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages) text += m + "\n";
    return text;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: that has
// to be the test body itself. Code after it can rely on bytes being filled.
#define NEED_EXAMPLE(name, bytes)                                         \
    if (!read_example(name, bytes))                                       \
    GTEST_SKIP() << "the IOF examples are not in \"" << examples_folder() \
                 << "\" (LAPO_IOF_EXAMPLES, or -DLAPO_IOF_EXAMPLES=... for cmake)"

// The second start is given in UTC and the others at +02:00, and in the second class the later
// start comes first. Both the zones and the sorting therefore have to work for the expected order
// to come out. Accented letters are numeric references, so the text itself is plain ASCII.
const char* const own_list = R"(<?xml version="1.0" encoding="UTF-8"?>
<StartList xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0">
  <Event><Name>Velk&#225; cena T&#345;ebon&#283;</Name></Event>
  <ClassStart>
    <Class><Name>Mu&#382;i</Name></Class>
    <PersonStart>
      <Person><Name><Family>Nov&#225;k</Family><Given>Jan</Given></Name></Person>
      <Start><BibNumber>1</BibNumber><StartTime>2026-05-01T10:00:00+02:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Name><Family>Svoboda</Family><Given>Petr</Given></Name></Person>
      <Start><BibNumber>2</BibNumber><StartTime>2026-05-01T08:00:30.000Z</StartTime></Start>
    </PersonStart>
  </ClassStart>
  <ClassStart>
    <Class><Name>&#381;eny</Name></Class>
    <PersonStart>
      <Person><Name><Family>&#268;ern&#225;</Family><Given>Eva</Given></Name></Person>
      <Start><BibNumber>11</BibNumber><StartTime>2026-05-01T10:02:00+02:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Name><Family>Dvo&#345;&#225;kov&#225;</Family><Given>Ida</Given></Name></Person>
      <Start><BibNumber>12</BibNumber><StartTime>2026-05-01T10:01:00+02:00</StartTime></Start>
    </PersonStart>
  </ClassStart>
</StartList>
)";

// What lapo.sls cannot hold, for the entries file: ids, clubs, nationality,
// and the name's parts as the list gives them.
TEST(ImportIof, ClubsIdsAndNameParts) {
    // Id, Name and a country code occur under both Person and Organisation, so a reader that
    // ignored the parent element would mix them up. The second runner has a given name alone and
    // no Organisation.
    const char* const list = R"(<?xml version="1.0" encoding="UTF-8"?>
<StartList xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0">
  <Event><Name>Cena</Name></Event>
  <ClassStart>
    <Class><Name>D21</Name></Class>
    <PersonStart>
      <Person>
        <Id type="CZE">PRG8551</Id>
        <Name><Family>Nov&#225;kov&#225;-Proch&#225;zkov&#225;</Family><Given>Eva</Given></Name>
        <Nationality code="CZE">Czech Republic</Nationality>
      </Person>
      <Organisation><Id>77</Id><Name>SK Praha</Name><Country code="CZE">Czechia</Country></Organisation>
      <Start><BibNumber>1</BibNumber><StartTime>2026-05-01T10:00:00+02:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Name><Given>Ana</Given></Name></Person>
      <Start><BibNumber>2</BibNumber><StartTime>2026-05-01T10:01:00+02:00</StartTime></Start>
    </PersonStart>
  </ClassStart>
</StartList>
)";
    IofResult iof = read_iof(list, "", 0);
    // ASSERT and not EXPECT, here and before other indexing: the lines below take entrants by
    // position, which must not happen on a refused or shorter list.
    ASSERT_TRUE(iof.usable) << all(iof.list.errors);
    ASSERT_EQ(iof.list.entrants.size(), 2u);
    const SourceEntrant& eva = iof.list.entrants[0];
    // Numeric references arrive as UTF-8: &#225; is U+00E1, the bytes C3 A1.
    EXPECT_EQ(eva.family, "Nov\xC3\xA1kov\xC3\xA1-Proch\xC3\xA1zkov\xC3\xA1");
    EXPECT_EQ(eva.given, "Eva");
    EXPECT_EQ(eva.person_id, "PRG8551");
    EXPECT_EQ(eva.person_id_type, "CZE");
    EXPECT_EQ(eva.nationality, "CZE");
    EXPECT_EQ(eva.club, "SK Praha");
    EXPECT_EQ(eva.club_id, "77");
    EXPECT_EQ(eva.club_country, "CZE");
    const SourceEntrant& ana = iof.list.entrants[1];
    // With no Family the full name is the given name alone, without a space left over from joining
    // the two.
    EXPECT_EQ(ana.name, "Ana");
    EXPECT_EQ(ana.family, "");
    // The joined text is empty only if each of the four fields is, so one check covers them all.
    EXPECT_EQ(ana.club + ana.person_id + ana.person_id_type + ana.nationality, "");
}

TEST(ImportIof, OwnListWithBibsInRange) {
    IofResult iof = read_iof(own_list, "", 0);
    ASSERT_TRUE(iof.usable) << all(iof.list.errors);
    // The literal is split because a hex escape takes in every hex digit that follows: the e of
    // "ebon" would otherwise be read as part of \x99.
    EXPECT_EQ(iof.list.race_name,
              "Velk\xC3\xA1 cena T\xC5\x99"
              "ebon\xC4\x9B");
    ASSERT_EQ(iof.list.entrants.size(), 4u);
    // The full name puts the family name first, unlike the separate family and given fields.
    EXPECT_EQ(iof.list.entrants[0].name, "Nov\xC3\xA1k Jan");
    EXPECT_EQ(iof.list.entrants[3].category,
              "\xC5\xBD"
              "eny");
    EXPECT_EQ(iof.list.entrants[3].row, 21);
    ImportPlan plan = plan_start_list(iof.list, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    // Zones are honoured: 08:00:30Z is 10:00:30 in the zone of the others.
    std::vector<std::pair<int, int64_t>> starts;
    for (const PlannedEntrant& e : plan.entrants) starts.emplace_back(e.number, e.offset);
    // Seconds after the earliest start, 10:00:00. Bib 12 starts at 10:01:00 and so comes before
    // bib 11 at 10:02:00, though the file lists them the other way round.
    std::vector<std::pair<int, int64_t>> want = {{1, 0}, {2, 30}, {12, 60}, {11, 120}};
    EXPECT_EQ(starts, want);
    // The written list must survive lapo's reader: read says that it was taken at all, mismatch
    // stays empty when the race read equals the plan.
    ReadBack back = read_back(start_list_text(plan, " iof"), plan);
    EXPECT_TRUE(back.read) << back.fault;
    EXPECT_EQ(back.mismatch, "");

    ImportOptions zero;
    zero.zero_given = true;
    // The zero is in seconds since midnight on the clock of the list's zone. 09:59:00 is 35940 and
    // the first start 10:00:00+02:00 counts as 36000, hence the offset of 60; counted in UTC it
    // would lie before the zero.
    zero.zero = 9 * 3600 + 59 * 60;
    plan = plan_start_list(iof.list, zero);
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    EXPECT_EQ(plan.entrants[0].offset, 60);
}

TEST(ImportIof, ExamplesWithBibsAbove99AndRunnersWithoutOne) {
    std::string bytes;
    NEED_EXAMPLE("StartList1.xml", bytes);
    IofResult iof = read_iof(bytes, "", 0);
    // Bibs above 99 do not make the XML unusable. They are refused one step later, by the plan,
    // which can then name the rows.
    ASSERT_TRUE(iof.usable) << all(iof.list.errors);
    EXPECT_EQ(iof.list.race_name, "Example event");
    ImportPlan plan = plan_start_list(iof.list, ImportOptions{});
    EXPECT_TRUE(has_message(plan.errors, "radek 34: startovni cislo \"101\" neni cislo 0 az 99"))
        << all(plan.errors);
    EXPECT_TRUE(has_message(plan.errors, "startovni cislo \"102\""));
    EXPECT_TRUE(has_message(plan.errors, "Lawson Toni nema startovni cislo")) << all(plan.errors);
    // The plan also points to the option that would turn such bibs into numbers lapo can take,
    // with 101 as its example.
    EXPECT_TRUE(has_message(plan.errors, "volba --last-two-digits je prevede (cislo 101"))
        << all(plan.errors);
    // The exact count makes any further, unexpected complaint fail the test.
    EXPECT_EQ(plan.errors.size(), 4u);
}

TEST(ImportIof, ExampleOfTwoRacesNeedsTheRaceNamed) {
    std::string bytes;
    NEED_EXAMPLE("StartList3.xml", bytes);
    // The last argument chooses the race, counted from 1, and 0 means that none was named. With
    // two races in the file that is an error in how the program was called, so wrong_use is set
    // beside the refusal.
    IofResult both = read_iof(bytes, "", 0);
    EXPECT_FALSE(both.usable);
    EXPECT_TRUE(both.wrong_use);
    EXPECT_TRUE(has_message(both.list.errors, "--race")) << all(both.list.errors);

    IofResult first = read_iof(bytes, "", 1);
    ASSERT_TRUE(first.usable);
    // The first race is read without trouble but has a bib above 99, so its errors come from the
    // plan. This also shows that race 1 and race 2 give different lists.
    EXPECT_TRUE(has_message(plan_start_list(first.list, ImportOptions{}).errors, "\"101\""));

    IofResult second = read_iof(bytes, "", 2);
    ASSERT_TRUE(second.usable) << all(second.list.errors);
    ImportPlan plan = plan_start_list(second.list, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    ASSERT_EQ(plan.entrants.size(), 2u);
    // The plan is in start order, not bib order: number 2 goes first and number 1 follows 600
    // seconds later.
    EXPECT_EQ(plan.entrants[0].number, 2);
    EXPECT_EQ(plan.entrants[1].number, 1);
    EXPECT_EQ(plan.entrants[1].offset, 600);

    // A race past the last one is wrong use as well, not an empty list.
    EXPECT_TRUE(read_iof(bytes, "", 3).wrong_use);
}

TEST(ImportIof, RelayExamplesAreSaidToBeRelays) {
    for (const char* name : {"StartList2.xml", "StartList4.xml"}) {
        std::string bytes;
        // The skip returns from the whole test, so if one of the files cannot be opened, those
        // after it in the loop are not tried either.
        NEED_EXAMPLE(name, bytes);
        IofResult iof = read_iof(bytes, "", 0);
        EXPECT_FALSE(iof.usable) << name;
        // Matches the stem of the Czech word for relay, so its ending may vary with the sentence.
        EXPECT_TRUE(has_message(iof.list.errors, "stafet")) << name << ": " << all(iof.list.errors);
    }
}

TEST(ImportIof, HostileFilesFailFastAndClearly) {
    // The first entity is declared on the third line of the text, and the expected error quotes
    // that row. A line added before it would need the row changed below.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE StartList [\n <!ENTITY a0 \"lol\">\n";
    // Each level refers ten times to the one before, so a1 stands for 10 copies of "lol", a2 for
    // 100 and a29 for 10 to the power 29. The text itself stays at about two kilobytes; only
    // expanding it would exhaust time and memory.
    for (int level = 1; level < 30; ++level) {
        std::string previous = "&a" + std::to_string(level - 1) + ";";
        std::string value;
        for (int k = 0; k < 10; ++k) value += previous;
        bomb += " <!ENTITY a" + std::to_string(level) + " \"" + value + "\">\n";
    }
    bomb += "]>\n<StartList><Event><Name>&a29;</Name></Event></StartList>\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"an entity bomb", bomb, "XML deklaruje entitu \"a0\" (radek 3)"},
        {"an external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE StartList [<!ENTITY x SYSTEM "
         "\"file:///etc/passwd\">]>\n"
         "<StartList><Event><Name>&x;</Name></Event></StartList>\n",
         "XML deklaruje entitu \"x\""},
        {"a parameter entity fetched from the network",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE StartList [<!ENTITY % p SYSTEM "
         "\"http://192.0.2.1/x.dtd\"> %p;]>\n"
         "<StartList/>\n",
         "XML deklaruje entitu \"p\""},
        {"nesting deeper than any start list",
         std::string(100000, '<').replace(0, 0, "<StartList>"), "XML nejde precist: radek 1"},
        {"no XML at all after its first bracket", "<StartList><PersonStart>\x01\x02",
         "XML nejde precist"},
        {"another IOF list", "<ResultList iofVersion=\"3.0\"/>", "korenovy prvek je ResultList"},
        {"a start list without runners", "<StartList iofVersion=\"3.0\"><Event/></StartList>",
         "neni zadny zavodnik"},
    };
    for (const Case& c : cases) {
        // A steady clock does not jump when the system time is set, so the measured span cannot be
        // upset by it.
        auto began = std::chrono::steady_clock::now();
        IofResult iof = read_iof(c.bytes, "", 0);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_FALSE(iof.usable) << c.what;
        EXPECT_TRUE(has_message(iof.list.errors, c.error))
            << c.what << ": " << all(iof.list.errors);
        // The time limit is part of the check: the right message after a long expansion or a wait
        // for the network would still fail.
        EXPECT_LT(seconds, 1.0) << c.what;
    }
}

// An IOF XML 2.0.3 start list as entry systems wrote it: names in
// PersonName, starts in Clock, a DOCTYPE, its version in IOFVersion.
std::string version2_list(bool doctype, bool version_element) {
    // Declares a one-byte encoding, yet the accented letters below are numeric references, so the
    // bytes are the same in either encoding.
    std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    // Each of the two flags drops one sign of the old version, so the tests can see which sign
    // read_iof falls back on.
    if (doctype) xml += "<!DOCTYPE StartList SYSTEM \"IOFdata.dtd\">\n";
    xml += "<StartList>\n";
    if (version_element) xml += "<IOFVersion version=\"2.0.3\" />\n";
    // With both flags false the EventId element is still there, and the error for that case names
    // it as the reason.
    xml +=
        R"(<Event><EventId>1</EventId><Name>Oblastn&#237; &#382;eb&#345;&#237;&#269;ek</Name></Event>
<ClassStart><ClassShortName>H21</ClassShortName>
<PersonStart><Person><PersonName><Family>Novak</Family><Given>Jan</Given></PersonName></Person>
<Start><StartNumber>1</StartNumber><BibNumber>1</BibNumber><StartTime><Clock>10:00:00</Clock></StartTime></Start></PersonStart>
</ClassStart>
</StartList>
)";
    return xml;
}

TEST(ImportIof, OnlyVersionThreeIsReadAndAnyOtherIsRefusedByItsVersion) {
    // Holds everything after the root's opening tag, including its closing tag. Each case puts its
    // own StartList tag in front, so the lists differ only in how they state their version.
    const std::string version3_body =
        "<ClassStart><Class><Name>H21</Name></Class><PersonStart><Person><Name><Family>Novak"
        "</Family></Name></Person><Start><BibNumber>1</BibNumber><StartTime>2026-05-01T10:00:00"
        "</StartTime></Start></PersonStart></ClassStart></StartList>";
    // The order of the signs matters. With both present, IOFVersion wins, since it gives exactly
    // 2.0.3 where the DOCTYPE can only say "or older". The old DOCTYPE in turn goes before the
    // check of the root element: the ResultList is refused for its version, not for being another
    // list.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: read
    } cases[] = {
        {"2.0.3 with its DOCTYPE and IOFVersion", version2_list(true, true),
         "IOF XML 2.0.3 neni podporovan, jen 3.0; "},
        {"2.0.3 with its IOFVersion only", version2_list(false, true),
         "IOF XML 2.0.3 neni podporovan, jen 3.0"},
        {"2.0.3 with its DOCTYPE only", version2_list(true, false),
         "IOF XML 2.0.3 nebo starsi (soubor ma DOCTYPE \"IOFdata.dtd\") neni podporovan, jen 3.0"},
        {"2.0.3 with neither", version2_list(false, false),
         "IOF XML 2.0.3 nebo starsi (soubor ma prvek EventId) neni podporovan"},
        {"a DOCTYPE of the old version on another list",
         "<!DOCTYPE ResultList SYSTEM \"IOFdata.dtd\"><ResultList/>",
         "nebo starsi (soubor ma DOCTYPE \"IOFdata.dtd\")"},
        {"a version attribute of another version", "<StartList iofVersion=\"4.0\">" + version3_body,
         "IOF XML 4.0 neni podporovan, jen 3.0"},
        {"another namespace",
         "<StartList xmlns=\"http://www.orienteering.org/datastandard/2.0\">" + version3_body,
         "IOF XML s jmennym prostorem \"http://www.orienteering.org/datastandard/2.0\" neni"},
        {"3.0 by its attribute", "<StartList iofVersion=\"3.0\">" + version3_body, nullptr},
        {"3.0 by its namespace",
         "<StartList xmlns=\"http://www.orienteering.org/datastandard/3.0\">" + version3_body,
         nullptr},
        {"a version said nowhere", "<StartList>" + version3_body, nullptr},
    };
    for (const Case& c : cases) {
        IofResult iof = read_iof(c.bytes, "", 0);
        if (c.error == nullptr) {
            ASSERT_TRUE(iof.usable) << c.what << ": " << all(iof.list.errors);
            EXPECT_EQ(iof.list.entrants.size(), 1u) << c.what;
            EXPECT_EQ(iof.list.entrants[0].name, "Novak") << c.what;
            // The warning must appear for the list without a version and for no other accepted
            // one. The case is recognised by its label, so a change to that label has to be made
            // here too.
            EXPECT_EQ(has_message(iof.list.warnings, "XML neuvadi verzi IOF"),
                      std::string(c.what) == "a version said nowhere")
                << c.what;
            continue;
        }
        EXPECT_FALSE(iof.usable) << c.what;
        EXPECT_TRUE(iof.list.entrants.empty()) << c.what;
        // One error and no entrants: the version is settled before the body is judged, so the old
        // element names do not add complaints of their own.
        ASSERT_EQ(iof.list.errors.size(), 1u) << c.what << ": " << all(iof.list.errors);
        EXPECT_TRUE(has_message(iof.list.errors, c.error))
            << c.what << ": " << all(iof.list.errors);
        // Every refusal by version also tells the organiser which exports would be taken.
        EXPECT_TRUE(has_message(iof.list.errors, "jako IOF XML 3.0, nebo jako tabulku CSV (UTF-8)"))
            << c.what;
    }
}

TEST(ImportIof, StartsBetweenSecondsAndMalformedTimesAreErrorsOfTheirRow) {
    std::string xml = R"(<StartList>
<ClassStart><Class><Name>A</Name></Class>
<PersonStart><Person><Name><Family>A</Family></Name></Person>
<Start><BibNumber>1</BibNumber><StartTime>2026-05-01T10:00:30.250+02:00</StartTime></Start></PersonStart>
<PersonStart><Person><Name><Family>B</Family></Name></Person>
<Start><BibNumber>2</BibNumber><StartTime>10:00</StartTime></Start></PersonStart>
<PersonStart><Person><Name><Given>C</Given></Name></Person>
<Start><BibNumber>3</BibNumber><StartTime>2026-05-01T10:00:00+02:00</StartTime></Start></PersonStart>
</ClassStart></StartList>)";
    IofResult iof = read_iof(xml, "", 0);
    // A time that cannot be used does not refuse the file. It stays with its entrant until the
    // plan reports it, so all such rows are reported in one run.
    ASSERT_TRUE(iof.usable) << all(iof.list.errors);
    ImportPlan plan = plan_start_list(iof.list, ImportOptions{});
    // The earliest whole start is that of the third runner, 10:00:00, so this one would lie 30.25
    // seconds after it, which a list in whole seconds cannot say.
    EXPECT_TRUE(has_message(
        plan.errors, "radek 3: start \"2026-05-01T10:00:30.250+02:00\" neni na celou sekundu"))
        << all(plan.errors);
    // The plan tests accept "10:00" through parse_start_text; as an IOF StartTime the same text is
    // an error.
    EXPECT_TRUE(has_message(plan.errors, "radek 5: cas startu \"10:00\"")) << all(plan.errors);
    EXPECT_EQ(iof.list.entrants[2].name, "C");
}

}  // namespace
