// From the organiser's entrants to lapo's start list: starts, checks, and
// the text lapo reads back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/race_state.hpp"
#include "import/read_back.hpp"
#include "import/start_list_plan.hpp"

namespace {

// Checks the way from entrants to a start list without any input file: the helpers build a
// SourceList by hand, plan_start_list sorts and checks it, start_list_text writes it, and
// read_back puts the text through lapo's own reader and compares the race with the plan. Good
// plans mostly go the whole way through as_lapo_reads; bad input is checked by the messages in
// errors, warnings or notes. Offsets in a plan are whole seconds, while as_lapo_reads gives
// tenths, so 30 seconds appears as 300 in the expected lists.
SourceEntrant entrant(int row, const std::string& number, const std::string& name,
                      const std::string& start, const std::string& category = "") {
    SourceEntrant e;
    e.row = row;
    e.number = number;
    e.name = name;
    e.category = category;
    // The text is parsed before any option is known. Whether "10:00" means ten o'clock or ten
    // minutes is decided only in plan_start_list, from the start format and the zero.
    e.start = parse_start_text(start);
    return e;
}

// Marks the list as having a start column even if every start in it is empty. A test of intervals
// has to clear the flag, because an interval beside a start column is wrong use.
SourceList list_of(std::vector<SourceEntrant> entrants) {
    SourceList list;
    list.entrants = std::move(entrants);
    list.has_start_column = true;
    return list;
}

// Matches a fragment of any message. The namespace without a name keeps this helper apart from the
// one of the same name in the IOF tests when both are linked into one program.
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

// The plan's text read by lapo's own reader: numbers and start offsets in
// the order lapo lists them.
std::vector<std::pair<int, int32_t>> as_lapo_reads(const ImportPlan& plan) {
    ReadBack back = read_back(start_list_text(plan, " test"), plan);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a list. After a failure here the caller still gets its list.
    EXPECT_TRUE(back.read) << back.fault;
    EXPECT_EQ(back.mismatch, "");
    EXPECT_EQ(back.warnings, 0) << all(back.summary);
    // Built from the plan, with seconds turned into tenths. It stands for what lapo read only
    // because the mismatch above was empty.
    std::vector<std::pair<int, int32_t>> list;
    // read_back leaves the race empty again; read the plan, which it checked.
    for (const PlannedEntrant& e : plan.entrants)
        list.emplace_back(e.number, static_cast<int32_t>(e.offset * 10));
    return list;
}

TEST(ImportPlan, TimesOfDayCountFromTheEarliestOrTheZero) {
    // The rows are out of start order on purpose, and numbers 3 and 4 share 10:01:00 to test the
    // tie.
    SourceList source =
        list_of({entrant(2, "3", "C", "10:01:00"), entrant(3, "1", "A", "10:00:00"),
                 entrant(4, "2", "B", "10:00:30"), entrant(5, "4", "D", "10:01:00")});
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    // In start order; two at one start keep the file's order.
    std::vector<std::pair<int, int32_t>> want = {{1, 0}, {2, 300}, {3, 600}, {4, 600}};
    EXPECT_EQ(as_lapo_reads(plan), want);

    ImportOptions zero;
    zero.zero_given = true;
    // 09:59:00 in seconds since midnight. The zero lies 60 seconds before the earliest start, so
    // every offset grows by 600 tenths: number 2 goes from 300 to 900.
    zero.zero = 9 * 3600 + 59 * 60;
    plan = plan_start_list(source, zero);
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    want = {{1, 600}, {2, 900}, {3, 1200}, {4, 1200}};
    EXPECT_EQ(as_lapo_reads(plan), want);

    // Now 10:00:30, after the start of number 1. An offset cannot be negative, so that row becomes
    // an error and is not moved to the zero.
    zero.zero = 10 * 3600 + 30;
    plan = plan_start_list(source, zero);
    EXPECT_TRUE(has_message(plan.errors, "radek 3: start \"10:00:00\" je pred nulou 10:00:30"))
        << all(plan.errors);
}

// Starts of two parts as --start-format and the zero say, and times of day
// on both sides of midnight.
TEST(ImportPlan, StartFormatsAndTheZeroAcrossMidnight) {
    // A null zero means that the option was not given, which differs from a zero of 00:00:00: that
    // one is a real time, and a case below uses it.
    auto options = [](StartFormat format, const char* zero) {
        ImportOptions o;
        o.start_format = format;
        o.zero_given = zero != nullptr;
        if (zero != nullptr) o.zero = parse_time_of_day(zero);
        return o;
    };
    const StartFormat automatic = StartFormat::automatic;
    // Times of day count from the earliest start, offsets from the start of the race: "10:00" and
    // "10:01" give 0 and 600 as h:mm, but 6000 and 6010 as m:ss. With the automatic format a given
    // zero settles that two parts are h:mm, so 10:30 from 09:59:00 is 31 minutes, 18600 tenths.
    // With the zero at 23:55:00 a start at 00:05:00 falls on the next day, 10 minutes later. The
    // last two cases must be refused as before the zero, not counted as nearly a day after it.
    struct Case {
        const char* what;
        std::vector<const char*> starts;
        ImportOptions options;
        std::vector<int32_t> want;  // tenths, in start order
        const char* error;
    } cases[] = {
        {"h:mm", {"10:00", "10:01"}, options(StartFormat::time_of_day, nullptr), {0, 600}, ""},
        {"m:ss", {"10:00", "10:01"}, options(StartFormat::offset, nullptr), {6000, 6010}, ""},
        {"offsets of three parts",
         {"1:00:00", "+30"},
         options(StartFormat::offset, nullptr),
         {300, 36000},
         ""},
        {"an offset among h:mm times",
         {"10:00", "+30"},
         options(StartFormat::time_of_day, nullptr),
         {},
         "radek 3: cas startu \"+30\" neni cas dne h:mm ani h:mm:ss (--start-format)"},
        {"h:mm from a zero", {"10:00", "10:30"}, options(automatic, "09:59:00"), {600, 18600}, ""},
        {"a zero before midnight, starts after it",
         {"00:05:00", "00:30:00"},
         options(automatic, "23:55:00"),
         {6000, 21000},
         ""},
        {"a zero after midnight, starts before it",
         {"23:58:00", "00:01:00"},
         options(automatic, "00:00:00"),
         {},
         "radek 2: start \"23:58:00\" je pred nulou 00:00:00"},
        {"a start before the zero on one day",
         {"10:00:00", "09:00:00", "10:30:00"},
         options(automatic, "10:00:00"),
         {},
         "radek 3: start \"09:00:00\" je pred nulou 10:00:00"},
    };
    for (const Case& c : cases) {
        std::vector<SourceEntrant> entrants;
        // Rows begin at 2 and numbers at 1, so the second start of a case is row 3 in the expected
        // errors.
        for (size_t i = 0; i < c.starts.size(); ++i)
            entrants.push_back(
                entrant(static_cast<int>(i) + 2, std::to_string(i + 1), "", c.starts[i]));
        ImportPlan plan = plan_start_list(list_of(entrants), c.options);
        // Tests the first character: an empty error text means that the plan must succeed. A case
        // with an error never reaches want.
        if (*c.error != 0) {
            EXPECT_TRUE(has_message(plan.errors, c.error)) << c.what << ":\n" << all(plan.errors);
            continue;
        }
        ASSERT_TRUE(plan.errors.empty()) << c.what << ":\n" << all(plan.errors);
        std::vector<int32_t> got;
        // Only the tenths are kept. The plan is already sorted by start, so they can be compared
        // with want as they stand.
        for (const auto& [number, tenths] : as_lapo_reads(plan)) got.push_back(tenths);
        EXPECT_EQ(got, c.want) << c.what;
    }
}

// A list exported from a lap started between two seconds: every start has
// the same part of a second, and they lie whole seconds apart.
TEST(ImportPlan, StartsOfOnePartOfASecondLieWholeSecondsApart) {
    // The same part of a second is written in three ways, .400, .4 and .4000, so the times must be
    // compared by value and not by their text.
    SourceList source = list_of({entrant(2, "1", "A", "10:00:00.400"),
                                 entrant(3, "2", "B", "10:00:30.4"),
                                 entrant(4, "3", "C", "10:01:00.4000")});
    // The earliest start is itself the zero, so the common 0.4 second drops out of every
    // difference and 0, 30 and 60 seconds remain.
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    std::vector<std::pair<int, int32_t>> want = {{1, 0}, {2, 300}, {3, 600}};
    EXPECT_EQ(as_lapo_reads(plan), want);

    // From a zero on a whole second they do not.
    ImportOptions zero;
    zero.zero_given = true;
    // Exactly 10:00:00. Counted from here the first start lies 0.4 second later, and the same list
    // that just passed is refused.
    zero.zero = 10 * 3600;
    plan = plan_start_list(source, zero);
    EXPECT_TRUE(has_message(plan.errors, "radek 2: start \"10:00:00.400\" neni na celou sekundu"))
        << all(plan.errors);
}

TEST(ImportPlan, OffsetsAndIntervals) {
    // Three ways to write an offset: "+30" is 30 seconds, "1:30" is 90 and "60" is 60. Number 7
    // therefore starts before number 6, and the first start stays at 30 seconds instead of being
    // moved to 0.
    SourceList offsets = list_of(
        {entrant(2, "5", "E", "+30"), entrant(3, "6", "F", "1:30"), entrant(4, "7", "G", "60")});
    ImportPlan plan = plan_start_list(offsets, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    std::vector<std::pair<int, int32_t>> want = {{5, 300}, {7, 600}, {6, 900}};
    EXPECT_EQ(as_lapo_reads(plan), want);

    SourceList plain =
        list_of({entrant(2, "9", "A", ""), entrant(3, "4", "B", ""), entrant(4, "1", "C", "")});
    // Without a start column the starts come from the interval alone, given out in the order of
    // the rows: 9, 4, 1 at 0, 30 and 60 seconds, whatever their numbers.
    plain.has_start_column = false;
    ImportOptions interval;
    interval.interval_given = true;
    interval.interval = 30;
    plan = plan_start_list(plain, interval);
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    want = {{9, 0}, {4, 300}, {1, 600}};
    EXPECT_EQ(as_lapo_reads(plan), want);
    // In the written list +30 is the step from one entrant to the next: "4, 1 +30" puts 4 at 30
    // seconds and 1 at 60. The first entrant has a group of its own with +0, followed by its name.
    EXPECT_NE(start_list_text(plan, "").find("\n9 +0\n9 \"A\"\n\n4, 1 +30\n"), std::string::npos)
        << start_list_text(plan, "");

    // An interval beside a start column, no interval without one, and a
    // zero for offsets are wrong use.
    ImportPlan both = plan_start_list(offsets, interval);
    // These checks look at wrong_use, which marks options that do not fit the list, as opposed to
    // faults in its rows.
    EXPECT_TRUE(both.wrong_use);
    ImportPlan none = plan_start_list(plain, ImportOptions{});
    EXPECT_TRUE(none.wrong_use);
    EXPECT_TRUE(has_message(none.errors, "--interval"));
    ImportOptions zero;
    zero.zero_given = true;
    EXPECT_TRUE(plan_start_list(offsets, zero).wrong_use);
}

// Whatever the starts, the groups written give every entrant its own start
// exactly, and lapo takes them in start order.
TEST(ImportPlan, GroupsReproduceEveryStart) {
    // A fixed seed makes a failure come back on the next run. The engine's numbers are laid down
    // by the standard but the workings of std::shuffle are not, so another standard library may
    // try other lists.
    std::mt19937 random(18);
    for (int round = 0; round < 200; ++round) {
        // The remainder runs from 0 to participant_slots - 1, so adding 1 gives a list that is
        // never empty and can fill every slot.
        int count = 1 + static_cast<int>(random() % participant_slots);
        std::vector<SourceEntrant> entrants;
        std::vector<int> numbers(participant_slots);
        for (int n = 0; n < participant_slots; ++n) numbers[static_cast<size_t>(n)] = n;
        // Taking numbers from the front of a shuffled full set gives each entrant its own number,
        // 0 included, so no round can fail on a duplicate.
        std::shuffle(numbers.begin(), numbers.end(), random);
        int64_t at = 0;
        for (int i = 0; i < count; ++i) {
            // Runs of one interval, repeated starts and sudden gaps.
            int kind = static_cast<int>(random() % 4);
            // The offset only grows, by 0, 30, 15 or a random step below 600. Steps of 30, 30, 0
            // and 15 give 30, 60, 60 and 75: a run that could share one group, then a tie, then a
            // change of interval.
            at += kind == 0   ? 0
                  : kind == 1 ? 30
                  : kind == 2 ? 15
                              : static_cast<int64_t>(random() % 600);
            entrants.push_back(entrant(i + 2, std::to_string(numbers[static_cast<size_t>(i)]), "",
                                       "+" + std::to_string(at)));
        }
        // The rows are mixed again after their starts were given out, so the plan has to sort them
        // itself.
        std::shuffle(entrants.begin(), entrants.end(), random);
        ImportPlan plan = plan_start_list(list_of(entrants), ImportOptions{});
        ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
        std::string text = start_list_text(plan, " test");
        ReadBack back = read_back(text, plan);
        ASSERT_TRUE(back.read) << back.fault << "\n" << text;
        // The text is printed on failure because the list came from random numbers and is written
        // down nowhere else.
        ASSERT_EQ(back.mismatch, "") << text;
        // Begins at 1 to compare each entrant with the one before it. Equal offsets pass, since
        // several may start together.
        for (size_t i = 1; i < plan.entrants.size(); ++i)
            ASSERT_LE(plan.entrants[i - 1].offset, plan.entrants[i].offset);
    }
}

TEST(ImportPlan, ErrorsNameTheirRows) {
    // Numbers are compared by value: "07" in row 4 clashes with "7" in row 2, and the message
    // names both rows. The other cases mix a good row with a bad one where needed, so that the
    // error has to point at the right row.
    struct Case {
        const char* what;
        std::vector<SourceEntrant> entrants;
        const char* error;
    } cases[] = {
        {"a number above 99",
         {entrant(2, "1", "A", "+0"), entrant(3, "101", "B", "+30")},
         "radek 3: startovni cislo \"101\" neni cislo 0 az 99"},
        {"no number at all", {entrant(2, "x1", "A", "+0")}, "radek 2: startovni cislo \"x1\""},
        {"a number twice",
         {entrant(2, "7", "A", "+0"), entrant(3, "8", "B", "+30"), entrant(4, "07", "C", "+60")},
         "radek 4: startovni cislo 7 uz ma radek 2"},
        {"an entrant without a number",
         {entrant(2, "", "Lawson Toni", "+0")},
         "radek 2: Lawson Toni nema startovni cislo"},
        {"a start between two seconds",
         {entrant(2, "1", "A", "10:00:00"), entrant(3, "2", "B", "10:00:30.5")},
         "radek 3: start \"10:00:30.5\" neni na celou sekundu"},
        {"a start left empty",
         {entrant(2, "1", "A", "10:00:00"), entrant(3, "2", "B", "")},
         "radek 3: chybi cas startu"},
        {"a start that is no time",
         {entrant(2, "1", "A", "10:00:00"), entrant(3, "2", "B", "v deset")},
         "radek 3: cas startu \"v deset\" neni cas dne"},
        {"an offset among times of day",
         {entrant(2, "1", "A", "10:00:00"), entrant(3, "2", "B", "10:00:30"),
          entrant(4, "3", "C", "+60")},
         "radek 4: cas startu \"+60\" je odstup"},
    };
    for (const Case& c : cases) {
        ImportPlan plan = plan_start_list(list_of(c.entrants), ImportOptions{});
        EXPECT_TRUE(has_message(plan.errors, c.error)) << c.what << ":\n" << all(plan.errors);
        // Bad data is not wrong use: the options were fine, and it is the list that has to be
        // corrected.
        EXPECT_FALSE(plan.wrong_use) << c.what;
    }

    // One entrant more than lapo can hold. The remainder keeps every number between 0 and 99, so
    // none is out of range, and the last one, i = 100, stands in row 102 with number 0 again. The
    // message about the size must still be there beside that duplicate.
    std::vector<SourceEntrant> crowd;
    for (int i = 0; i < 101; ++i)
        crowd.push_back(entrant(i + 2, std::to_string(i % 100), "", "+1"));
    ImportPlan plan = plan_start_list(list_of(crowd), ImportOptions{});
    EXPECT_TRUE(has_message(plan.errors, "radek 102: vic nez 100 zavodniku")) << all(plan.errors);
}

TEST(ImportPlan, FreeNumbersGoInStartOrderAndAreSaid) {
    // Numbers 1 and 3 are taken, so 2 and 4 are the lowest free ones. They go out by start and not
    // by row: row 4 starts at +30 and gets 2, row 2 starts at +60 and gets 4.
    SourceList source =
        list_of({entrant(2, "", "Pozdni Petr", "+60"), entrant(3, "1", "Prvni Jan", "+0"),
                 entrant(4, "", "Druhy Karel", "+30"), entrant(5, "3", "Treti Ota", "+90")});
    ImportOptions assign;
    assign.assign_numbers = true;
    ImportPlan plan = plan_start_list(source, assign);
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    std::vector<std::pair<int, int32_t>> want = {{1, 0}, {2, 300}, {4, 600}, {3, 900}};
    EXPECT_EQ(as_lapo_reads(plan), want);
    // Only entrants who were given a number get a note, and the notes follow the order of the
    // starts.
    ASSERT_EQ(plan.notes.size(), 2u);
    EXPECT_EQ(plan.notes[0], "radek 4: Druhy Karel dostal cislo 2");
    EXPECT_EQ(plan.notes[1], "radek 2: Pozdni Petr dostal cislo 4");
}

TEST(ImportPlan, TextsAreCutToTheirFieldsWithAWarning) {
    // The name has 26 characters and its field 20, so the cut falls inside the second surname. The
    // category and the race name are too long as well, which gives three warnings.
    SourceList source =
        list_of({entrant(2, "1", "Proch\xC3\xA1zkov\xC3\xA1-Dvo\xC5\x99\xC3\xA1kov\xC3\xA1 Jana",
                         "+0", "Veterani nad 60 let")});
    source.race_name = "Velka cena Trebone v casovce";
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    EXPECT_TRUE(has_message(
        plan.warnings,
        "radek 2: jmeno \"Proch\xC3\xA1zkov\xC3\xA1-Dvo\xC5\x99\xC3\xA1kov\xC3\xA1 Jana\" je "
        "delsi nez 20 znaku, zkraceno na \"Proch\xC3\xA1zkov\xC3\xA1-Dvo\xC5\x99\xC3\xA1kov\""))
        << all(plan.warnings);
    EXPECT_TRUE(has_message(plan.warnings,
                            "radek 2: kategorie \"Veterani nad 60 let\" je delsi nez 13 znaku"));
    EXPECT_TRUE(has_message(plan.warnings,
                            "nazev zavodu \"Velka cena Trebone v casovce\" je delsi nez 22 znaku"));
    // Width counts CP852 characters, not UTF-8 bytes.
    EXPECT_EQ(plan.entrants[0].name.size(), 20u);
    // The plan already holds CP852, one byte for each character: A0 is á and FD is ř. The same 20
    // characters take 24 bytes in UTF-8, so cutting by UTF-8 bytes would shorten the name too
    // much.
    EXPECT_EQ(plan.entrants[0].name, "Proch\xA0zkov\xA0-Dvo\xFD\xA0kov");
    EXPECT_EQ(plan.race_name, "Velka cena Trebone v c");
    // Called for the checks inside it; the list it returns is not needed.
    as_lapo_reads(plan);

    ImportOptions strict;
    strict.strict = true;
    ImportPlan refused = plan_start_list(source, strict);
    EXPECT_TRUE(has_message(refused.errors, "radek 2: jmeno")) << all(refused.errors);
    // Strict turns the same three cuts from warnings into errors, one each for the name, the
    // category and the race name.
    EXPECT_EQ(refused.errors.size(), 3u);
}

// A field of megabytes (a cell pasted into by mistake) is quoted as a short
// line of it, on one line.
TEST(ImportPlan, MessagesQuoteAShortExcerptOfAHugeField) {
    // The line break near the front lies within the part that gets quoted, so the test can see
    // what becomes of it.
    std::string huge = "Nov\xC3\xA1k\n";
    while (huge.size() < (1u << 20))
        huge +=
            "\xC5\x98"
            "ehor \"x\" ";
    // The huge text is used as name, category, number and start, so every kind of message that
    // quotes a field has to shorten it.
    SourceList source = list_of({entrant(2, "1", huge, "+0", huge), entrant(3, huge, "B", huge)});
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ASSERT_FALSE(plan.errors.empty());
    // Warnings and errors are checked together, since both quote fields.
    std::vector<std::string> messages = plan.warnings;
    messages.insert(messages.end(), plan.errors.begin(), plan.errors.end());
    for (const std::string& m : messages) {
        EXPECT_LT(m.size(), 400u) << m.substr(0, 400);
        EXPECT_EQ(m.find('\n'), std::string::npos) << m.substr(0, 400);
    }
    // The line break after the first word has become a space, which keeps the message on one line.
    EXPECT_TRUE(has_message(plan.warnings,
                            "radek 2: jmeno \"Nov\xC3\xA1k \xC5\x98"
                            "ehor"))
        << all(plan.warnings).substr(0, 2000);
    // The dots before the closing quote show that the excerpt was cut. The printed text is limited
    // as well, because a failure here could otherwise print megabytes.
    EXPECT_TRUE(has_message(plan.errors, "...\" neni cislo 0 az 99"))
        << all(plan.errors).substr(0, 2000);
}

TEST(ImportPlan, CharactersTheListCannotHoldAreReplacedWithAWarning) {
    // Each text loses the character that would end it in the list: the double quote in a name, the
    // apostrophe in a category, the > in a race name. An apostrophe may therefore stand in a name,
    // where it replaces the double quote, and the < of the race name stays. Letters that CP852
    // lacks become the plain letter, Å to A and ø to o.
    SourceList source = list_of({entrant(2, "1", "\xC3\x85sa \"Bj\xC3\xB8rn\"", "+0", "D'Elite")});
    source.race_name = "Pohar <Jih>";
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    EXPECT_EQ(plan.entrants[0].name, "Asa 'Bjorn'");
    EXPECT_EQ(plan.entrants[0].category, "D`Elite");
    EXPECT_EQ(plan.race_name, "Pohar <Jih)");
    EXPECT_TRUE(has_message(plan.warnings, "znaky, ktere kodovani CP852 nema (\xC3\x85 \xC3\xB8)"))
        << all(plan.warnings);
    EXPECT_TRUE(has_message(plan.warnings, "znak \" ukoncuje text"));
    as_lapo_reads(plan);
}

// CP852 bytes C6 82 ("Ăé") are also UTF-8 of U+0182, and a file of such
// bytes alone is taken for UTF-8: the list is then written in UTF-8 with
// its mark, which lapo reads into the same race.
TEST(ImportPlan, CP852ThatReadsAsUtf8IsWrittenInUtf8) {
    SourceList source = list_of({entrant(2, "1", "\xC4\x82\xC3\xA9 Eva", "+0")});
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ASSERT_TRUE(plan.errors.empty()) << all(plan.errors);
    std::string cp852 = start_list_text(plan, " test");
    // The plain CP852 text is not read back as the planned race, which is why read_back_settled is
    // needed at all.
    EXPECT_FALSE(read_back(cp852, plan).read);
    std::string text = cp852;
    bool in_utf8 = false;
    // Changes its arguments: text is replaced when the list has to be in UTF-8, and in_utf8 says
    // which encoding it ended in. The caller must write out this text and not the one it passed
    // in.
    ReadBack back = read_back_settled(text, plan, in_utf8);
    EXPECT_TRUE(in_utf8);
    EXPECT_TRUE(back.read) << back.fault;
    EXPECT_EQ(back.mismatch, "");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the UTF-8 mark followed directly by the semicolon.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF;", 0), 0u);

    // The first two letters are D2 A0 in CP852, which is also a valid UTF-8 pair. The later á is a
    // lone A0, which UTF-8 does not allow, so the text as a whole cannot be taken for UTF-8.
    SourceList czech = list_of({entrant(2, "1",
                                        "\xC4\x8E\xC3\xA1"
                                        "blov\xC3\xA1 Eva",
                                        "+0")});
    plan = plan_start_list(czech, ImportOptions{});
    text = start_list_text(plan, " test");
    back = read_back_settled(text, plan, in_utf8);
    // The flag was true from the call before, so this also shows that read_back_settled sets it in
    // both cases.
    EXPECT_FALSE(in_utf8) << "a Czech name stays CP852";
    EXPECT_TRUE(back.read);
}

TEST(ImportPlan, TheListLapoReadsIsSummedUpAsLapoCheckShowsIt) {
    SourceList source = list_of({entrant(2, "1", "Nov\xC3\xA1k Jan", "+0", "Mu\xC5\xBEi"),
                                 entrant(3, "2", "Svoboda Petr", "+30", "Mu\xC5\xBEi")});
    source.race_name =
        "Jarn\xC3\xAD \xC4\x8D"
        "asovka";
    ImportPlan plan = plan_start_list(source, ImportOptions{});
    ReadBack back = read_back(start_list_text(plan, " z testu"), plan);
    ASSERT_TRUE(back.read);
    // The summary is in UTF-8 although the list was written in CP852, so the names are looked for
    // in the form the source gave them.
    std::string summary = all(back.summary);
    EXPECT_NE(summary.find("Nov\xC3\xA1k Jan"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Jarn\xC3\xAD \xC4\x8D"
                           "asovka"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Celkovy pocet ucastniku: 2"), std::string::npos) << summary;
    // The second start, 30 seconds after the first, is shown in minutes and seconds.
    EXPECT_NE(summary.find("0:30"), std::string::npos) << summary;
}

}  // namespace
