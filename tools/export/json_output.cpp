// JSON of the results.
#include "export/json_output.hpp"

#include <cstdio>

#include "core/program_texts.hpp"
#include "export/result_texts.hpp"

namespace {

// Returns the text as a JSON string literal with its surrounding quotes, so callers never add
// their own. Bytes from 0x80 up pass through unchanged, so the output is valid UTF-8 only if the
// input is.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    // The loop variable must be unsigned: as a negative signed char, a byte of a multi-byte UTF-8
    // letter would pass the test for c < 0x20 below and be escaped as a control character.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// The null is bare, without quotes; when present is false the value is ignored, whatever it holds.
std::string number_or_null(int64_t value, bool present) {
    return present ? std::to_string(value) : "null";
}

std::string time_value(int32_t tenths) { return number_or_null(tenths, tenths != no_time); }

// Writes two keys from one name: "place" with place 3, tied, gives "place": 3, "place_tied": true.
// The name goes out unescaped, so it has to be a plain literal. A place of zero or less becomes
// null, while the tied flag is still written.
std::string placing_fields(const char* name, const Placing& placing) {
    std::string out =
        "\"" + std::string(name) + "\": " + number_or_null(placing.place, placing.place > 0);
    out += ", \"" + std::string(name) + "_tied\": " + (placing.tied ? "true" : "false");
    return out;
}

// Treats empty text as no value. Fields that should stay strings even when empty go through quoted
// directly.
std::string text_or_null(const std::string& text) {
    return text.empty() ? std::string("null") : quoted(text);
}

std::string flag(bool value) { return value ? "true" : "false"; }

// The time with any penalty, the placings (only with the status ok), and
// what the lap or the race came to: its status, the time lapo measured,
// the penalty, whether the status is the jury's and its reason.
std::string ride_fields(const RideResult& ride) {
    // The fields come without braces, so that json_text can put "lap" or "finish_time" in front of
    // them in the same object. The status code is not escaped. The penalty is a number even where
    // both times are null.
    return "\"time\": " + time_value(ride.time) + ", " + placing_fields("place", ride.overall) +
           ", " + placing_fields("category_place", ride.category) + ", \"status\": \"" +
           status_code(ride.status) + "\", \"recorded\": " + time_value(ride.recorded) +
           ", \"penalty\": " + std::to_string(ride.penalty) +
           ", \"decided\": " + flag(ride.decided) + ", \"reason\": " + text_or_null(ride.reason);
}

}  // namespace

// The document is assembled by hand in one string: each piece carries its own commas, and the last
// field of an object must have none. A field added at the end of an object needs a comma put
// before it.
std::string json_text(const ExportRace& race) {
    std::string o = "{\n";
    o += "  \"format\": \"lapo-export\",\n";
    o += "  \"format_version\": 2,\n";
    o += "  \"program\": " + quoted(program_title) + ",\n";
    // iso_time takes whole seconds, so the integer division drops the milliseconds: 5999 becomes
    // 5.
    o += "  \"exported_at\": " + quoted(iso_time(race.exported_at_ms / 1000)) + ",\n";
    // A saved_at of 0 stands for no save time and is written as null, not as a date in 1970.
    o += "  \"source\": {\"file\": " + quoted(race.source.file) +
         ", \"kind\": " + (race.source.working ? "\"working\"" : "\"archive\"") +
         ", \"journal_replayed\": " + (race.source.journal_used ? "true" : "false") +
         ", \"journal_keys\": " + std::to_string(race.source.journal_keys) +
         ", \"journal_torn\": " + (race.source.journal_torn ? "true" : "false") +
         ", \"saved_at\": " +
         (race.source.saved_at != 0 ? quoted(iso_time(race.source.saved_at)) : "null") + "},\n";
    o += "  \"race\": {\n";
    o += "    \"name\": " + quoted(race.name) + ",\n";
    o += "    \"created_at\": " + quoted(iso_time(race.created_at)) + ",\n";
    // The std::string is needed: without it two character pointers would be added, which does not
    // compile.
    o += "    \"final\": " + std::string(race.final ? "true" : "false") + ",\n";
    o += "    \"laps_started\": " + std::to_string(race.laps_started) + ",\n";
    o += "    \"laps_completed\": " + std::to_string(race.laps_completed) + ",\n";
    o += "    \"gmethod\": " + std::string(race.gmethod ? "true" : "false") + ",\n";
    o += "    \"entries_read\": " + flag(race.entries_present) + ",\n";
    o += "    \"jury_read\": " + flag(race.jury_present) + ",\n";
    o += "    \"undecided\": [";
    // The separator goes before each item but the first, so an empty list stays [] and no comma
    // trails.
    for (size_t i = 0; i < race.undecided.size(); ++i)
        o += (i ? ", " : "") + quoted(race.undecided[i]);
    o += "]\n";
    o += "  },\n";
    // The key is present in both cases. While measuring, the count of laps started is also the
    // number of the running lap.
    if (race.measuring) {
        o += "  \"current_lap\": {\"lap\": " + std::to_string(race.laps_started) +
             ", \"started_at\": " + quoted(iso_time(race.lap_started_at_ms / 1000)) +
             ", \"elapsed\": " + std::to_string(race.lap_elapsed) +
             ", \"finishes_recorded\": " + std::to_string(race.finishes_recorded) +
             ", \"finishes_without_number\": " + std::to_string(race.finishes_without_number) +
             "},\n";
    } else {
        o += "  \"current_lap\": null,\n";
    }
    o += "  \"categories\": [";
    for (size_t i = 0; i < race.categories.size(); ++i)
        o += (i ? ", " : "") + quoted(race.categories[i]);
    o += "],\n";
    o += "  \"entrants\": [";
    for (size_t i = 0; i < race.entrants.size(); ++i) {
        const Entrant& e = race.entrants[i];
        o += i ? ",\n" : "\n";
        o += "    {\"number\": " + std::to_string(e.number) + ", \"bib\": " + quoted(e.bib) +
             ", \"name\": " + quoted(e.name) + ", \"list_name\": " + quoted(e.list_name) +
             ", \"category\": " + quoted(e.category) + ",\n";
        o += "     \"family\": " + text_or_null(e.family) + ", \"given\": " + text_or_null(e.given) +
             ", \"club\": " + text_or_null(e.club) + ", \"club_id\": " + text_or_null(e.club_id) +
             ", \"club_country\": " + text_or_null(e.club_country) +
             ", \"nationality\": " + text_or_null(e.nationality) +
             ", \"person_id\": " + text_or_null(e.person_id) +
             ", \"person_id_type\": " + text_or_null(e.person_id_type) + ",\n";
        o += "     \"listed\": " + flag(e.listed) + ", \"undecided\": " + flag(e.undecided) +
             ", \"decisions\": " + text_or_null(e.decisions) +
             ", \"start_time\": " + time_value(e.start_time) +
             ", \"list_start_time\": " + time_value(e.list_start_time) + ",\n";
        o += "     \"laps\": [";
        // Laps are stored from index 0 but numbered from 1.
        for (size_t k = 0; k < e.laps.size(); ++k) {
            o += (k ? ", " : "") + std::string("{\"lap\": ") + std::to_string(k + 1) + ", " +
                 ride_fields(e.laps[k]) + "}";
        }
        o += "],\n";
        // Whether there is a total depends on the race, not the entrant: before the first
        // completed lap it is null for everyone.
        o += "     \"total\": " +
             (race.laps_completed > 0 ? "{" + ride_fields(e.total) + "}" : std::string("null")) +
             ",\n";
        // Only has_current decides here; the finish time inside the object can still be null.
        o += "     \"current\": " +
             (e.has_current ? "{\"finish_time\": " + time_value(e.current_finish) + ", " +
                                  ride_fields(e.current) + "}"
                            : std::string("null")) +
             ",\n";
        // In the lap being measured also without a finish: on the course,
        // still to start, or what the jury decided.
        o += "     \"current_status\": " +
             (race.measuring ? "\"" + std::string(status_code(e.current.status)) + "\""
                             : std::string("null")) +
             ", \"status\": \"" + std::string(status_code(e.status)) + "\"}";
    }
    // The loop starts each entrant on a new line but leaves the last line open, so the bracket
    // brings its own line break; with no entrants the array closes at once as [].
    o += race.entrants.empty() ? "]\n" : "\n  ]\n";
    o += "}\n";
    return o;
}
