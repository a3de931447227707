// CSV of the results.
#include "export/csv_output.hpp"

#include "export/result_texts.hpp"

namespace {

// Quoted when it must be; a text that a spreadsheet would take for a
// formula starts with an apostrophe, so opening the file runs nothing that
// a start list smuggled in.
std::string field(const std::string& text, bool from_start_list) {
    std::string value = without_controls(text);
    if (from_start_list && !value.empty() &&
        (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' ||
         value[0] == '\t' || value[0] == '\r')) {
        value.insert(0, "'");
    }
    bool quote = value.find_first_of(",\"\r\n") != std::string::npos ||
                 (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void put_time(std::string& row, int32_t tenths) {
    row += ',' + time_text(tenths);
    row += ',' + seconds_text(tenths);
}

// The place as a bare number and the tie beside it, so that a program
// sorts and compares placings as numbers.
void put_placing(std::string& row, const Placing& placing) {
    if (placing.place <= 0) {
        row += ",,";
        return;
    }
    row += ',' + std::to_string(placing.place);
    row += placing.tied ? ",1" : ",0";
}

void put_ride(std::string& row, const RideResult& ride) {
    put_time(row, ride.time);
    put_placing(row, ride.category);
    put_placing(row, ride.overall);
}

// A penalty in seconds with one decimal; empty for none.
std::string penalty_seconds(int32_t tenths) { return tenths == 0 ? "" : seconds_text(tenths); }

std::string ride_columns(const std::string& k) {
    return "," + k + "_cas," + k + "_s," + k + "_pk," + k + "_pk_shoda," + k + "_pc," + k +
           "_pc_shoda";
}

}  // namespace

std::string csv_text(const ExportRace& race) {
    std::string out = "cislo,jmeno,kategorie,start,start_s";
    for (int lap = 1; lap <= race.laps_started; ++lap)
        out += ride_columns("kolo" + std::to_string(lap));
    out += ride_columns("celkem") + ",stav";
    // The columns of the entries and the jury's decisions come after the
    // older ones, so a reader by position still finds those where they were.
    out += ",oddil,rozhodnuti,bez_rozhodnuti";
    for (int lap = 1; lap <= race.laps_started; ++lap) {
        std::string k = "kolo" + std::to_string(lap);
        out += "," + k + "_stav," + k + "_trest_s";
    }
    out += ",celkem_stav,celkem_trest_s\r\n";
    for (const Entrant& e : race.entrants) {
        std::string row = field(e.bib, true);
        row += ',' + field(e.name, true);
        row += ',' + field(e.category, true);
        put_time(row, e.start_time);
        for (const RideResult& lap : e.laps) put_ride(row, lap);
        if (race.measuring) put_ride(row, e.has_current ? e.current : RideResult{});
        put_ride(row, e.total);
        row += ',';
        row += status_text(e.status);
        row += ',' + field(e.club, true);
        row += ',' + field(e.decisions, true);
        row += e.undecided ? ",1" : ",0";
        for (const RideResult& lap : e.laps) {
            row += ',';
            row += status_text(lap.status);
            row += ',' + penalty_seconds(lap.penalty);
        }
        if (race.measuring) {
            row += ',';
            row += status_text(e.current.status);
            row += ',' + penalty_seconds(e.current.penalty);
        }
        row += ',';
        if (race.laps_completed > 0) row += status_text(e.total.status);
        row += ',';
        if (e.total.time != no_time) row += penalty_seconds(total_penalty(e));
        out += row + "\r\n";
    }
    return out;
}
