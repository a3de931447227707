// Plain text of the results.
#include "export/plain_text_output.hpp"

#include <algorithm>

#include "export/result_texts.hpp"

namespace {

// Builds the whole text report as one string, in Czech. text_results writes the header lines, then
// either start_list while no lap is completed, or results_table for the whole race and again for
// each category. results_table works in two passes: it first turns the entrants into cells of
// text, then measures those cells to set the column widths and to choose whether the laps stand in
// the row or on a line below it. Widths are counted with text_columns, so a new column has to be
// padded and measured the same way.
constexpr int page_width = 100;
// The laps' line starts under the name.
constexpr int lap_indent = 11;

// Fills with blanks up to width, counted in columns and not in bytes, since accented letters take
// more than one byte in UTF-8. Text wider than width comes back whole, so a caller must measure
// its column first.
std::string padded(const std::string& text, int width, bool right) {
    int fill = std::max(0, width - text_columns(text));
    return right ? std::string(static_cast<size_t>(fill), ' ') + text
                 : text + std::string(static_cast<size_t>(fill), ' ');
}

// at_least is the floor for a column whose texts are all short or that has no rows; callers pass
// at least the width of the heading, so the heading fits too.
int widest(const std::vector<std::string>& texts, int at_least) {
    int width = at_least;
    for (const std::string& t : texts) width = std::max(width, text_columns(t));
    return width;
}

// k counts from one; code that walks the laps from index 0 adds one first.
std::string lap_name(int k) { return std::to_string(k) + ". kolo"; }

std::string category_title(const std::string& name) {
    return name.empty() ? "Bez kategorie" : without_controls(name);
}

// What the jury decided for him with its reasons, and the laps lapo has no
// decision for that are not ok: "DSQ vynechana branka; 3. kolo bez rozhodnuti".
std::string remarks_of(const Entrant& e) {
    std::string text = e.decisions.empty() ? "" : "Rozhodnutí jury: " + without_controls(e.decisions);
    for (size_t k = 0; k < e.laps.size(); ++k) {
        const RideResult& lap = e.laps[k];
        // A decided lap is skipped whatever its status. Of the others only undecided and
        // not_entered are named, so a lap with any other status adds nothing.
        if (lap.decided ||
            (lap.status != EntrantStatus::undecided && lap.status != EntrantStatus::not_entered))
            continue;
        // The separator goes in only when something stands before it, so a text without a jury
        // decision does not begin with "; ".
        if (!text.empty()) text += "; ";
        text += lap_name(static_cast<int>(k) + 1) + " " + status_text(lap.status);
    }
    return text;
}

// The text from column indent on, in lines of at most page_width columns,
// broken at blanks.
std::string wrapped(const std::string& text, int indent) {
    std::string o;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t blank = text.find(' ', at);
        std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        // The 1 is the blank that would join the word to the line. With an indent of 11 a line has
        // 89 columns for words. An empty line is never closed, so a long first word does not leave
        // a blank line above it.
        if (!line.empty() && indent + text_columns(line) + 1 + text_columns(word) > page_width) {
            o += std::string(static_cast<size_t>(indent), ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still pending when the words run out; an empty text gives no line at all.
    if (!line.empty()) o += std::string(static_cast<size_t>(indent), ' ') + line + "\n";
    return o;
}

// One table: its title, the column heading and a row per entrant. The time
// behind is to the table's best.
std::string results_table(const ExportRace& race, int category, const std::string& title) {
    // A negative category means the whole race; otherwise it is an index into race.categories. The
    // overall table adds the category column and uses the overall placings.
    const bool overall = category < 0;
    const bool clubs = any_club(race);
    // Lap columns appear from two completed laps on. With one, laps is 0, the lap loops below do
    // nothing and the total is headed "Čas jízdy".
    const int laps = race.laps_completed >= 2 ? race.laps_completed : 0;
    const auto rows = ranked(race, category);
    // Taken from this table's rows only, so in a category table the time behind is to the best of
    // that category.
    const int32_t best_total = best_time(rows, [](const Entrant& e) { return e.total.time; });

    // Cells are kept as finished text, so that the widths are measured on the very strings printed
    // later.
    struct Row {
        std::string place, number, name, club, category, total, behind, state, remarks;
        std::vector<std::string> laps;
    };
    std::vector<Row> cells;
    std::vector<int32_t> best_lap;
    for (int k = 0; k < laps; ++k) {
        best_lap.push_back(
            best_time(rows, [k](const Entrant& e) { return e.laps[static_cast<size_t>(k)].time; }));
    }
    for (const Entrant* e : rows) {
        Row r;
        r.place = placing_text(overall ? e->total.overall : e->total.category);
        r.number = without_controls(e->bib);
        r.name = without_controls(e->name);
        r.club = without_controls(e->club);
        r.category = without_controls(e->category);
        r.total = short_time(e->total.time);
        r.behind = behind_text(e->total.time, best_total);
        r.state = race_status_text(*e);
        r.remarks = remarks_of(*e);
        // e->laps is indexed without a check: each ranked entrant must hold at least as many laps
        // as the race has completed.
        for (int k = 0; k < laps; ++k) {
            const RideResult& lap = e->laps[static_cast<size_t>(k)];
            std::string placing = placing_text(overall ? lap.overall : lap.category);
            // The single blank between time and placing is where lap_cell splits the text again. A
            // lap without a time stays empty, and its placing is left out.
            r.laps.push_back(lap.time == no_time ? "" : short_time(lap.time) + " " + placing);
        }
        cells.push_back(r);
    }
    // Gathers one field of all rows for widest. It reads cells by reference, so it is of use only
    // after the loop above has filled them.
    auto column = [&](std::string Row::*field) {
        std::vector<std::string> texts;
        for (const Row& r : cells) texts.push_back(r.*field);
        return texts;
    };
    const char* total_name = laps > 0 ? "Celkem" : "Čas jízdy";
    const int w_place = widest(column(&Row::place), 4);
    const int w_number = widest(column(&Row::number), 3);
    const int w_name = widest(column(&Row::name), 5);
    // Width 0 goes with main_line leaving the column out, its two separating blanks included.
    const int w_club = clubs ? widest(column(&Row::club), 5) : 0;
    const int w_category = overall ? widest(column(&Row::category), 9) : 0;
    const int w_total = widest(column(&Row::total), text_columns(total_name));
    const int w_behind = widest(column(&Row::behind), 6);
    const int w_state = widest(column(&Row::state), 4);
    // Each lap's time with its placing: "5:10.0 3=", the placings in a column.
    int w_lap_time = 0;
    for (const Entrant* e : rows) {
        for (int k = 0; k < laps; ++k)
            w_lap_time = std::max(w_lap_time,
                                  text_columns(short_time(e->laps[static_cast<size_t>(k)].time)));
    }
    // The heading stands over the time; the placing follows it.
    const int w_time = std::max(w_lap_time, text_columns(lap_name(laps)));
    // One blank and four columns for the placing. With times like "5:10.0" and two laps, "2. kolo"
    // is the wider at 7, so w_lap is 12.
    const int w_lap = w_time + 5;
    // An empty lap still takes the full w_lap, so that the laps after it stay under their
    // headings. At w_time 7, "5:10.0 3=" becomes " 5:10.0 3=  ".
    auto lap_cell = [&](const std::string& text) {
        if (text.empty()) return padded("", w_lap, false);
        size_t blank = text.find(' ');
        return padded(text.substr(0, blank), w_time, true) + " " +
               padded(text.substr(blank + 1), 4, false);
    };
    // The heading, the width measurement and the rows all go through here, so a column added or
    // moved here changes in all three.
    auto main_line = [&](const std::string& place, const std::string& number,
                         const std::string& name, const std::string& club, const std::string& cat,
                         const std::string& total, const std::string& behind) {
        std::string line = padded(place, w_place, true) + "  " + padded(number, w_number, true) +
                           "  " + padded(name, w_name, false);
        if (clubs) line += "  " + padded(club, w_club, false);
        if (overall) line += "  " + padded(cat, w_category, false);
        line += "  " + padded(total, w_total, true) + "  " + padded(behind, w_behind, true);
        return line;
    };
    // Empty texts are padded to full width, so this measures a row without its laps and state.
    const int main_width = text_columns(main_line("", "", "", "", "", "", ""));
    const int laps_width = laps * (w_lap + 2);
    // Example: a main width of 59 and w_lap 12 with a state of 4 columns. Two laps need 59 + 28 +
    // 2 + 4 = 93 and stay in the row; three need 107 and are folded. Each table decides for
    // itself.
    const bool folded = main_width + laps_width + 2 + w_state > page_width;

    std::string heading =
        main_line("Poř.", "Č.", "Jméno", "Oddíl", "Kategorie", total_name, "Ztráta");
    // Over each lap's time its name, over its placing "Poř." as in the table's first column.
    std::string lap_heading;
    for (int k = 1; k <= laps; ++k)
        lap_heading += "  " + padded(lap_name(k), w_time, true) + " " + padded("Poř.", 4, false);
    // Must come before the blanks at the end of lap_heading are cut: in the row they keep "Stav"
    // in line with the states below.
    if (!folded) heading += lap_heading;
    while (!lap_heading.empty() && lap_heading.back() == ' ') lap_heading.pop_back();
    heading += "  Stav";
    std::string o = title + "\n\n" + heading + "\n";
    // Each lap begins with two blanks of its own, so 9 blanks here put the first lap's cell at
    // column 11.
    if (folded && !lap_heading.empty()) o += std::string(lap_indent - 2, ' ') + lap_heading + "\n";
    int rule = text_columns(heading);
    // laps_width counts the two blanks before the first lap, which lap_indent already covers.
    // Three laps of 12 give 11 + 42 - 2 = 51.
    if (folded) rule = std::max(rule, lap_indent + laps_width - 2);
    o += std::string(static_cast<size_t>(std::min(rule, page_width)), '-') + "\n";
    for (const Row& r : cells) {
        std::string line =
            main_line(r.place, r.number, r.name, r.club, r.category, r.total, r.behind);
        std::string lap_line;
        for (const std::string& lap : r.laps) lap_line += "  " + lap_cell(lap);
        if (!folded) line += lap_line;
        line += "  " + r.state;
        o += line + "\n";
        if (folded) {
            std::string below = std::string(lap_indent - 2, ' ') + lap_line;
            while (!below.empty() && below.back() == ' ') below.pop_back();
            // An entrant without any lap time has only blanks here, which are all cut, so no empty
            // line is printed.
            if (!below.empty()) o += below + "\n";
        }
        if (!r.remarks.empty()) o += wrapped(r.remarks, lap_indent);
    }
    return o;
}

// Used while no lap is completed. The widths start at 3, 5 and 5 to hold the headings and grow
// with the entrants' texts.
std::string start_list(const ExportRace& race) {
    const std::vector<const Entrant*> rows = by_start(race);
    const bool clubs = any_club(race);
    int w_number = 3;
    int w_name = 5;
    int w_club = 5;
    for (const Entrant* e : rows) {
        w_number = std::max(w_number, text_columns(without_controls(e->bib)));
        w_name = std::max(w_name, text_columns(without_controls(e->name)));
        w_club = std::max(w_club, text_columns(without_controls(e->club)));
    }
    // The club column is left out under the same condition here and in the rows below; the two
    // must change together.
    std::string heading = padded("Č.", w_number, true) + "  " + padded("Jméno", w_name, false) +
                          "  " + (clubs ? padded("Oddíl", w_club, false) + "  " : "") +
                          padded("Start", 9, true) + "  Kategorie";
    std::string o = "Startovní listina\n\n" + heading + "\n" +
                    std::string(static_cast<size_t>(text_columns(heading)), '-') + "\n";
    for (const Entrant* e : rows) {
        // The plus marks a time counted from the start of the race; an entrant without a start
        // time gets a blank cell of the same width.
        std::string start = e->start_time == no_time ? "" : "+" + short_time(e->start_time);
        o += padded(without_controls(e->bib), w_number, true) + "  " +
             padded(without_controls(e->name), w_name, false) + "  " +
             (clubs ? padded(without_controls(e->club), w_club, false) + "  " : "") +
             padded(start, 9, true) +
             "  " + without_controls(e->category) + "\n";
    }
    return o;
}

}  // namespace

std::string text_results(const ExportRace& race) {
    std::string o = (race.name.empty() ? std::string("Závod") : without_controls(race.name)) + "\n";
    if (race.laps_started == 0) {
        o += "Závod ještě nebyl odstartován.\n";
    } else {
        o += started_text(race.created_at) + ".\n";
        o += "Dokončená kola: " + std::to_string(race.laps_completed) + ".";
        if (race.measuring) {
            o += " Probíhá " + lap_name(race.laps_started) + ", v cíli " +
                 std::to_string(race.finishes_recorded) + " " +
                 finishes_words(race.finishes_recorded) + "; jeho časy tu ještě nejsou.";
        }
        o += "\n";
    }
    if (race.gmethod) o += "Starty G-metodou.\n";
    if (race.final) {
        o += "Závod je ukončen, výsledky jsou konečné.\n";
    } else {
        // exported_at_ms is in milliseconds, while czech_date_time is given seconds.
        o += "Stav k " + czech_date_time(race.exported_at_ms / 1000) + ".\n";
    }
    o += "\n";
    // Without a completed lap there is nothing to rank, so the tables and the notes explaining
    // them are both skipped.
    if (race.laps_completed == 0) return o + start_list(race);
    o += results_table(race, -1, race.laps_completed == 1 ? "Pořadí" : "Celkové pořadí");
    // A lone category gets no table of its own beside the overall one.
    if (race.categories.size() > 1) {
        for (size_t c = 0; c < race.categories.size(); ++c) {
            o += "\n" + results_table(race, static_cast<int>(c),
                                      "Kategorie " + category_title(race.categories[c]));
        }
    }
    o += "\nPořadí a ztráta jsou v každé tabulce mezi jejími jezdci: ztráta za nejlepším časem,\n"
         "u kol čas kola a pořadí v něm. Znak = značí shodné umístění se stejným časem.\n";
    if (race.jury_present)
        o += "Časy jsou i s tresty jury; kdo nedojel, nestartoval nebo byl diskvalifikován,\n"
             "pořadí nemá.\n";
    if (!race.undecided.empty()) o += undecided_line(race) + "\n";
    return o;
}
