// Random IOF XML 3.0 start lists through the whole import: read, planned,
// written as lapo.sls and read by lapo's own reader. What lapo then holds
// is the list the file gave, entrant by entrant, or the import refuses:
// never another list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/cp852.hpp"
#include "core/race_state.hpp"
#include "import/iof_input.hpp"
#include "platform/memory/memory_platform.hpp"
#include "import/read_back.hpp"
#include "import/start_list_plan.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/start_list.hpp"

namespace {

struct Rider {
    int number = 0;
    std::string family;  // UTF-8
    std::string given;
    std::string category;
    int start = 0;  // seconds after 10:00:00 local time
};

// Letters CP852 holds, so that lapo keeps each one as written.
const char* const families[] = {"Novák",  "Dvořák", "Černý",   "Šťastný", "Müller",
                                "Łukáš",  "Kováč",  "Wagner",  "Žáček",   "Ondřejíček"};
const char* const givens[] = {"Jan", "Jiří", "Eva", "Ída", "Luděk", "Zoë", "Petr"};
const char* const categories[] = {"Muži", "Ženy", "Junioři", "M40", "Děti do 12"};

std::string clock_text(int seconds_after_ten, int zone_hours) {
    int total = 10 * 3600 + seconds_after_ten - zone_hours * 3600;
    char text[64];
    std::snprintf(text, sizeof text, "2026-05-01T%02d:%02d:%02d%s", total / 3600, total / 60 % 60,
                  total % 60, zone_hours == 0 ? "+02:00" : "Z");
    return text;
}

// One class a category, the riders of a class in the order given; starts
// written now with the zone of the race, now in UTC.
std::string iof_file(const std::vector<Rider>& riders, std::mt19937& random) {
    std::map<std::string, std::vector<const Rider*>> classes;
    for (const Rider& r : riders) classes[r.category].push_back(&r);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<StartList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n"
        "  <Event><Name>Jarní časovka</Name></Event>\n";
    for (const auto& [name, members] : classes) {
        xml += "  <ClassStart><Class><Name>" + name + "</Name></Class>\n";
        for (const Rider* r : members) {
            xml += "    <PersonStart><Person><Name><Family>" + r->family + "</Family><Given>" +
                   r->given + "</Given></Name></Person><Start><BibNumber>" +
                   std::to_string(r->number) + "</BibNumber><StartTime>" +
                   clock_text(r->start, random() % 2 == 0 ? 0 : 2) +
                   "</StartTime></Start></PersonStart>\n";
        }
        xml += "  </ClassStart>\n";
    }
    return xml + "</StartList>\n";
}

std::string field(const char* bytes, int width) {
    std::string cp852(bytes, static_cast<size_t>(field_length(bytes, width)));
    return cp852_to_utf8(cp852.data(), cp852.size());
}

// What lapo reads from the written lapo.sls, by start number.
std::map<int, Rider> lapo_reads(const std::string& start_list) {
    memory_platform::reset();
    memory_platform::put_file("lapo.sls", start_list);
    race = RaceState{};
    InputError error;
    std::map<int, Rider> read;
    if (load_start_list(error) != START_LIST_READ) return read;
    for (int i = 0; i < race.participant_count; ++i) {
        int n = race.view_order[i];
        const Participant& p = race.participants[n];
        Rider r;
        r.number = n;
        r.family = field(p.name, name_width);
        r.category = field(p.category, category_width);
        r.start = p.start_time;
        read[n] = r;
    }
    race = RaceState{};
    return read;
}

TEST(ImportIofRoundTrip, RandomListsComeBackAsTheyWereOrAreRefused) {
    int imported = 0;
    int refused = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::vector<int> numbers(100);
        for (int i = 0; i < 100; ++i) numbers[static_cast<size_t>(i)] = i;
        std::shuffle(numbers.begin(), numbers.end(), random);
        const int count = 1 + static_cast<int>(random() % 40);
        std::vector<Rider> riders;
        for (int i = 0; i < count; ++i) {
            Rider r;
            r.number = numbers[static_cast<size_t>(i)];
            r.family = families[random() % std::size(families)];
            r.given = givens[random() % std::size(givens)];
            r.category = categories[random() % std::size(categories)];
            // Now and then two riders share a start, or a start is given twice.
            r.start = static_cast<int>(random() % 1800);
            riders.push_back(r);
        }
        // Now and then a bib given twice or one lapo cannot take.
        if (random() % 10 == 0) riders.back().number = riders.front().number;
        if (random() % 10 == 0) riders.back().number = 100 + static_cast<int>(random() % 900);
        const std::string xml = iof_file(riders, random);

        IofResult iof = read_iof(xml, "", 0);
        ImportPlan plan;
        if (iof.usable) plan = plan_start_list(iof.list, ImportOptions{});
        if (!iof.usable || !plan.errors.empty()) {
            ++refused;
            continue;
        }
        ReadBack back = read_back(start_list_text(plan, " iof"), plan);
        ASSERT_TRUE(back.read) << "seed " << seed << ": " << back.fault;

        // Offsets count from the earliest start in the file.
        int earliest = riders.front().start;
        for (const Rider& r : riders) earliest = std::min(earliest, r.start);
        const std::map<int, Rider> read = lapo_reads(start_list_text(plan, " iof"));
        ASSERT_EQ(read.size(), riders.size()) << "seed " << seed;
        for (const Rider& r : riders) {
            auto it = read.find(r.number);
            ASSERT_NE(it, read.end()) << "seed " << seed << ": bib " << r.number << " lost";
            EXPECT_EQ(it->second.family, r.family + " " + r.given) << "seed " << seed;
            EXPECT_EQ(it->second.category, r.category) << "seed " << seed;
            EXPECT_EQ(it->second.start, (r.start - earliest) * 10)
                << "seed " << seed << ", bib " << r.number;
        }
        ++imported;
    }
    // Both ways are taken: most lists import, the broken ones are refused.
    EXPECT_GT(imported, 200);
    EXPECT_GT(refused, 20);
}

}  // namespace
