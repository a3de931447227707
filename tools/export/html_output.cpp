// HTML page of the results.
#include "export/html_output.hpp"

#include <algorithm>
#include <cstdio>

#include "core/program_texts.hpp"
#include "core/wrap.hpp"
#include "export/result_texts.hpp"

namespace {

// Makes plain text fit for both element content and quoted attributes, hence both kinds of quote.
// Bytes from 0x80 up pass unchanged, so UTF-8 letters survive. Text must go through here once: a
// second pass would turn &amp; into &amp;amp;.
std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Control characters have no place in a page; a start list
            // may still hold one.
            if (c < 0x20 || c == 0x7F) {
                // The UTF-8 bytes of U+FFFD, the replacement character. Tabs and line breaks fall
                // under 0x20 and are replaced as well.
                out += "\xEF\xBF\xBD";
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// A CSS string of any text: everything but letters and digits as a hex
// escape, so that no name closes the string or the style element.
std::string css_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : without_controls(text)) {
        // Bytes from 0x80 up are parts of UTF-8 letters and must stay together, so they are copied
        // and not escaped one by one.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c >= 0x80) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            // The space after the digits ends the escape; without it a following letter or digit
            // could be read as part of the code. A quote followed by 1 becomes \22 and a space,
            // then 1. Below 0x80 two hex digits are enough, so the buffer of 8 has room.
            std::snprintf(hex, sizeof hex, "\\%x ", c);
            out += hex;
        }
    }
    return out + "\"";
}

// Below 60em a row is two short lines with the laps behind a <details>; the
// lap placings show from 100em, where five laps have room for them.
const char* const style_sheet = R"(
:root { color-scheme: light; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; color: #111; background: #fff;
  margin: 0 auto; max-width: 120em; padding: 0 1em 1em; line-height: 1.35; }
header { border-bottom: 3px solid #1c4f82; margin-bottom: .6em; }
h1 { font-size: 1.7em; margin: .5em 0 .2em; overflow-wrap: anywhere; }
h2 { font-size: 1.25em; margin: 1.2em 0 .4em; color: #1c4f82; overflow-wrap: anywhere; }
h3 { font-size: 1em; margin: .8em 0 .2em; overflow-wrap: anywhere; }
p { margin: .25em 0; }
.meta { color: #333; }
.live { color: #8a4b00; }
.final { font-weight: bold; }
nav ul { list-style: none; padding: 0; margin: .4em 0; display: flex; flex-wrap: wrap; gap: .2em 1.2em; }
nav a { color: #1c4f82; }
table { border-collapse: collapse; width: 100%; font-size: .9em; font-variant-numeric: tabular-nums; }
th, td { padding: .25em .45em; border-bottom: 1px solid #d5dbe1; text-align: left; white-space: nowrap; }
th { background: #e8eef4; font-weight: bold; vertical-align: bottom; }
th.lap, td.lap { border-left: 1px solid #c3ccd5; }
.num, td.lap, td.total, td.behind { text-align: right; }
td.lap .behind { display: block; font-size: .85em; color: #555; }
td.behind { color: #555; }
tbody tr:nth-child(even) { background: #f5f7f9; }
.tie { font-weight: bold; }
.state-on_course, .state-undecided { color: #8a4b00; }
.state-waiting, .state-not_started, .state-out_of_race, .state-not_entered { color: #555; }
.state-disqualified, .state-did_not_finish, .state-did_not_start { color: #a00; }
td.decisions { white-space: normal; }
.penalty, .lap-state { display: block; font-size: .85em; }
.penalty { color: #a00; }
.more { display: none; }
ul.laps { list-style: none; margin: .2em 0 0; padding: 0; }
.note { font-size: .85em; color: #444; }
figure { margin: 0 0 1em; }
figcaption { font-weight: bold; margin: .6em 0 .2em; }
/* A chart's drawing stretches to its box; the texts beside it are the
   tables' size. */
.chart { display: grid; grid-template-columns: calc(var(--labels, 5ch) + .6em) minmax(0, 1fr);
  grid-template-rows: 15em auto;
  max-width: 60em; margin: .5em 1.2em 0 0; font-size: .9em; color: #333; }
.chart .y-axis { grid-area: 1 / 1; position: relative; }
.chart .y-axis span { position: absolute; right: .5em; transform: translateY(-50%); white-space: nowrap; }
.chart .y-axis .off { font-style: italic; }
.chart svg { grid-area: 1 / 2; width: 100%; height: 100%; display: block; overflow: visible; }
.chart svg * { vector-effect: non-scaling-stroke; }
.chart .x-axis { grid-area: 2 / 2; position: relative; height: 2.8em; }
.chart .x-axis span { position: absolute; top: .4em; transform: translateX(-50%); white-space: nowrap;
  text-align: center; }
.chart .x-axis small { display: block; font-size: 1em; }
/* The first and the last lap's names end at the drawing's edges. */
.chart .x-axis span.first { transform: none; left: 0; text-align: left; }
.chart .x-axis span.last { transform: none; right: 0; text-align: right; }
.grid { stroke: #dde2e7; stroke-width: 1px; }
.chart polyline { fill: none; stroke-width: 2px; }
.chart .point { stroke-width: 8px; stroke-linecap: round; }
.chart .point.off { stroke-linecap: square; }
p.off-scale { font-size: .9em; margin: .2em 0; }
ul.legend { list-style: none; padding: 0; margin: .3em 0; display: flex; flex-wrap: wrap; gap: .1em 1em;
  font-size: .9em; }
ul.legend li { white-space: nowrap; }
.swatch { display: inline-block; width: .9em; height: .9em; margin-right: .3em; vertical-align: -.1em;
  border-radius: 2px; }
footer { margin-top: 2em; font-size: .8em; color: #555; }
@media screen and (max-width: 99.99em) {
  .lap-place { display: none; }
}
@media screen and (max-width: 59.99em) {
  body { padding: 0 .5em 1em; }
  h1 { font-size: 1.35em; }
  table, tbody { display: block; width: 100%; }
  thead { display: none; }
  tbody tr { display: flex; flex-wrap: wrap; align-items: baseline; column-gap: .4em;
    padding: .1em .2em; border-bottom: 1px solid #d5dbe1; line-height: 1.25; }
  /* The end of the first line: place, number, name, total above, the rest below. */
  tbody tr::before { content: ""; order: 2; flex-basis: 100%; height: 0; }
  td { display: block; border: none; padding: 0; }
  td.lap { display: none; }
  td.place { flex: 0 0 2.2em; text-align: right; }
  td.number { flex: 0 0 2.2em; text-align: right; color: #555; }
  td.name { flex: 1 1 0; min-width: 0; overflow: hidden; text-overflow: ellipsis; font-weight: bold; }
  td.total { flex: 0 0 auto; }
  td.sub { order: 3; font-size: .8em; color: #444; }
  td.sub.first { margin-left: 5.5em; }
  td.behind { order: 4; margin-left: auto; }
  td.empty:not(.place), td.state-finished, td.state-ok { display: none; }
  td.labelled::before { content: attr(data-label) " "; color: #555; }
  .more { display: block; }
  td.more summary { cursor: pointer; color: #1c4f82; }
  td.more:has(details[open]) { flex-basis: 100%; order: 10; margin-left: 5.5em; }
  ul.legend { gap: 0 .8em; }
  .chart { grid-template-rows: 13em auto; margin-right: .8em; }
  .chart .point { stroke-width: 7px; }
}
@media print {
  body { max-width: none; padding: 0; font-size: 8.5pt; line-height: 1.2; }
  header { border-bottom-width: 1.5pt; }
  /* The charts go on paper only when the reader ticks them, and a part
     without anything in it never. */
  nav, .live, .print-choice, #graf { display: none; }
  body:has(#tisk-grafu:checked) #graf { display: block; }
  th { background: none; border-bottom: 1pt solid #000; }
  tbody tr:nth-child(even) { background: none; }
  /* The tables run on from one another: a heading stays with its table's
     first rows, the notes and the footer with its last ones. */
  tr { break-inside: avoid; }
  h2, h3, figcaption { break-after: avoid; }
  main > p.note, footer { break-before: avoid; }
  h2 { margin-top: .9em; }
  figure { break-inside: avoid; }
  .figures { columns: 2; column-gap: 2em; }
  .chart { grid-template-rows: 12em auto; }
  /* One line a rider on paper: the time behind beside the lap's time. */
  td.lap .behind { display: inline; margin-left: .4em; }
  th, td { padding: .15em .3em; }
}
)";

// Every printed page names the race, its date and its number.
std::string page_rule(int columns, const std::string& race_name, const std::string& date) {
    // Five laps with their placings do not fit across a portrait page.
    std::string o = columns > 12 ? "@page { size: A4 landscape; margin: 14mm 10mm 12mm; \n"
                                 : "@page { size: A4 portrait; margin: 16mm 12mm 14mm; \n";
    // These boxes sit inside the @page block opened above, and the last string closes both the box
    // and the block. The race name and date go through css_string, not escaped(), because HTML
    // entities mean nothing inside a style element.
    o += "  @top-left { content: " + css_string(race_name) +
         "; font: 9pt \"DejaVu Sans\", Arial, sans-serif; }\n"
         "  @top-right { content: " +
         css_string(date) +
         "; font: 9pt \"DejaVu Sans\", Arial, sans-serif; }\n"
         "  @bottom-right { content: \"Strana \" counter(page) \" z \" counter(pages); "
         "font: 8pt \"DejaVu Sans\", Arial, sans-serif; }\n}\n";
    return o;
}

// Builds one td. The label is escaped here but the value is taken as finished HTML, so that
// callers can pass spans in it; plain text must be escaped before the call. The label goes to
// data-label, which the narrow layout prints before cells of class labelled.
std::string cell(const std::string& label, const std::string& value, const std::string& cls) {
    std::string classes = cls;
    // The class empty lets the narrow layout drop the cell, while the wide table keeps it so that
    // the columns stay in line.
    if (value.empty()) classes += classes.empty() ? "empty" : " empty";
    std::string out = "<td";
    if (!classes.empty()) out += " class=\"" + classes + "\"";
    out += " data-label=\"" + escaped(label) + "\">" + value + "</td>";
    return out;
}

// Returns HTML ready for cell(). A tied placing gets a span whose title explains the shared place;
// an untied one is the bare text.
std::string placing_html(const Placing& placing) {
    std::string text = placing_text(placing);
    if (placing.tied)
        text = "<span class=\"tie\" title=\"shodný čas, shodné umístění\">" + text + "</span>";
    return text;
}

std::string placing_cell(const std::string& label, const Placing& placing, const std::string& cls) {
    return cell(label, placing_html(placing), cls);
}

// The class is built from status_code, so the codes must agree with the .state- rules of the style
// sheet. On a narrow screen those rules hide state-ok and state-finished.
std::string status_cell(const Entrant& e) {
    return cell("Stav", race_status_text(e), std::string("sub state-") + status_code(e.status));
}

// A lap's penalty and, when it is not ok, its status under its time.
std::string lap_marks(const RideResult& lap) {
    std::string o;
    if (lap.penalty != 0)
        o += "<span class=\"penalty\">trest " + penalty_text(lap.penalty) + "</span>";
    if (lap.status != EntrantStatus::ok) {
        // The code picks the colour and the text is what the reader sees; both come from the same
        // status.
        o += std::string("<span class=\"lap-state state-") + status_code(lap.status) + "\">" +
             status_text(lap.status) + "</span>";
    }
    return o;
}

// The same in a sentence, for the list of laps on a phone.
std::string lap_marks_text(const RideResult& lap) {
    std::string o;
    if (lap.penalty != 0) o += ", trest " + penalty_text(lap.penalty);
    if (lap.status != EntrantStatus::ok) o += std::string(", ") + status_text(lap.status);
    // The reason is free text and is escaped here. Only this list form shows it; lap_marks leaves
    // it out.
    if (!lap.reason.empty()) o += " (" + escaped(lap.reason) + ")";
    return o;
}

// Builds one column heading. With a title the text becomes an abbreviation that explains itself;
// an empty title or class is left out. Both strings go into the page unescaped, so they must be
// free of markup characters.
std::string head(const char* text, const char* title, const char* cls = "") {
    std::string o = "<th scope=\"col\"";
    if (*cls != 0) o += std::string(" class=\"") + cls + "\"";
    o += ">";
    if (*title != 0) return o + "<abbr title=\"" + title + "\">" + text + "</abbr></th>";
    return o + text + "</th>";
}

// Takes the lap number counted from 1, so loops over the laps vector pass k + 1.
std::string lap_name(int k) { return std::to_string(k) + ". kolo"; }

// A table of results: overall (category < 0) or of one category. The time
// behind is to the best of the table in each column.
std::string results_table(const ExportRace& race, int category, const std::string& caption) {
    // The caption is inserted as HTML, so a category name in it must already be escaped, as
    // category_title does. The headings and the cells below are chosen by the same flags (clubs,
    // overall, per_lap, decisions); a column added to one must be added to the other in the same
    // place.
    const int laps = race.laps_completed;
    // With a single stopped lap the lap columns and the list of laps are left out, and the total
    // column is headed as the ride time.
    const bool per_lap = laps >= 2;
    const bool overall = category < 0;
    const bool clubs = any_club(race);
    const bool decisions = any_decision(race);
    const auto rows = ranked(race, category);
    // The best is taken from the rows of this table, so in a category's table the time behind is
    // to the best of that category.
    const int32_t best_total = best_time(rows, [](const Entrant& e) { return e.total.time; });
    std::vector<int32_t> best_lap;
    for (int k = 0; k < laps; ++k) {
        best_lap.push_back(best_time(rows, [k](const Entrant& e) {
            // A lap that is not ok counts as no_time here, so a disqualified rider's fast lap does
            // not become the mark for the others.
            const RideResult& lap = e.laps[static_cast<size_t>(k)];
            return lap.status == EntrantStatus::ok ? lap.time : no_time;
        }));
    }
    const char* total_name = per_lap ? "Celkem" : "Čas jízdy";
    std::string o = "<table>\n<caption class=\"visually-hidden\">" + caption +
                    "</caption>\n<thead><tr>" +
                    head("Poř.", overall ? "Celkové pořadí" : "Pořadí v kategorii", "num") +
                    head("Č.", "Startovní číslo", "num") + head("Jméno", "");
    if (clubs) o += head("Oddíl", "");
    if (overall) o += head("Kategorie", "");
    o += head(total_name, "", "num") + head("Ztráta", "Ztráta na vedoucího", "num");
    if (per_lap) {
        // Three columns a lap: the time and its two placings. html_text counts on the same three
        // when it chooses the paper's orientation.
        for (int k = 1; k <= laps; ++k) {
            o += head(lap_name(k).c_str(), "", "lap num") +
                 head("PK", "Pořadí v kategorii v kole", "num lap-place") +
                 head("PC", "Celkové pořadí v kole", "num lap-place");
        }
    }
    o += head("Stav", "");
    if (decisions) o += head("Rozhodnutí", "Rozhodnutí jury");
    if (per_lap) o += head("Kola", "", "more");
    o += "</tr></thead>\n<tbody>\n";
    for (const Entrant* e : rows) {
        // Both placings are kept with the total; the table shows the one that matches its rows.
        const Placing& rank = overall ? e->total.overall : e->total.category;
        o += "<tr>" + placing_cell("Poř.", rank, "num place") +
             cell("Č.", escaped(e->bib), "num number") + cell("Jméno", escaped(e->name), "name");
        // On a narrow screen the class first indents the cell that opens the row's second line.
        // One cell of a row gets it: the club if there are clubs, else the category in the overall
        // table, else the time behind.
        if (clubs) o += cell("Oddíl", escaped(e->club), "sub first club");
        if (overall)
            o += cell("Kategorie", escaped(e->category), clubs ? "sub category" : "sub first category");
        std::string total = short_time(e->total.time);
        // The penalty is the sum over the rider's laps, and it is shown only beside a total;
        // without a time there is nothing it was added to.
        if (e->total.time != no_time && total_penalty(*e) != 0)
            total += "<span class=\"penalty\">trest " + penalty_text(total_penalty(*e)) + "</span>";
        o += cell(total_name, total, "total");
        o += cell("Ztráta", behind_text(e->total.time, best_total),
                  std::string("sub behind") + (overall || clubs ? "" : " first"));
        // The laps are built twice in one pass: as cells for the wide table and as list items for
        // the narrow one, where the style sheet hides the cells and shows the list.
        std::string lap_list;
        if (per_lap) {
            for (int k = 0; k < laps; ++k) {
                const RideResult& lap = e->laps[static_cast<size_t>(k)];
                // A lap that is not ok was kept out of best_lap, so it gets no time behind either,
                // though its own time is still printed with its status below.
                std::string behind =
                    lap.status == EntrantStatus::ok
                        ? behind_text(lap.time, best_lap[static_cast<size_t>(k)])
                        : std::string();
                std::string value = short_time(lap.time);
                if (!behind.empty()) value += "<span class=\"behind\">" + behind + "</span>";
                value += lap_marks(lap);
                o += cell(lap_name(k + 1), value, "lap");
                // The lap number in the label tells the placings of different laps apart, where
                // the column heading has just PK or PC.
                o += placing_cell("PK " + std::to_string(k + 1), lap.category, "num lap-place");
                o += placing_cell("PC " + std::to_string(k + 1), lap.overall, "num lap-place");
                lap_list += "<li>" + lap_name(k + 1) + ": ";
                // The list has room for one placing, so it takes the kind the table is ranked by.
                const Placing& placing = overall ? lap.overall : lap.category;
                if (lap.time == no_time) {
                    lap_list += "bez času";
                } else {
                    lap_list += short_time(lap.time) + (behind.empty() ? "" : " " + behind);
                    // Place 0 means the lap was not placed, and the words for it are left out.
                    if (placing.place > 0) lap_list += ", pořadí " + placing_html(placing);
                }
                lap_list += lap_marks_text(lap) + "</li>";
            }
        }
        o += status_cell(*e);
        if (decisions) o += cell("Rozhodnutí", escaped(e->decisions), "sub decisions labelled");
        if (per_lap) {
            // The cell stays in the page at any width; its class more hides it except on a narrow
            // screen, where the details element opens the list without a script.
            o += "<td class=\"more sub\"><details><summary>Kola</summary><ul class=\"laps\">" +
                 lap_list + "</ul></details></td>";
        }
        o += "</tr>\n";
    }
    o += "</tbody></table>\n";
    return o;
}

// Before the first lap: who starts when, counted from the race's start.
std::string start_list_table(const ExportRace& race) {
    std::string o =
        "<table>\n<caption class=\"visually-hidden\">Startovní listina</caption>\n"
        "<thead><tr>" +
        head("Č.", "Startovní číslo", "num") + head("Jméno", "") +
        (any_club(race) ? head("Oddíl", "") : std::string()) +
        head("Start", "Start od startu závodu", "num") + head("Kategorie", "") +
        "</tr></thead>\n<tbody>\n";
    // The rows point into race.entrants, so the race must stay unchanged while the table is built.
    const std::vector<const Entrant*> rows = by_start(race);
    for (const Entrant* e : rows) {
        // A rider without a start time gets an empty cell rather than a lone plus sign.
        std::string start = e->start_time == no_time ? "" : "+" + short_time(e->start_time);
        o += "<tr>" + cell("Č.", escaped(e->bib), "num number") +
             cell("Jméno", escaped(e->name), "name") +
             (any_club(race) ? cell("Oddíl", escaped(e->club), "sub first club") : std::string()) +
             cell("Start", start, "total") +
             cell("Kategorie", escaped(e->category),
                  any_club(race) ? "sub category" : "sub first category") +
             "</tr>\n";
    }
    o += "</tbody></table>\n";
    return o;
}

// In the lap being measured: finished, on the course, still to start, or
// what the jury decided and lapo knows of him in the lap.
std::string lap_state(const ExportRace& race, const Entrant& e) {
    // The first three statuses say nothing final about the lap, so the state is worked out from
    // the finish and the clock. The remaining ones come from a decision and are printed as they
    // are, even when the rider has a finish.
    switch (e.current.status) {
    case EntrantStatus::ok:
    case EntrantStatus::on_course:
    case EntrantStatus::waiting:
        if (e.has_current) return "v cíli";
        // The start has passed once the lap's elapsed time reaches it. With times in tenths, a
        // start at 1200 is still awaited at 1199 and on the course from 1200 on. wrap_sub takes
        // the difference in the program's wrapping time arithmetic, so a plain comparison is no
        // replacement.
        if (e.start_time != no_time && wrap_sub(race.lap_elapsed, e.start_time) >= 0)
            return "na trati";
        return "čeká na start";
    default: return status_text(e.current.status);
    }
}

std::string current_lap_table(const ExportRace& race) {
    std::string o = "<table>\n<caption class=\"visually-hidden\">Kolo " +
                    std::to_string(race.laps_started) + ", průběžné časy</caption>\n<thead><tr>" +
                    head("Poř.", "Průběžné pořadí", "num") + head("Č.", "Startovní číslo", "num") +
                    head("Jméno", "") + (any_club(race) ? head("Oddíl", "") : std::string()) +
                    head("Kategorie", "") + head("Čas jízdy", "", "num") +
                    head("Ztráta", "Ztráta na vedoucího", "num") + head("Start", "", "num") +
                    head("Cíl", "", "num") + head("PK", "Pořadí v kategorii", "num") +
                    head("Stav v kole", "") + "</tr></thead>\n<tbody>\n";
    // Pointers are sorted instead of the entrants, which leaves the race as it is and avoids
    // copying each rider's laps.
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) rows.push_back(&e);
    // Finished first by their provisional placing, then the riders on the
    // course and those still to start, by start time.
    std::stable_sort(rows.begin(), rows.end(), [](const Entrant* a, const Entrant* b) {
        // Returning here whenever the two differ keeps the order consistent: places are compared
        // just between finishers and start times just between the rest. Riders equal in both keep
        // the entrants' order, because the sort is stable.
        if (a->has_current != b->has_current) return a->has_current;
        if (a->has_current) {
            // A finish that the jury's decision keeps out of the placings comes last.
            int pa = a->current.overall.place > 0 ? a->current.overall.place : participant_slots + 1;
            int pb = b->current.overall.place > 0 ? b->current.overall.place : participant_slots + 1;
            return pa < pb;
        }
        return a->start_time < b->start_time;
    });
    const int32_t best = best_time(rows, [](const Entrant& e) {
        // A finish whose status is not ok does not set the mark, even if it is the fastest one.
        return e.has_current && e.current.status == EntrantStatus::ok ? e.current.time : no_time;
    });
    for (const Entrant* e : rows) {
        std::string state = lap_state(race, *e);
        // The class is found by comparing the Czech text from lap_state, so a wording changed
        // there must be changed here too. Otherwise the row falls through to the class of the raw
        // status and gets a different colour.
        std::string cls = state == "v cíli"          ? "sub state-finished"
                          : state == "na trati"      ? "sub state-on_course"
                          : state == "čeká na start" ? "sub state-not_started"
                                                     : std::string("sub state-") +
                                                           status_code(e->current.status);
        // The current result counts only once the rider has finished; until then both the time and
        // the time behind come from no_time.
        int32_t time = e->has_current ? e->current.time : no_time;
        std::string time_cell = short_time(time);
        if (e->has_current && e->current.penalty != 0)
            time_cell += "<span class=\"penalty\">trest " + penalty_text(e->current.penalty) +
                         "</span>";
        o += "<tr>" + placing_cell("Poř.", e->current.overall, "num place") +
             cell("Č.", escaped(e->bib), "num number") + cell("Jméno", escaped(e->name), "name") +
             (any_club(race) ? cell("Oddíl", escaped(e->club), "sub first club") : std::string()) +
             cell("Kategorie", escaped(e->category),
                  any_club(race) ? "sub category" : "sub first category") +
             cell("Čas jízdy", time_cell, "total") +
             cell("Ztráta", behind_text(time, best), "sub behind") +
             cell("Start", short_time(e->start_time), "num sub labelled") +
             cell("Cíl", short_time(e->current_finish), "num sub labelled") +
             placing_cell("PK", e->current.category, "num sub labelled") +
             cell("Stav v kole", state, cls) + "</tr>\n";
    }
    o += "</tbody></table>\n";
    return o;
}

// Twelve colours a reader tells apart, one per line of a chart.
const char* const palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf",
                               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#393b79", "#637939"};
// Also the limit of riders in one chart: charts() splits by it, so no colour repeats within a
// drawing.
constexpr int chart_lines = sizeof palette / sizeof palette[0];

// A rider's time in lap k (1 first) for the charts: stopped laps, then the
// provisional one; none where the lap is not ok, as the tables have no time
// behind there.
int32_t chart_time(const ExportRace& race, const Entrant& e, int k) {
    // Stopped laps are read at k - 1. The lap after them is the running one and is read from
    // current, so k must lie between 1 and laps_completed, or one more while a lap is measured.
    const RideResult& lap =
        k <= race.laps_completed ? e.laps[static_cast<size_t>(k - 1)] : e.current;
    // Without a recorded finish the current result holds no time to draw, whatever its status
    // says.
    if (k > race.laps_completed && !e.has_current) return no_time;
    return lap.status == EntrantStatus::ok ? lap.time : no_time;
}

std::string format_number(double value) {
    char text[32];
    // One decimal is fine enough for a drawing 1000 units wide and keeps the page short. SVG and
    // CSS need a point as the decimal sign, so the C locale's numeric part must use one.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A time behind on the axis: "+0:20", with its tenths only when the grid
// has them.
std::string axis_text(int64_t behind, bool tenths) {
    // The zero line has no plus sign; it is the best time itself.
    if (behind == 0) return tenths ? "0:00.0" : "0:00";
    // The value is capped before it is narrowed, so a grid line past the range of int32_t cannot
    // wrap to a negative time.
    std::string text = "+" + short_time(static_cast<int32_t>(std::min<int64_t>(behind, INT32_MAX)));
    // Cuts the point and the tenth from the end: 200 tenths give +0:20.0 and then +0:20. This
    // loses nothing as long as the grid step is a whole number of seconds.
    return tenths ? text : text.substr(0, text.size() - 2);
}

// A chart is drawn in a square of 1000 x 1000 that the style sheet
// stretches to the width of the screen: its lines keep their width and
// their dots stay round, and the axes' texts are the page's own text
// beside it, as large as the tables' on any screen.
constexpr double chart_size = 1000;
// The margin leaves room for dots spread sideways around the first and last lap; between these two
// laps 920 units remain.
constexpr double chart_margin = 40;      // of the first and last lap from the edges
// Lies inside the band from 880 to 1000, below the lowest grid line.
constexpr double off_scale_y = 965;      // the band of the times off the scale
// Both chart_points and chart() place things by this bottom. If they differed, the dots would no
// longer match the grid lines.
constexpr double scale_with_band = 880;  // the scale's bottom above that band

// Where lap k (1 first) of laps stands across the drawing.
double lap_x(int k, int laps) {
    // A single lap stands in the middle. It also has to be handled first, since the formula below
    // would divide by zero.
    if (laps == 1) return chart_size / 2;
    // With five laps the gap is 920 / 4 = 230, so lap 1 stands at 40, lap 3 at 500 and lap 5 at
    // 960.
    return chart_margin + (chart_size - 2 * chart_margin) * (k - 1) / (laps - 1);
}

// One rider's time in one lap. Times are in tenths of a second; x and y are in the units of the
// drawing, where y grows downwards, so the fastest time is at the top.
struct ChartPoint {
    // An index into the riders of this one chart, not into race.entrants.
    size_t rider = 0;  // in the chart's riders
    int lap = 0;
    int32_t time = no_time;
    // Held in 64 bits so that the subtraction and the rounding of the scale cannot overflow.
    int64_t behind = 0;
    bool off_scale = false;
    double x = 0, y = 0;
};

// The points of a chart: each rider's time behind the best of his group
// (best) in each lap. A time far behind the rest (a puncture, a lap of an
// hour) goes to a band below the scale rather than squeeze the others to a
// line; points closer than a dot are spread sideways within their lap, so
// that riders on equal times stay apart.
std::vector<ChartPoint> chart_points(const ExportRace& race,
                                     const std::vector<const Entrant*>& riders,
                                     const std::vector<int32_t>& best, int laps, int64_t& low,
                                     int64_t& high, int64_t& step) {
    // The points are stored rider by rider with laps rising, and chart() needs that order to join
    // them into lines. At least one rider must have a time, because the quartiles below read from
    // a list that may not be empty; charts() sees to that by leaving out riders without one.
    std::vector<ChartPoint> points;
    for (size_t r = 0; r < riders.size(); ++r) {
        for (int k = 1; k <= laps; ++k) {
            int32_t t = chart_time(race, *riders[r], k);
            // This also guards the line that computes behind: in a lap where nobody has a time
            // there is no best, and no point gets that far.
            if (t == no_time) continue;
            ChartPoint p;
            p.rider = r;
            p.lap = k;
            p.time = t;
            p.behind = static_cast<int64_t>(t) - best[static_cast<size_t>(k - 1)];
            points.push_back(p);
        }
    }
    std::vector<int64_t> values;
    for (const ChartPoint& p : points) values.push_back(p.behind);
    std::sort(values.begin(), values.end());
    // Off the scale: further behind than three spreads of the middle half
    // past its end, and a minute at least.
    const int64_t q1 = values[(values.size() - 1) / 4];
    const int64_t q3 = values[(values.size() - 1) * 3 / 4];
    const int64_t fence = q3 + std::max<int64_t>(3 * (q3 - q1), 600);
    bool band = false;
    // The scale covers the points that stay on it. There is at least one, since q3 is itself a
    // value and cannot lie beyond the fence, so both limits are replaced by real times.
    low = INT64_MAX;
    high = INT64_MIN;
    for (ChartPoint& p : points) {
        p.off_scale = p.behind > fence;
        band = band || p.off_scale;
        if (p.off_scale) continue;
        low = std::min(low, p.behind);
        high = std::max(high, p.behind);
    }
    // Grid lines at round times, at most six, from the data's own range.
    static const int64_t steps[] = {1,     2,     5,     10,     20,     50,    100,
                                    200,   300,   600,   1200,   3000,   6000,  12000,
                                    18000, 36000, 72000, 180000, 360000, 864000};
    // Kept when none of the finer steps is coarse enough.
    step = 1728000;
    for (int64_t candidate : steps) {
        // Counts the whole steps between the two ends. A difference of at most 4 can grow by one
        // when high is rounded up, which makes five gaps and six lines. For 0 to 90 a step of 10
        // gives 9, and 20 gives 4 and is taken.
        if (high / candidate - low / candidate < 5) {
            step = candidate;
            break;
        }
    }
    // Division drops the remainder, so low goes down to a grid line and high goes up to one: with
    // step 20, 90 becomes 109 / 20 * 20 = 100. This rounding relies on values of zero or more,
    // which times behind the group's best are.
    low = low / step * step;
    high = (high + step - 1) / step * step;
    // Equal times on a grid line leave the scale without height. One more step prevents a division
    // by zero below: if everybody is at 0, the scale runs from 0 to 1.
    if (high == low) high += step;
    const double bottom = band ? scale_with_band : chart_size;
    // The distance between neighbouring laps limits the sideways spread; a single lap has the
    // whole width.
    const double lap_gap = laps == 1 ? chart_size : (chart_size - 2 * chart_margin) / (laps - 1);
    for (ChartPoint& p : points) {
        p.x = lap_x(p.lap, laps);
        // With the scale 0 to 100 and the band in use, a time 50 behind stands at 880 * 50 / 100 =
        // 440. Times beyond the fence share one height whatever their size, and the note under the
        // chart gives their values.
        p.y = p.off_scale
                  ? off_scale_y
                  : bottom * static_cast<double>(p.behind - low) / static_cast<double>(high - low);
    }
    // Spread each lap's runs of points that touch, in the order of their
    // height, centred on the lap; equal times also a line's width apart
    // upright, so that their lines run side by side rather than as one.
    std::vector<ChartPoint*> order;
    // Sorting pointers leaves the points in their order by rider. They stay valid because nothing
    // is added to the vector from here on.
    for (ChartPoint& p : points) order.push_back(&p);
    // Stable, so riders on equal times are spread in the order of the results, the order in which
    // their points were made.
    std::stable_sort(order.begin(), order.end(), [](const ChartPoint* a, const ChartPoint* b) {
        return a->lap != b->lap ? a->lap < b->lap : a->y < b->y;
    });
    // In units of the drawing. Each point is compared with the one just before it, so a run may as
    // a whole be much taller than this.
    constexpr double touching = 30;
    // Each pass takes one run, from up to but not including to. The heights of later runs are
    // still unchanged when they are compared, since a run is moved only after its end is found.
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && order[to]->lap == order[from]->lap &&
               order[to]->y - order[to - 1]->y < touching)
            ++to;
        const auto count = static_cast<double>(to - from);
        // Three points stand 28 apart, at -28, 0 and 28 from the lap. Twelve points with laps 230
        // apart get 230 * 0.8 / 12, about 15.3, so a run takes less than four fifths of the gap
        // and does not reach into the next lap's.
        const double apart = std::min(28.0, lap_gap * 0.8 / count);
        for (size_t i = from; i < to; ++i)
            order[i]->x += (static_cast<double>(i - from) - (count - 1) / 2) * apart;
        // Compares the times and not the heights, because times in the band share a height without
        // being equal. Two equal times move 8 up and 8 down; a time on its own moves by 0.
        for (size_t same = from; same < to;) {
            size_t end = same + 1;
            while (end < to && order[end]->behind == order[same]->behind) ++end;
            const auto equal = static_cast<double>(end - same);
            for (size_t i = same; i < end; ++i)
                order[i]->y += (static_cast<double>(i - same) - (equal - 1) / 2) * 16;
            same = end;
        }
        from = to;
    }
    return points;
}

// One chart of at most twelve riders, each a line of his times behind.
std::string chart(const ExportRace& race, const std::vector<const Entrant*>& riders,
                  const std::vector<int32_t>& best, const std::string& caption,
                  const std::string& id) {
    // Counts the running lap as well. charts() must count in the same way, as best has one entry
    // per lap.
    const int laps = race.laps_completed + (race.measuring ? 1 : 0);
    int64_t low = 0, high = 0, step = 1;
    // low, high and step are filled in by this call, and the grid below is drawn from the same
    // three values the points were placed by.
    const std::vector<ChartPoint> points = chart_points(race, riders, best, laps, low, high, step);
    const bool band =
        std::any_of(points.begin(), points.end(), [](const ChartPoint& p) { return p.off_scale; });
    // Repeats the choice made in chart_points, so that grid lines and points share one scale.
    const double bottom = band ? scale_with_band : chart_size;
    // Steps of 1, 2 and 5 tenths need the tenths in the labels. The larger ones are whole seconds,
    // and since low is a multiple of the step, so is each label.
    const bool tenths = step % 10 != 0;
    // The labels are page text placed beside the drawing, so its 1000 units become 100 percent:
    // 965 gives 96.5%.
    auto percent = [](double at) { return format_number(at / 10) + "%"; };

    std::string grid;
    std::string labels;
    size_t widest = band ? 4 : 0;  // "mimo"
    // The last line falls exactly on high, at the bottom of the scale, because both ends are
    // multiples of the step.
    for (int64_t t = low; t <= high; t += step) {
        double y = bottom * static_cast<double>(t - low) / static_cast<double>(high - low);
        const std::string text = axis_text(t, tenths);
        // Counting bytes is counting characters here, as the axis texts are plain digits and
        // signs. The style sheet makes the column that many ch wide.
        widest = std::max(widest, text.size());
        labels += "<span style=\"top:" + percent(y) + "\">" + text + "</span>";
        grid += "<line class=\"grid\" x1=\"0\" y1=\"" + format_number(y) + "\" x2=\"1000\" y2=\"" +
                format_number(y) + "\"/>";
    }
    if (band)
        labels += "<span class=\"off\" style=\"top:" + percent(off_scale_y) + "\">mimo</span>";
    // The axis is as wide as its longest text, in the widths of a digit.
    std::string o =
        "<figure aria-labelledby=\"" + id + "\">\n<figcaption id=\"" + id + "\">" + caption +
        "</figcaption>\n<div class=\"chart\" style=\"--labels:" + std::to_string(widest) +
        "ch\" role=\"img\" aria-labelledby=\"" + id +
        "-popis\">\n<span class=\"visually-hidden\" id=\"" + id +
        "-popis\">Ztráta na nejlepší čas kola: " + caption +
        "</span>\n<div "
        "class=\"y-axis\">" +
        labels +
        "</div>\n<svg viewBox=\"0 0 1000 1000\" preserveAspectRatio=\"none\" "
        "aria-hidden=\"true\" xmlns=\"http://www.w3.org/2000/svg\">\n" +
        grid + "\n";
    std::string legend = "<ul class=\"legend\">\n";
    // Collects the points beyond the fence over the chart's riders, for the one note below the
    // drawing.
    std::string off_note;
    for (size_t r = 0; r < riders.size(); ++r) {
        const Entrant& e = *riders[r];
        const char* colour = palette[r % chart_lines];
        // Escaped once here and then used in the dots' titles, the legend and the note, none of
        // which may escape it again.
        const std::string who = escaped(e.bib) + " " + escaped(e.name);
        // The lines and dots inherit the stroke from the group, so the colour is set in one place
        // for each rider.
        o += "<g class=\"rider\" data-number=\"" + escaped(e.bib) + "\" stroke=\"" + colour + "\">";
        std::string line;
        int last_lap = 0;
        auto end_line = [&] {
            // Points are joined by spaces, so a text without one holds a single point or nothing.
            // A single point has no line to draw and is left to its dot.
            if (line.find(' ') != std::string::npos) o += "<polyline points=\"" + line + "\"/>";
            line.clear();
        };
        std::string dots;
        for (const ChartPoint& p : points) {
            // The remaining points are this rider's laps in rising order, which the test for a gap
            // depends on.
            if (p.rider != r) continue;
            // A lap without a time breaks the line.
            if (p.lap != last_lap + 1) end_line();
            last_lap = p.lap;
            const std::string at = format_number(p.x) + "," + format_number(p.y);
            line += (line.empty() ? "" : " ") + at;
            std::string what = who + ", " + lap_name(p.lap) + ": " + short_time(p.time);
            // The rider with the best time of the lap gets no time behind in brackets.
            if (p.behind > 0) what += " (+" + short_time(static_cast<int32_t>(p.behind)) + ")";
            // The path has no length (h0), so what shows is its line cap: round on the scale and
            // square in the band. The stroke does not scale with the drawing, and neither does the
            // dot.
            dots += std::string("<path class=\"point") + (p.off_scale ? " off" : "") + "\" d=\"M" +
                    format_number(p.x) + " " + format_number(p.y) + "h0\"><title>" + what +
                    "</title></path>";
            if (p.off_scale) off_note += (off_note.empty() ? "" : "; ") + what;
        }
        end_line();
        // SVG paints in document order, so the dots come after the rider's lines to lie on top of
        // them.
        o += dots + "</g>\n";
        legend += "<li><span class=\"swatch\" style=\"background:" + std::string(colour) +
                  "\"></span>" + who + "</li>\n";
    }
    o += "</svg>\n<div class=\"x-axis\">";
    for (int k = 1; k <= laps; ++k) {
        // The first and the last name end at the drawing's edges.
        std::string at = " style=\"left:" + percent(lap_x(k, laps)) + "\"";
        if (laps > 1 && k == 1) at = " class=\"first\"";
        if (laps > 1 && k == laps) at = " class=\"last\"";
        o += "<span" + at + ">" + lap_name(k) +
             (race.measuring && k == laps ? "<small>(průběžně)</small>" : "") + "</span>";
    }
    o += "</div>\n</div>\n";
    if (!off_note.empty()) o += "<p class=\"off-scale\">Mimo stupnici: " + off_note + ".</p>\n";
    o += legend + "</ul>\n</figure>\n";
    return o;
}

// Returns HTML that is already escaped, so callers put it into headings, links and captions as it
// is.
std::string category_title(const std::string& name) {
    return name.empty() ? "Bez kategorie" : escaped(name);
}

// The charts: one per category (the whole field when there is only one),
// split into charts of at most twelve riders in the order of the results.
// Each time is behind the best of the category in that lap, so that the
// charts of one category share their reference.
std::string charts(const ExportRace& race) {
    const int laps = race.laps_completed + (race.measuring ? 1 : 0);
    std::string o;
    // The same rule as in html_text: with one category or none, the whole field forms a single
    // group.
    const bool by_category = race.categories.size() > 1;
    const int groups = by_category ? static_cast<int>(race.categories.size()) : 1;
    for (int c = 0; c < groups; ++c) {
        std::vector<const Entrant*> riders;
        for (const Entrant* e : ranked(race, by_category ? c : -1)) {
            bool has = false;
            // A rider without a time in any lap would take a colour and a place in the legend with
            // nothing drawn. Leaving him out also means that each chart has at least one point, as
            // chart_points requires.
            for (int k = 1; k <= laps; ++k) has = has || chart_time(race, *e, k) != no_time;
            if (has) riders.push_back(e);
        }
        if (riders.empty()) continue;
        // Taken over the whole group before it is split, so a chart of the slower riders may start
        // well below zero behind.
        std::vector<int32_t> best;
        for (int k = 1; k <= laps; ++k)
            best.push_back(
                best_time(riders, [&](const Entrant& e) { return chart_time(race, e, k); }));
        const int count = static_cast<int>(riders.size());
        // Both divisions round up, which fills the charts evenly: 13 riders give 2 parts of 7 and
        // 6, not 12 and 1, and 25 give 3 parts of 9, 9 and 7. No part exceeds twelve riders and
        // none is empty.
        const int parts = (count + chart_lines - 1) / chart_lines;
        const int per_part = (count + parts - 1) / parts;
        for (int part = 0; part < parts; ++part) {
            const int from = part * per_part;
            const int to = std::min(count, from + per_part);
            std::vector<const Entrant*> some(riders.begin() + from, riders.begin() + to);
            std::string caption = by_category
                                      ? category_title(race.categories[static_cast<size_t>(c)])
                                      : std::string("Všichni");
            // The range counts the riders drawn, from 1: the second part of 13 riders is labelled
            // 8 to 13.
            if (parts > 1)
                caption +=
                    ", " + std::to_string(from + 1) + ".–" + std::to_string(to) + ". v pořadí";
            o += chart(race, some, best, caption,
                       "graf-" + std::to_string(c + 1) + "-" + std::to_string(part + 1));
        }
    }
    // The section is written even without charts, because the navigation links to it
    // unconditionally. It has no checkbox, so the print rules keep it off paper.
    if (o.empty()) {
        return "<section id=\"graf\">\n<h2>Časy kol</h2>\n"
               "<p class=\"note\">Zatím nejsou žádné časy kol.</p>\n</section>\n";
    }
    // Paper gets the charts only when asked: the tables say it in fewer pages.
    return std::string("<section id=\"graf\">\n<h2>Časy kol</h2>\n<p class=\"note\">") +
           "Ztráta v každém kole na nejlepší čas kola" + (by_category ? " v kategorii" : "") +
           ", nejrychlejší nahoře.</p>\n<p class=\"print-choice\"><label><input "
           "type=\"checkbox\" id=\"tisk-grafu\"> Tisknout i grafy</label></p>\n<div "
           "class=\"figures\">\n" +
           o + "</div>\n</section>\n";
}

// Describes the state of the race in the header. A paragraph is left open by both branches and
// closed after the remark on the start method, so text added between them must not close it.
std::string race_summary(const ExportRace& race, bool live) {
    std::string o;
    if (race.laps_started == 0) {
        o += "<p class=\"meta\">Závod ještě nebyl odstartován.";
    } else {
        o += "<p class=\"meta\">" + started_text(race.created_at) + ".</p>\n<p class=\"meta\">";
        if (race.measuring) {
            // The time is kept in milliseconds and local_clock is given seconds.
            o += "Probíhá " + lap_name(race.laps_started) + ", odstartováno v " +
                 local_clock(race.lap_started_at_ms / 1000) +
                 ". Dokončená kola: " + std::to_string(race.laps_completed) + ".";
        } else {
            o += "Dokončená kola: " + std::to_string(race.laps_completed) + ".";
        }
    }
    if (race.gmethod) o += " Starty G-metodou.";
    o += "</p>\n";
    // A finished race is dated by when its archive was saved, a running one by when the page was
    // made. The remark on reloading belongs to the second case, as live is false for a final race.
    if (race.final) {
        o += "<p class=\"meta final\">Závod je ukončen, výsledky jsou konečné (archiv uložen " +
             czech_date_time(race.source.saved_at) + ").</p>\n";
    } else {
        o += "<p class=\"meta\">Stav k " + czech_date_time(race.exported_at_ms / 1000) + ".</p>\n";
        if (live)
            o += "<p class=\"live\">Živé výsledky, stránka se obnovuje každých 10 sekund.</p>\n";
    }
    return o;
}

// The conditions here repeat those in html_text that decide which sections are written, and the
// anchors repeat their ids. A change to one needs the same change to the other, or a link leads
// nowhere.
std::string links(const ExportRace& race, bool categories) {
    std::string o = "<nav aria-label=\"Části výsledků\">\n<ul>\n";
    if (race.measuring) o += "<li><a href=\"#probihajici-kolo\">Probíhající kolo</a></li>\n";
    if (race.laps_completed == 0) {
        o += "<li><a href=\"#startovni-listina\">Startovní listina</a></li>\n";
    } else {
        o += "<li><a href=\"#celkove-poradi\">Celkové pořadí</a></li>\n";
        if (categories) {
            // Anchors count from 1 and not by name, so a category with spaces, accents or no name
            // still has a usable id.
            for (size_t c = 0; c < race.categories.size(); ++c) {
                o += "<li><a href=\"#kategorie-" + std::to_string(c + 1) + "\">" +
                     category_title(race.categories[c]) + "</a></li>\n";
            }
        }
    }
    o += "<li><a href=\"#graf\">Časy kol</a></li>\n</ul>\n</nav>\n";
    return o;
}

// What the reader should know of where the results come from: a journal
// torn at its end, a watch that has ended.
std::string source_notes(const ExportRace& race) {
    // The two notes are independent of each other, and without either the header gets nothing.
    std::string o;
    if (race.source.journal_torn)
        o += "<p class=\"note\">Pozor: záznam kláves je na konci poškozený, stisky za "
             "poškozením ve výsledcích chybí.</p>\n";
    if (race.source.watch_ended)
        o += "<p class=\"meta\">Sledování ukončeno v " + local_clock(race.exported_at_ms / 1000) +
             ", stránka se už neobnovuje.</p>\n";
    return o;
}

}  // namespace

std::string html_text(const ExportRace& race, bool watching) {
    // A finished race no longer changes: no reload and no live text.
    const bool live = watching && !race.final && !race.source.watch_ended;
    // Kept as plain text, because it goes to two places with different rules: escaped() for the
    // title and heading, css_string for the printed page's margin.
    const std::string title = race.name.empty() ? "Závod" : race.name;
    // Two stopped laps give 8 + 6 = 14 columns, past the limit of 12 in page_rule, so the page is
    // printed landscape. One lap or none leaves 8, a portrait page.
    const int columns = 8 + (race.laps_completed >= 2 ? race.laps_completed * 3 : 0);
    // Before the first start there is no race date to show, so the day of the export stands in for
    // it.
    const std::string date = race.laps_started > 0 ? czech_date(race.created_at)
                                                   : czech_date(race.exported_at_ms / 1000);
    // One category is the overall table again: no tables of its own.
    const bool categories = race.categories.size() > 1;
    std::string o =
        "<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // The same 10 seconds are named in the text of race_summary and must be changed there too.
    // After a final page without this tag an open browser stops reloading by itself.
    if (live) o += "<meta http-equiv=\"refresh\" content=\"10\">\n";
    o += "<meta name=\"generator\" content=\"lapo-export\">\n";
    // The visually-hidden class added here is used by the table captions and the chart
    // descriptions: it takes them off the screen but leaves them for screen readers, which
    // display: none would not.
    o +=
        "<title>" + escaped(title) + " – výsledky</title>\n<style>\n" +
        page_rule(columns, title, date) + style_sheet +
        ".visually-hidden { position: absolute; width: 1px; height: 1px; overflow: hidden; "
        "clip-path: inset(50%); white-space: nowrap; }\n</style>\n</head>\n<body>\n<header>\n<h1>" +
        escaped(title) + "</h1>\n" + race_summary(race, live) + source_notes(race) + "</header>\n" +
        links(race, categories) + "<main>\n";
    // Stands apart from the choice below, so during a later lap the page has both the running lap
    // and the results so far.
    if (race.measuring) {
        o += "<section id=\"probihajici-kolo\">\n<h2>" + lap_name(race.laps_started) +
             " – průběžné časy</h2>\n<p class=\"note\">Uběhlo " + short_time(race.lap_elapsed) +
             ", v cíli " + std::to_string(race.finishes_recorded) + " " +
             finishes_words(race.finishes_recorded);
        // These finishes are part of the count before them and not an addition to it.
        if (race.finishes_without_number > 0) {
            o += ", z toho " + std::to_string(race.finishes_without_number) + " bez čísla";
        }
        o += ". Časy a pořadí platí až po ukončení kola.</p>\n" + current_lap_table(race) +
             "</section>\n";
    }
    // Decided by stopped laps, so the start list also stays on the page during the first lap,
    // below its provisional times.
    if (race.laps_completed == 0) {
        o += "<section id=\"startovni-listina\">\n<h2>Startovní listina</h2>\n" +
             start_list_table(race) + "</section>\n";
    } else {
        // The heading serves as the table's hidden caption too. While a lap is running it names
        // the last stopped lap, since the running one is not in the totals.
        std::string heading = race.laps_completed == 1 ? "Pořadí" : "Celkové pořadí";
        if (race.measuring) heading += " po " + std::to_string(race.laps_completed) + ". kole";
        o += "<section id=\"celkove-poradi\">\n<h2>" + heading + "</h2>\n" +
             results_table(race, -1, heading) + "</section>\n";
        if (categories) {
            for (size_t c = 0; c < race.categories.size(); ++c) {
                std::string name = "Kategorie " + category_title(race.categories[c]);
                // The index picks the rows in results_table, while the id counts from 1 to match
                // links().
                o += "<section class=\"category\" id=\"kategorie-" + std::to_string(c + 1) +
                     "\">\n<h2>" + name + "</h2>\n" +
                     results_table(race, static_cast<int>(c), name) + "</section>\n";
            }
        }
        o += "<p class=\"note\">PK: pořadí v kategorii, PC: celkové pořadí, ztráta: za nejlepším "
             "časem tabulky. Znak = označuje shodné umístění se stejným časem.";
        if (race.jury_present)
            o += " Časy jsou i s tresty jury; kdo nedojel, nestartoval nebo byl diskvalifikován, "
                 "pořadí nemá.";
        o += "</p>\n";
        // The line is plain text when it gets here and is escaped as a whole.
        if (!race.undecided.empty())
            o += "<p class=\"note undecided\">" + escaped(undecided_line(race)) + "</p>\n";
    }
    // Called in each state of the race; with no times yet it returns a section that says so.
    o += charts(race);
    o += "</main>\n<footer>" + std::string(program_title) +
         ", výsledky z lapo-export</footer>\n</body>\n</html>\n";
    return o;
}
