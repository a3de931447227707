// CSV of the results.
#include "export/csv_output.hpp"

#include "export/result_texts.hpp"

namespace {

struct Form {
    char separator;
    char decimal;
};

Form form_of(CsvDialect dialect) {
    return dialect == CsvDialect::excel_cs ? Form{';', ','} : Form{',', '.'};
}

// Quoted when it must be; a text that a spreadsheet would take for a
// formula starts with an apostrophe, so opening the file runs nothing that
// a start list smuggled in.
std::string field(const std::string& text, bool from_start_list, const Form& form) {
    std::string value = without_controls(text);
    if (from_start_list && !value.empty() &&
        (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' ||
         value[0] == '\t' || value[0] == '\r')) {
        value.insert(0, "'");
    }
    bool quote = value.find_first_of(std::string("\"\r\n") + form.separator) != std::string::npos ||
                 (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A row's fields, joined by the dialect's separator.
struct Row {
    const Form& form;
    std::string text;
    bool first = true;

    void put(const std::string& value) {
        if (!first) text += form.separator;
        first = false;
        text += value;
    }
    // A number or time of ours, with the dialect's decimal mark.
    void number(std::string value) {
        for (char& c : value)
            if (c == '.') c = form.decimal;
        put(value);
    }
};

void put_time(Row& row, int32_t tenths) {
    row.number(time_text(tenths));
    row.number(seconds_text(tenths));
}

// The place as a bare number and the tie beside it, so that a program
// sorts and compares placings as numbers.
void put_placing(Row& row, const Placing& placing) {
    if (placing.place <= 0) {
        row.put("");
        row.put("");
        return;
    }
    row.put(std::to_string(placing.place));
    row.put(placing.tied ? "1" : "0");
}

void put_ride(Row& row, const RideResult& ride) {
    put_time(row, ride.time);
    put_placing(row, ride.category);
    put_placing(row, ride.overall);
}

// A penalty in seconds with one decimal; empty for none.
void put_penalty(Row& row, int32_t tenths) { row.number(tenths == 0 ? "" : seconds_text(tenths)); }

void put_ride_columns(Row& row, const std::string& k) {
    for (const char* column : {"_cas", "_s", "_pk", "_pk_shoda", "_pc", "_pc_shoda"})
        row.put(k + column);
}

}  // namespace

bool csv_dialect_named(const std::string& name, CsvDialect& dialect) {
    if (name == "rfc4180") {
        dialect = CsvDialect::rfc4180;
    } else if (name == "excel-cs") {
        dialect = CsvDialect::excel_cs;
    } else {
        return false;
    }
    return true;
}

std::string csv_text(const ExportRace& race, CsvDialect dialect) {
    const Form form = form_of(dialect);
    Row head{form, "", true};
    for (const char* column : {"cislo", "jmeno", "kategorie", "start", "start_s"}) head.put(column);
    for (int lap = 1; lap <= race.laps_started; ++lap)
        put_ride_columns(head, "kolo" + std::to_string(lap));
    put_ride_columns(head, "celkem");
    head.put("stav");
    // The columns of the entries and the jury's decisions come after the
    // older ones, so a reader by position still finds those where they were.
    for (const char* column : {"oddil", "rozhodnuti", "bez_rozhodnuti"}) head.put(column);
    for (int lap = 1; lap <= race.laps_started; ++lap) {
        std::string k = "kolo" + std::to_string(lap);
        head.put(k + "_stav");
        head.put(k + "_trest_s");
    }
    head.put("celkem_stav");
    head.put("celkem_trest_s");
    std::string out = dialect == CsvDialect::excel_cs ? "\xEF\xBB\xBF" : "";
    out += head.text + "\r\n";
    for (const Entrant& e : race.entrants) {
        Row row{form, "", true};
        row.put(field(e.bib, true, form));
        row.put(field(e.name, true, form));
        row.put(field(e.category, true, form));
        put_time(row, e.start_time);
        for (const RideResult& lap : e.laps) put_ride(row, lap);
        if (race.measuring) put_ride(row, e.has_current ? e.current : RideResult{});
        put_ride(row, e.total);
        row.put(status_text(e.status));
        row.put(field(e.club, true, form));
        row.put(field(e.decisions, true, form));
        row.put(e.undecided ? "1" : "0");
        for (const RideResult& lap : e.laps) {
            row.put(status_text(lap.status));
            put_penalty(row, lap.penalty);
        }
        if (race.measuring) {
            row.put(status_text(e.current.status));
            put_penalty(row, e.current.penalty);
        }
        row.put(race.laps_completed > 0 ? status_text(e.total.status) : "");
        put_penalty(row, e.total.time != no_time ? total_penalty(e) : 0);
        out += row.text + "\r\n";
    }
    return out;
}
