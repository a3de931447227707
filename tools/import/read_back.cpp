// Reading the start list through lapo's start-list reader.
#include "import/read_back.hpp"

#include <cstdio>
#include <cstring>

#include "core/cp852.hpp"
#include "core/race_state.hpp"
#include "headless/headless_race.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/start_list.hpp"
#include "startlist/start_list_check.hpp"

namespace {

// The text is built from a length, so a field that fills its whole width needs no terminating
// zero.
std::string field(const char* bytes, int width) {
    return std::string(bytes, static_cast<size_t>(field_length(bytes, width)));
}

std::string utf8(const std::string& cp852) { return cp852_to_utf8(cp852.data(), cp852.size()); }

void put_summary_line(const char* cp852_line, void* context) {
    static_cast<ReadBack*>(context)->summary.push_back(utf8(cp852_line));
}

}  // namespace

ReadBack read_back(const std::string& start_list_bytes, const ImportPlan& plan) {
    ReadBack back;
    InputError error;
    // Large for the stack of a test thread; one reading at a time.
    static StartListNotes notes;
    // The static object keeps its contents between calls, and read_back_settled may read twice, so
    // each reading starts from empty notes.
    notes = StartListNotes{};
    int16_t result = headless::read_start_list(start_list_bytes, error, notes);
    if (result != START_LIST_READ) {
        // The preset message serves each result that is neither read nor faulty; only a faulty
        // list has an error to format.
        char message[160] = "startlist lapo.sls chybi";
        if (result == START_LIST_FAULTY) format_input_error(error, message, sizeof message);
        back.fault = utf8(std::string(message, strnlen(message, sizeof message)));
        return back;
    }
    back.read = true;

    // Only the first difference is kept. A wrong count also keeps the loop below from running, so
    // it does not index past the plan's entrants.
    if (race.participant_count != static_cast<int16_t>(plan.entrants.size())) {
        back.mismatch = "lapo cte " + std::to_string(race.participant_count) + " zavodniku misto " +
                        std::to_string(plan.entrants.size());
    }
    // The plan is compared with the raw CP852 fields; the conversion to UTF-8 comes later and only
    // for what is shown.
    if (field(race.race_name, race_name_width) != plan.race_name && back.mismatch.empty())
        back.mismatch = "lapo cte jiny nazev zavodu";
    for (int i = 0; i < race.participant_count && back.mismatch.empty(); ++i) {
        const Participant& p = race.participants[race.view_order[i]];
        const PlannedEntrant& e = plan.entrants[static_cast<size_t>(i)];
        // The plan follows view_order, while the entrants handed back below follow list_order. An
        // offset of 90 has to come back as a start_time of 900.
        if (race.view_order[i] != e.number || p.start_time != e.offset * 10 ||
            field(p.name, name_width) != e.name || field(p.category, category_width) != e.category)
            back.mismatch = "radek " + std::to_string(e.row) + ": lapo cte cislo " +
                            std::to_string(race.view_order[i]) + " jinak";
    }

    // Filled even when mismatch is set; only a fault returns without these fields.
    back.race_name = utf8(field(race.race_name, race_name_width));
    for (int i = 0; i < race.participant_count; ++i) {
        int16_t n = race.list_order[i];
        const Participant& p = race.participants[n];
        back.entrants.push_back(ReadEntrant{n, p.list_start_time, utf8(field(p.name, name_width)),
                                            utf8(field(p.category, category_width))});
    }
    back.warnings = start_list_warning_count(notes);
    write_start_list_summary(notes, put_summary_line, &back);
    // Everything needed from race has been copied into back by now; no reading of race may move
    // below this call.
    headless::reset();
    return back;
}

// text is replaced only when the marked UTF-8 copy reads back exactly as planned. Otherwise text
// stays as it was and the caller gets the first reading, with its own fault or mismatch.
ReadBack read_back_settled(std::string& text, const ImportPlan& plan, bool& in_utf8) {
    in_utf8 = false;
    ReadBack back = read_back(text, plan);
    if (back.read && back.mismatch.empty()) return back;
    std::string marked = "\xEF\xBB\xBF" + utf8(text);
    ReadBack again = read_back(marked, plan);
    if (!again.read || !again.mismatch.empty()) return back;
    text = marked;
    in_utf8 = true;
    return again;
}
