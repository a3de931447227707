// Reading the start list through lapo's start-list reader.
#include "read_back.hpp"

#include <cstdio>
#include <cstring>

#include "core/race_state.hpp"
#include "platform/cp852_text.hpp"
#include "platform/memory_platform.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/start_list.hpp"

namespace {

std::string field(const char* bytes, int width) {
    return std::string(bytes, static_cast<size_t>(field_length(bytes, width)));
}

std::string utf8(const std::string& cp852) { return platform::cp852_to_utf8(cp852.data(), cp852.size()); }

// Pads UTF-8 text to a number of characters.
std::string padded(const std::string& text, size_t characters) {
    size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count >= characters ? text : text + std::string(characters - count, ' ');
}

}  // namespace

ReadBack read_back(const std::string& start_list_bytes, const ImportPlan& plan) {
    ReadBack back;
    memory_platform::reset();
    memory_platform::put_file("lapo.sls", start_list_bytes);
    race = RaceState{};
    InputError error;
    int16_t result = load_start_list(error);
    if (result != START_LIST_READ) {
        char message[160] = "startlist lapo.sls chybi";
        if (result == START_LIST_FAULTY) format_input_error(error, message, sizeof message);
        back.fault = utf8(std::string(message, strnlen(message, sizeof message)));
        return back;
    }
    back.read = true;

    if (race.participant_count != static_cast<int16_t>(plan.entrants.size())) {
        back.mismatch = "lapo cte " + std::to_string(race.participant_count) + " zavodniku misto " +
                        std::to_string(plan.entrants.size());
    }
    if (field(race.race_name, race_name_width) != plan.race_name && back.mismatch.empty())
        back.mismatch = "lapo cte jiny nazev zavodu";
    for (int i = 0; i < race.participant_count && back.mismatch.empty(); ++i) {
        const Participant& p = race.participants[race.view_order[i]];
        const PlannedEntrant& e = plan.entrants[static_cast<size_t>(i)];
        if (race.view_order[i] != e.number || p.start_time != e.offset * 10 ||
            field(p.name, name_width) != e.name || field(p.category, category_width) != e.category)
            back.mismatch = "radek " + std::to_string(e.row) + ": lapo cte cislo " +
                            std::to_string(race.view_order[i]) + " jinak";
    }

    back.summary.push_back("Zavod: " + utf8(field(race.race_name, race_name_width)));
    back.summary.push_back("Poradi Cislo  Start  Jmeno                 Kategorie");
    for (int i = 0; i < race.participant_count; ++i) {
        int16_t n = race.view_order[i];
        const Participant& p = race.participants[n];
        char head[32];
        std::snprintf(head, sizeof head, "%6d %5d %6s  ", i + 1, n,
                      offset_text(p.start_time / 10).c_str());
        back.summary.push_back(head + padded(utf8(field(p.name, name_width)), 22) +
                               utf8(field(p.category, category_width)));
    }
    back.summary.push_back("Celkovy pocet ucastniku: " + std::to_string(race.participant_count));
    race = RaceState{};
    return back;
}
