// Race folders for the export's golden files: each case is a start list and
// a short key script run through the real main loop on the in-memory
// machine, whose clock moves only when the script says so. Every file the
// race leaves in its folder is written to OUTDIR/<case>/.
// Usage: make_fixtures OUTDIR
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

// Lap clock to `tenths` after the lap start, in 50 ms passes.
void clock_to(int32_t tenths) {
    int64_t ms = static_cast<int64_t>(tenths) * 100 - (race.now_ms - race.race_start_ms);
    if (ms > 0) harness::advance(static_cast<int>(ms), 50);
}

// A rider crosses the line at `tenths`; the operator types the number at
// once (two digits close the number cell and move to the next row).
void finish(int number, int32_t tenths) {
    clock_to(tenths);
    harness::press(key::tab);
    const char digits[] = {static_cast<char>('0' + number / 10 % 10),
                           static_cast<char>('0' + number % 10), 0};
    harness::type(digits);
}

void start_lap() {
    harness::advance(2000, 50);
    harness::press(key::f9);
}
// F9 and yes to the stop question (with or without riders still out).
void stop_lap() {
    harness::press(key::f9);
    harness::press('A');
}
void save() { harness::press('U'); }

// Four men and two women, starting 2 s apart.
const char* const small_list =
    "<Vecerni okruh>\n"
    "1..4 +2 'Muzi'\n"
    "5, 6 +2 'Zeny'\n"
    "1 \"Adam Alfa\"\n"
    "2 \"Bedrich Beta\"\n"
    "3 \"Cyril Gama\"\n"
    "4 \"Daniel Delta\"\n"
    "5 \"Eva Epsilon\"\n"
    "6 \"Zuzana Zeta\"\n";

void no_laps() { save(); }

// Rider 3 is still out when the lap is stopped.
void one_lap() {
    start_lap();
    finish(2, 412);
    finish(1, 430);
    finish(5, 455);
    finish(4, 461);
    finish(6, 470);
    stop_lap();
    save();
}

// Starts 2, 4, 6, 8 s (men) and 10, 12 s (women). Lap 1: riders 1 and 2 tie
// overall and in the category (300), rider 5 ties them overall only. Lap 3:
// 3 and 6 tie (280). Riders 1, 2 and 6 end on equal totals behind 3.
void five_laps_ties() {
    const int32_t rides[5][6] = {
        {300, 300, 310, 320, 300, 330}, {290, 290, 295, 300, 305, 285},
        {310, 300, 280, 290, 300, 280}, {300, 310, 305, 295, 310, 300},
        {295, 295, 300, 305, 290, 300},
    };
    for (const auto& lap : rides) {
        start_lap();
        // Finishes in the order of the clock, as at the line.
        bool done[6] = {};
        for (int k = 0; k < 6; ++k) {
            int best = -1;
            for (int n = 0; n < 6; ++n) {
                int32_t at = lap[n] + 20 * (n + 1);
                if (!done[n] && (best < 0 || at < lap[best] + 20 * (best + 1))) best = n;
            }
            done[best] = true;
            finish(best + 1, lap[best] + 20 * (best + 1));
        }
        stop_lap();
    }
    save();
}

// Rider 2 misses lap 2 of 3; rider 6 never comes.
void missed_laps() {
    for (int lap = 1; lap <= 3; ++lap) {
        start_lap();
        finish(1, 320);
        if (lap != 2) finish(2, 345 + lap);
        finish(3, 360);
        finish(4, 372 - lap);
        finish(5, 390);
        stop_lap();
    }
    save();
}

// CP852: a name of the full 20 bytes, a category with a letter above 127,
// a comma in a name, quotes in a category and in the race name, and a name
// a spreadsheet would take for a formula.
const char* const cp852_list =
    "<Pohar \"Zlata\" \xE6umava>\n"
    "1..2 +2 '\xA6"
    "eny'\n"
    "3, 4 +2 'Open \"B\"'\n"
    "1 \"\xE6\x9C"
    "astn\xA0 \xA6"
    "ofie P\xFD"
    "emy\xE7\"\n"
    "2 \"Nov\xA0kov\xA0, Jana\"\n"
    "3 \"=Vesely Jan\"\n"
    "4 \"Kr\xA0l Petr\"\n";

void cp852_name() {
    start_lap();
    finish(1, 321);
    finish(3, 333);
    finish(2, 350);
    finish(4, 380);
    stop_lap();
    save();
}

// Lap 2 is being measured. The save comes after two finishes; the finishes
// after it, one of them still without its number, live only in lapo.jrn.
void mid_lap_journal() {
    start_lap();
    finish(1, 310);
    finish(2, 330);
    finish(3, 340);
    finish(4, 350);
    finish(5, 360);
    finish(6, 370);
    stop_lap();
    start_lap();
    finish(2, 305);
    finish(1, 318);
    save();
    finish(4, 333);
    finish(5, 351);
    clock_to(362);
    harness::press(key::tab);
    clock_to(400);
}

// Two laps and the end of the race: report lapo001.rep, archive lapo001.dat.
void archive() {
    for (int lap = 1; lap <= 2; ++lap) {
        start_lap();
        finish(3, 300 + lap);
        finish(1, 315);
        finish(2, 330 - 5 * lap);
        finish(5, 340);
        finish(4, 352);
        finish(6, 366);
        stop_lap();
    }
    harness::press(key::f10);
    harness::press('A');
}

// One category for all: the overall table is the only one.
const char* const open_list =
    "<Klubovy trenink>\n"
    "1..4 +2 'Open'\n"
    "1 \"Adam Alfa\"\n"
    "2 \"Bedrich Beta\"\n"
    "3 \"Cyril Gama\"\n"
    "4 \"Daniel Delta\"\n";

// Three laps; rider 4 misses the second.
void single_category() {
    for (int lap = 1; lap <= 3; ++lap) {
        start_lap();
        finish(2, 300 + 7 * lap);
        finish(1, 318);
        finish(3, 329 - lap);
        if (lap != 2) finish(4, 3700 + lap);
        stop_lap();
    }
    save();
}

// A whole field: 100 riders in four categories over five laps, starting 2 s
// apart, ended with F10. Rider 17 misses lap 3, rider 99 never starts.
std::string hundred_list() {
    static const char* const surnames[] = {
        "Novak",   "Svoboda", "Novotny", "Dvorak",  "Cerny", "Prochazka",          "Kucera",
        "Vesely",  "Horak",   "Nemec",   "Pokorny", "Marek", "Pospisil",           "Hajek",
        "Jelinek", "Kral",    "Ruzicka", "Benes",   "Fiala", "Vondrackova-Marsova"};
    static const char* const given[] = {"Jan", "Petr", "Tomas", "Jiri",  "Martin",
                                        "Eva", "Jana", "Lucie", "Marie", "Bohuslav"};
    std::string list =
        "<Velka casovka>\n0..39 +2 'Muzi'\n40..69 +2 'Zeny'\n70..89 +2 'Juniori'\n"
        "90..99 +2 'Veterani'\n";
    for (int n = 0; n < 100; ++n) {
        std::string name = std::string(surnames[n % 20]) + " " + given[(n / 20 + n) % 10];
        if (name.size() > 20) name.resize(20);
        list += std::to_string(n) + " \"" + name + "\"\n";
    }
    return list;
}

// The finishes of a lap, (tenths after its start, number), in the order of
// the clock, as at the line.
void finishes(std::vector<std::pair<int32_t, int>> line) {
    std::sort(line.begin(), line.end());
    for (const auto& [at, n] : line) finish(n, at);
}

// F10 and yes: the race ends and its archive lapo001.dat is written.
void end_race() {
    harness::press(key::f10);
    harness::press('A');
}

void hundred_riders() {
    for (int lap = 1; lap <= 5; ++lap) {
        start_lap();
        std::vector<std::pair<int32_t, int>> line;
        for (int n = 0; n < 100; ++n) {
            if (n == 99 || (n == 17 && lap == 3)) continue;
            int32_t ride = 900 + (n * 37 + lap * 53) % 300;
            line.emplace_back(20 * (n + 1) + ride, n);
        }
        finishes(line);
        stop_lap();
    }
    end_race();
}

// A club race: 12 riders in two categories over four laps, starting 2 s
// apart, ended with F10. Riders 3 and 4 ride every lap in the same time;
// rider 10 mends a puncture in lap 2 and rides it in over an hour.
const char* const twelve_list =
    "<Klubovy okruh>\n"
    "1..7 +2 'Muzi'\n"
    "8..12 +2 'Zeny'\n"
    "1 \"Adam Alfa\"\n"
    "2 \"Bedrich Beta\"\n"
    "3 \"Cyril Gama\"\n"
    "4 \"Daniel Delta\"\n"
    "5 \"Emil Epsilon\"\n"
    "6 \"Frantisek Zeta\"\n"
    "7 \"Gustav Eta\"\n"
    "8 \"Hana Theta\"\n"
    "9 \"Irena Iota\"\n"
    "10 \"Jana Kappa\"\n"
    "11 \"Klara Lambda\"\n"
    "12 \"Lenka Mi\"\n";

void twelve_riders() {
    for (int lap = 1; lap <= 4; ++lap) {
        start_lap();
        std::vector<std::pair<int32_t, int>> line;
        for (int n = 1; n <= 12; ++n) {
            int32_t ride = 1500 + ((n == 4 ? 3 : n) * 53 + lap * 29) % 400;
            if (n == 10 && lap == 2) ride = 38400 + 123;
            line.emplace_back(20 * n + ride, n);
        }
        finishes(line);
        stop_lap();
    }
    end_race();
}

struct Case {
    const char* name;
    std::string start_list;
    void (*script)();
};

const Case cases[] = {
    {"no_laps", small_list, no_laps},
    {"one_lap", small_list, one_lap},
    {"five_laps_ties", small_list, five_laps_ties},
    {"missed_laps", small_list, missed_laps},
    {"cp852_name", cp852_list, cp852_name},
    {"mid_lap_journal", small_list, mid_lap_journal},
    {"archive", small_list, archive},
    {"single_category", open_list, single_category},
    {"hundred_riders", hundred_list(), hundred_riders},
    {"twelve_riders", twelve_list, twelve_riders},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::put_file("lapo.sls", c.start_list.c_str());
        harness::start();
        harness::advance(1000, 50);
        c.script();
        std::string folder = std::string(argv[1]) + "/" + c.name;
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            std::perror(folder.c_str());
            ok = false;
            continue;
        }
        for (const std::string& name : memory_platform::file_names())
            ok &= harness::write_host_file(folder + "/" + name, memory_platform::file_bytes(name));
    }
    return ok ? 0 : 1;
}
