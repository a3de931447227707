// Random start lists written as a spreadsheet writes them, read the way
// lapo-import reads them and then by lapo itself: lapo takes exactly the
// list that was written, or the import refuses it; never another list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "table_import.hpp"

namespace {

// Generates 600 random start lists from one seeded generator, writes them as delimited text and
// runs them through table_import::run. make_round draws the entrants first, then the start cells,
// perhaps a bad number, the column order and the quoting, and last builds the list lapo should
// read. The test compares that list when the import succeeds, and otherwise checks that the round
// allowed a refusal. The draws share one generator, so adding, removing or moving one changes the
// data of the rounds after it.
struct Entrant {
    int number = 0;
    std::string number_text;
    std::string surname, first;  // first empty: one column of the whole name
    std::string category;
    int64_t offset = 0;  // seconds after the race start
    std::string start;   // the cell
};

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "Černá" is 7
// bytes but 5 characters.
size_t characters(const std::string& utf8) {
    size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Taking the pool by reference to an array keeps its size N, so the draw covers the whole pool. A
// value listed several times is drawn more often.
template <size_t N>
const char* pick(std::mt19937& random, const char* const (&pool)[N]) {
    return pool[random() % N];
}

const char* const surnames[] = {"Novák",   "Dvořák",  "Černá",   "Šťastný", "Řezníček",  "Müller",
                                "Weiß",    "Łukasik", "Szőke",   "Kühn",    "Żak",       "Gyűrű",
                                "O'Brien", "Kovář",   "Ježková", "Hübner",  "Dąbrowska", "Ďurica"};
const char* const firsts[] = {"Jan",  "Eva", "Jiří",  "Tomáš", "Ľubica", "Jürgen",
                              "Anna", "Zoë", "Łucja", "Ödön",  "Ágnes",  "Ňuňa"};
// Three of the seven are empty, so many surnames stay plain. The others bring in a comma, a
// semicolon and double quotes, which field() has to quote when they clash with the file format.
const char* const suffixes[] = {"", "", "", " ml.", ", ml.", "; st.", " \"Kuki\""};
const char* const categories[] = {"Muži", "Ženy",    "M40",   "Ž 35+",  "H21",      "D21",
                                  "",     "Junioři", "Elite", "Kat. A", "Muži, 40+"};
const char* const number_headers[] = {"Číslo",           "St. č.", "Bib", "Startnummer",
                                      "Startovní číslo", "Stnr",   "No."};
const char* const name_headers[] = {"Jméno",      "Name",      "Závodník",
                                    "Celé jméno", "Full name", "Teilnehmer"};
// The two headers of a pair belong together: in the last one "Name" stands for the surname,
// because "Vorname" is in the same table, while in name_headers it stands for the whole name.
const char* const split_headers[][2] = {{"Příjmení", "Jméno"},
                                        {"Surname", "First name"},
                                        {"Nachname", "Vorname"},
                                        {"Last Name", "First Name"},
                                        {"Name", "Vorname"}};
const char* const category_headers[] = {"Kategorie",    "Kat.",   "Class",   "Age Group",
                                        "Altersklasse", "Klasse", "Category"};
const char* const clock_headers[] = {"Start", "Čas startu", "Start time", "Startzeit",
                                     "Startovní čas"};
const char* const extra_headers[] = {"Klub", "Oddíl", "Club", "Verein", "Ročník", "Gender"};
const char* const titles[] = {"Jarní časovka", "Noční OB Třeboň", "Velká cena Brna", "Lauf 2026"};

std::string two(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// How the starts are written.
enum Mode { by_interval, clock_hms, clock_hm, plus_seconds, offset_ms, offset_hms, bare_seconds };

struct Round {
    std::string bytes;
    table_import::Options options;
    std::string want;       // the list lapo must read, when the import writes one
    bool must_take = true;  // nothing in it that is refused
    // Makes a refusal acceptable without demanding it. With must_take also true, either outcome
    // passes as long as a list that is written equals want; with must_take false, only a refusal
    // passes.
    bool may_refuse = false;
    std::string what;
};

// Quotes a cell that holds a quote, a line break or the delimiter, and about one in four of the
// rest, since needless quotes are valid too. Inner quotes are doubled: Novák "Kuki" is written as
// "Novák ""Kuki""".
std::string field(const std::string& text, char delimiter, std::mt19937& random) {
    bool must = text.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos;
    if (!must && random() % 4 != 0) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

Round make_round(std::mt19937& random) {
    Round round;
    table_import::Options& options = round.options;
    options.file = "zavod.csv";
    // One round in ten is large, 60 to 100 entrants; the others have 1 to 30. The top of 100 must
    // not pass the size of the numbers pool below, which is indexed by entrant.
    int count = random() % 10 == 0 ? 60 + static_cast<int>(random() % 41)
                                   : 1 + static_cast<int>(random() % 30);
    Mode mode = static_cast<Mode>(random() % 7);
    bool split = random() % 2 == 0;
    bool with_category = random() % 5 != 0;
    // A shuffled run of 0 to 99 gives the entrants distinct numbers; a duplicate comes only from
    // the bad-number step further down.
    std::vector<int> numbers(100);
    for (int n = 0; n < 100; ++n) numbers[static_cast<size_t>(n)] = n;
    std::shuffle(numbers.begin(), numbers.end(), random);

    // The true starts: runs of one interval, shared starts and gaps.
    int64_t unit = mode == clock_hm ? 60 : 1;
    // An h:mm cell cannot hold seconds, so in that mode intervals and gaps are whole minutes, 1 to
    // 3 for the interval. The other modes use 1 to 90 seconds.
    int64_t interval = unit * (1 + static_cast<int64_t>(random() % (mode == clock_hm ? 3 : 90)));
    std::vector<Entrant> entrants;
    int64_t at = 0;
    for (int i = 0; i < count; ++i) {
        Entrant e;
        e.number = numbers[static_cast<size_t>(i)];
        e.number_text = (random() % 10 == 0 ? "0" : "") + std::to_string(e.number);
        // Draws again until surname, space and first name fit in 20 characters, counted as
        // characters and not bytes. Dąbrowska "Kuki" with Jan is 16 + 1 + 3 = 20 and stays; with
        // Jiří it is 21 and is drawn again.
        do {
            e.surname = std::string(pick(random, surnames)) + pick(random, suffixes);
            e.first = pick(random, firsts);
        } while (characters(e.surname) + 1 + characters(e.first) > 20);
        e.category = with_category ? pick(random, categories) : "";
        // The first entrant keeps offset 0, so the earliest start is the race start. After that
        // one step in six shares the previous start, three in six add the interval and two in six
        // add a random gap of up to 300 seconds.
        if (i > 0) {
            int step = static_cast<int>(random() % 6);
            at += step == 0  ? 0
                  : step < 4 ? interval
                             : unit * static_cast<int64_t>(random() % (300 / unit + 1));
        }
        e.offset = at;
        entrants.push_back(e);
    }
    if (random() % 2 == 0) std::shuffle(entrants.begin(), entrants.end(), random);
    bool in_start_order =
        std::is_sorted(entrants.begin(), entrants.end(),
                       [](const Entrant& a, const Entrant& b) { return a.offset < b.offset; });
    round.what = "mode " + std::to_string(mode);

    // The cells, and what the options and the values let the import know.
    std::string start_header;
    // There is no start column here, so row order alone sets the starts. The offsets must be
    // overwritten after the shuffle: with an interval of 30 the third row starts at 60, whatever
    // was drawn for it before.
    if (mode == by_interval) {
        options.interval = static_cast<int>(random() % 121);
        for (size_t i = 0; i < entrants.size(); ++i)
            entrants[i].offset = static_cast<int64_t>(i) * options.interval;
    } else if (mode == clock_hms || mode == clock_hm) {
        start_header = pick(random, clock_headers);
        // A third of the races start near midnight.
        int64_t base = random() % 3 == 0 ? 23 * 3600 + static_cast<int64_t>(random() % 3600)
                                         : 6 * 3600 + static_cast<int64_t>(random() % (12 * 3600));
        base -= base % unit;
        int64_t zero_before = 0;
        bool zero = random() % 3 == 0;
        if (zero) {
            // The zero lies up to ten minutes before the first start. With a base of 6:00:00 and
            // 90 seconds the option is 05:58:30, and the offsets below grow by the same 90.
            zero_before = static_cast<int64_t>(random() % 601);
            int64_t of_day = ((base - zero_before) % 86400 + 86400) % 86400;
            options.zero =
                two(of_day / 3600) + ":" + two(of_day / 60 % 60) + ":" + two(of_day % 60);
        }
        int64_t latest = 0;
        for (Entrant& e : entrants) {
            // Clock cells wrap at midnight: a base of 23:59:30 with offset 60 gives 86430 seconds,
            // written as 0:00:30. The cell is made from the offset before zero_before is added to
            // it.
            int64_t of_day = (base + e.offset) % 86400;
            e.start = std::to_string(of_day / 3600) + ":" + two(of_day / 60 % 60);
            if (mode == clock_hms) e.start += ":" + two(of_day % 60);
            latest = std::max(latest, e.offset);
            e.offset += zero_before;
        }
        bool crosses = base - zero_before < 0 || base + latest >= 86400;
        // Past midnight the clock values fall back to small ones, and only rows in start order
        // show where the day changes. With shuffled rows a refusal is therefore accepted, but a
        // wrong list still is not.
        round.may_refuse = crosses && !in_start_order;
        if (mode == clock_hm) {
            // Without an option or the zero, 10:01 can be either.
            if (random() % 2 == 0)
                options.start_format = random() % 2 == 0 ? "h:mm" : "time";
            else if (!zero)
                round.must_take = false;
        }
    } else {
        start_header = random() % 4 == 0 ? "Odstup" : random() % 2 == 0 ? "Start" : "Offset";
        // "Odstup" and "Offset" say by themselves that the cells are offsets; "Start" leaves it
        // open whether 10:01 is a clock time or ten minutes and one second.
        bool evidence = start_header != "Start";
        for (Entrant& e : entrants) {
            int64_t s = e.offset;
            switch (mode) {
            case plus_seconds: e.start = "+" + std::to_string(s); break;
            case bare_seconds: e.start = std::to_string(s); break;
            case offset_ms: e.start = std::to_string(s / 60) + ":" + two(s % 60); break;
            default:
                e.start = std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
            }
            // From 1440 seconds on the cell reads 24:00 or more, which no clock shows, so one such
            // entrant settles the whole column.
            evidence = evidence || (mode == offset_ms && s >= 24 * 60);
        }
        if (mode == offset_ms || mode == offset_hms) {
            if (random() % 2 == 0) {
                options.start_format = random() % 2 == 0 ? "m:ss" : "offset";
                evidence = true;
            }
            // Only m:ss cells need the evidence. An h:mm:ss offset may also be read as a clock
            // time, but with the earliest at 0:00:00 both readings give the same offsets.
            if (mode == offset_ms && !evidence) round.must_take = false;
        }
    }

    // A number that cannot be, now and then.
    if (random() % 12 == 0) {
        Entrant& e = entrants[random() % entrants.size()];
        int kind = static_cast<int>(random() % 3);
        // A duplicate needs a second entrant; with only one, kind 0 falls through to the "x"
        // prefix.
        if (kind == 0 && entrants.size() > 1) {
            e.number_text = entrants[&e == &entrants[0] ? 1 : 0].number_text;
        } else {
            e.number_text = kind == 1 ? "100" : "x" + e.number_text;
        }
        round.must_take = false;
        round.may_refuse = true;
        round.what += ", a bad number";
    }
    // A round that must not be taken has to allow the refusal, or no outcome could pass.
    if (!round.must_take) round.may_refuse = true;

    // The table: columns in any order, a row counter and a club among them.
    const char delimiters[] = {';', ',', '\t'};
    char delimiter = delimiters[random() % 3];
    std::string line_end = random() % 2 == 0 ? "\n" : "\r\n";
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> cells(entrants.size());
    // Adds the header and one cell per row in one step, so all rows stay as wide as the header.
    auto column = [&](const std::string& name, auto value_of) {
        header.push_back(name);
        for (size_t i = 0; i < entrants.size(); ++i) cells[i].push_back(value_of(i));
    };
    // Surname and first name are separate entries, so the shuffle can put them in either order
    // with other columns between them. Entries whose data the round lacks add no column.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
    std::shuffle(order.begin(), order.end(), random);
    const char* const* split_pair = split_headers[random() % 5];
    const char* club = pick(random, extra_headers);
    bool counter = random() % 3 == 0;
    if (counter) column("Poř.", [](size_t i) { return std::to_string(i + 1); });
    for (int c : order) {
        switch (c) {
        case 0:
            column(pick(random, number_headers), [&](size_t i) { return entrants[i].number_text; });
            break;
        case 1:
            if (split)
                column(split_pair[0], [&](size_t i) { return entrants[i].surname; });
            else
                column(pick(random, name_headers),
                       [&](size_t i) { return entrants[i].surname + " " + entrants[i].first; });
            break;
        case 2:
            if (split) column(split_pair[1], [&](size_t i) { return entrants[i].first; });
            break;
        case 3:
            if (with_category)
                column(pick(random, category_headers),
                       [&](size_t i) { return entrants[i].category; });
            break;
        case 4:
            if (!start_header.empty())
                column(start_header, [&](size_t i) { return entrants[i].start; });
            break;
        case 5:
            if (random() % 2 == 0)
                column(club, [](size_t i) { return "TJ " + std::to_string(i) + ", z.s."; });
            break;
        default:
            // A result time beside the start goes unused.
            if (!start_header.empty() && random() % 3 == 0)
                column("Time", [](size_t i) { return "1:0" + std::to_string(i % 10) + ":33"; });
        }
    }
    std::string text = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
    if (random() % 5 == 0) text += std::string("sep=") + delimiter + line_end;
    auto put_row = [&](const std::vector<std::string>& row) {
        for (size_t k = 0; k < row.size(); ++k) {
            if (k > 0) text += delimiter;
            text += field(row[k], delimiter, random);
        }
    };
    put_row(header);
    for (const std::vector<std::string>& row : cells) {
        text += line_end;
        put_row(row);
    }
    if (random() % 2 == 0) text += line_end;
    round.bytes = text;

    std::string race = "zavod";
    if (random() % 2 == 0) race = options.title = pick(random, titles);
    std::vector<size_t> start_order(entrants.size());
    for (size_t i = 0; i < start_order.size(); ++i) start_order[i] = i;
    // Entrants with the same start keep their row order, which is why the sort must be stable.
    std::stable_sort(start_order.begin(), start_order.end(),
                     [&](size_t a, size_t b) { return entrants[a].offset < entrants[b].offset; });
    round.want = "<" + race + ">";
    for (size_t i : start_order) {
        const Entrant& e = entrants[i];
        std::string name = e.surname + " " + e.first;
        // The expected name has apostrophes where the table had double quotes.
        std::replace(name.begin(), name.end(), '"', '\'');
        round.want += "\n" + std::to_string(e.number) + " " + offset_text(e.offset) + " " + name;
        if (!e.category.empty()) round.want += " / " + e.category;
    }
    return round;
}

TEST(ImportTableProperty, LapoTakesExactlyTheListWrittenOrTheImportRefuses) {
    std::mt19937 random(29);
    int taken = 0;
    int refused = 0;
    const int rounds = 600;
    for (int r = 0; r < rounds; ++r) {
        Round round = make_round(random);
        table_import::Outcome got = table_import::run(round.bytes, round.options);
        const std::string context = "round " + std::to_string(r) + ", " + round.what + "\n" +
                                    round.bytes + "\n--- said:\n" + got.messages;
        // Status 3 means lapo read the written list differently from the plan. No round allows
        // that, not even one that may be refused.
        ASSERT_NE(got.status, 3) << context;
        if (got.status == 0) {
            ++taken;
            ASSERT_EQ(got.list, round.want) << context;
            ASSERT_TRUE(round.must_take) << "taken, though it must be refused: " << context;
        } else {
            ++refused;
            ASSERT_TRUE(round.may_refuse) << context;
        }
    }
    // Most rounds are lists that are taken; the rest are refused.
    EXPECT_GT(taken, rounds / 2);
    // With 600 rounds this asks for more than 30 refusals, next to more than 300 lists taken.
    // Without both bounds a generator that drifted to one outcome would leave the other untested.
    EXPECT_GT(refused, rounds / 20);
}

}  // namespace
