// CSV of the results.
#include "csv_output.hpp"

#include "export_text.hpp"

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

void put_ride(std::string& row, const RideResult& ride) {
    row += ',' + time_text(ride.time);
    row += ',' + placing_text(ride.category);
    row += ',' + placing_text(ride.overall);
}

}  // namespace

std::string csv_text(const ExportRace& race) {
    std::string out = "cislo,jmeno,kategorie,start";
    for (int lap = 1; lap <= race.laps_started; ++lap) {
        std::string k = "kolo" + std::to_string(lap);
        out += "," + k + "_cas," + k + "_pk," + k + "_pc";
    }
    out += ",celkem_cas,celkem_pk,celkem_pc,stav\r\n";
    for (const Entrant& e : race.entrants) {
        std::string row = std::to_string(e.number);
        row += ',' + field(e.name, true);
        row += ',' + field(e.category, true);
        row += ',' + time_text(e.start_time);
        for (const RideResult& lap : e.laps) put_ride(row, lap);
        if (race.measuring) put_ride(row, e.has_current ? e.current : RideResult{});
        put_ride(row, e.total);
        row += ',';
        row += status_text(e.status);
        out += row + "\r\n";
    }
    return out;
}
