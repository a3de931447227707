// HTML page of the results.
#include "html_output.hpp"

#include <algorithm>
#include <cstdio>

#include "core/wrap.hpp"
#include "export_text.hpp"

namespace {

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
                out += "\xEF\xBF\xBD";
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

const char* const style_sheet = R"(
:root { color-scheme: light; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; color: #111; background: #fff;
  margin: 0 auto; max-width: 80em; padding: 0 1em 1em; line-height: 1.35; }
header { border-bottom: 3px solid #1c4f82; margin-bottom: 1em; }
h1 { font-size: 1.7em; margin: .5em 0 .2em; overflow-wrap: anywhere; }
h2 { font-size: 1.25em; margin: 1.2em 0 .4em; color: #1c4f82; }
p { margin: .25em 0; }
.meta { color: #333; }
.live { color: #8a4b00; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; font-size: .9em; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding: .3em 0; }
th, td { padding: .25em .45em; border-bottom: 1px solid #d5dbe1; text-align: left; white-space: nowrap; }
th { background: #e8eef4; font-weight: bold; vertical-align: bottom; }
th.lap { text-align: center; border-left: 1px solid #c3ccd5; }
td.first { border-left: 1px solid #d5dbe1; }
.num { text-align: right; }
tbody tr:nth-child(even) { background: #f5f7f9; }
.tie { font-weight: bold; }
.state-on_course { color: #8a4b00; }
.state-missed_lap, .state-not_started { color: #666; }
.note { font-size: .85em; color: #444; }
figure { margin: 0; }
svg.chart { width: 100%; height: auto; max-width: 60em; display: block; }
svg.chart text { font-size: 12px; fill: #333; }
.axis { stroke: #888; stroke-width: 1; }
.grid { stroke: #e2e6ea; stroke-width: 1; }
ul.legend { list-style: none; padding: 0; margin: .5em 0; display: flex; flex-wrap: wrap; gap: .2em 1em;
  font-size: .85em; }
ul.legend li { white-space: nowrap; }
.swatch { display: inline-block; width: .9em; height: .9em; margin-right: .3em; vertical-align: -.1em;
  border-radius: 2px; }
footer { margin-top: 2em; font-size: .8em; color: #666; }
@media (max-width: 40em) {
  body { padding: 0 .5em 1em; }
  h1 { font-size: 1.35em; }
  .scroll { overflow-x: visible; }
  table, tbody, tr, td, caption { display: block; width: 100%; }
  thead { display: none; }
  tbody tr { border: 1px solid #c3ccd5; border-radius: 4px; margin: 0 0 .6em; padding: .3em .5em; }
  td { display: flex; justify-content: space-between; gap: 1em; border: none; padding: .1em 0;
    white-space: normal; text-align: right; overflow-wrap: anywhere; }
  td.first { border-left: none; }
  td::before { content: attr(data-label); font-weight: bold; text-align: left; color: #1c4f82; }
  td.empty { display: none; }
  /* A phone shows each lap's time; its placings stay for wider screens and print. */
  td.lap-place { display: none; }
}
@media print {
  body { max-width: none; padding: 0; font-size: 8.5pt; }
  header { border-bottom-width: 1.5pt; }
  .scroll { overflow: visible; }
  .live { display: none; }
  th { background: none; border-bottom: 1pt solid #000; }
  tbody tr:nth-child(even) { background: none; }
  tr { break-inside: avoid; }
  h2 { break-after: avoid; }
  section, figure { break-inside: avoid; }
  svg.chart { max-width: 100%; }
}
)";

std::string page_size_rule(int columns) {
    // Five laps with their placings do not fit across a portrait page.
    return columns > 12 ? "@page { size: A4 landscape; margin: 10mm; }\n"
                        : "@page { size: A4 portrait; margin: 12mm; }\n";
}

std::string cell(const std::string& label, const std::string& value, const char* cls = "") {
    std::string classes = cls;
    if (value.empty()) classes += classes.empty() ? "empty" : " empty";
    std::string out = "<td";
    if (!classes.empty()) out += " class=\"" + classes + "\"";
    out += " data-label=\"" + escaped(label) + "\">" + value + "</td>";
    return out;
}

std::string placing_cell(const std::string& label, const Placing& placing,
                         const char* cls = "num") {
    std::string text = placing_text(placing);
    if (placing.tied) {
        text = "<span class=\"tie\" title=\"shodny cas, shodne umisteni\">" + text + "</span>";
    }
    return cell(label, text, cls);
}

std::string status_cell(EntrantStatus status) {
    std::string cls = std::string("state-") + status_code(status);
    return cell("Stav", status_text(status), cls.c_str());
}

// Ranked by the total's placing, overall or in the category (lowest first),
// then the rest by start number.
std::vector<const Entrant*> ranked(const ExportRace& race, int category) {
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) {
        if (category < 0 || e.category_index == category) rows.push_back(&e);
    }
    auto rank = [category](const Entrant* e) {
        return (category < 0 ? e->total.overall : e->total.category).place;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Entrant* a, const Entrant* b) {
        int pa = rank(a);
        int pb = rank(b);
        if ((pa > 0) != (pb > 0)) return pa > 0;
        return pa > 0 && pa < pb;
    });
    return rows;
}

std::string results_table(const ExportRace& race, int category) {
    const int laps = race.laps_completed;
    const bool per_lap = laps >= 2;
    const bool overall = category < 0;
    std::string o =
        "<div class=\"scroll\"><table>\n<thead><tr><th class=\"num\">Por.</th>"
        "<th class=\"num\">C.</th><th>Jmeno</th>";
    if (overall) o += "<th>Kategorie</th>";
    if (per_lap) {
        for (int k = 1; k <= laps; ++k) {
            o += "<th class=\"lap num\">Kolo " + std::to_string(k) +
                 "</th><th class=\"num\">PK</th><th class=\"num\">PC</th>";
        }
    }
    o += std::string("<th class=\"lap num\">") + (per_lap ? "Celkem" : "Cas jizdy") +
         "</th><th class=\"num\">PK</th><th class=\"num\">PC</th><th>Stav</th></tr></thead>\n"
         "<tbody>\n";
    auto rows = ranked(race, category);
    for (const Entrant* e : rows) {
        const Placing& rank = overall ? e->total.overall : e->total.category;
        o += "<tr>" + placing_cell("Por.", rank) + cell("C.", std::to_string(e->number), "num") +
             cell("Jmeno", escaped(e->name));
        if (overall) o += cell("Kategorie", escaped(e->category));
        if (per_lap) {
            for (int k = 0; k < laps; ++k) {
                const RideResult& lap = e->laps[static_cast<size_t>(k)];
                o += cell("Kolo " + std::to_string(k + 1), time_text(lap.time), "num first");
                o += placing_cell("PK " + std::to_string(k + 1), lap.category, "num lap-place");
                o += placing_cell("PC " + std::to_string(k + 1), lap.overall, "num lap-place");
            }
        }
        o += cell(per_lap ? "Celkem" : "Cas jizdy", time_text(e->total.time), "num first");
        o += placing_cell("PK", e->total.category) + placing_cell("PC", e->total.overall);
        o += status_cell(e->status) + "</tr>\n";
    }
    o += "</tbody></table></div>\n";
    return o;
}

std::string start_list_table(const ExportRace& race) {
    std::string o =
        "<div class=\"scroll\"><table>\n<thead><tr><th class=\"num\">C.</th>"
        "<th>Jmeno</th><th>Kategorie</th><th class=\"num\">Start</th><th>Stav</th>"
        "</tr></thead>\n<tbody>\n";
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) rows.push_back(&e);
    std::stable_sort(rows.begin(), rows.end(), [](const Entrant* a, const Entrant* b) {
        return a->start_time < b->start_time;
    });
    for (const Entrant* e : rows) {
        o += "<tr>" + cell("C.", std::to_string(e->number), "num") +
             cell("Jmeno", escaped(e->name)) + cell("Kategorie", escaped(e->category)) +
             cell("Start", time_text(e->start_time), "num") + status_cell(e->status) + "</tr>\n";
    }
    o += "</tbody></table></div>\n";
    return o;
}

const char* lap_state(const ExportRace& race, const Entrant& e) {
    if (e.has_current) return "v cili";
    if (e.start_time != no_time && wrap_sub(race.lap_elapsed, e.start_time) >= 0) return "na trati";
    return "ceka na start";
}

std::string current_lap_table(const ExportRace& race) {
    std::string o =
        "<div class=\"scroll\"><table>\n<thead><tr><th class=\"num\">Por.</th>"
        "<th class=\"num\">C.</th><th>Jmeno</th><th>Kategorie</th>"
        "<th class=\"num\">Start</th><th class=\"num\">Cil</th>"
        "<th class=\"lap num\">Cas jizdy</th><th class=\"num\">PK</th>"
        "<th class=\"num\">PC</th><th>Stav v kole</th></tr></thead>\n<tbody>\n";
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) rows.push_back(&e);
    // Finished first by their provisional placing, then the riders on the
    // course and those still to start, by start time.
    std::stable_sort(rows.begin(), rows.end(), [](const Entrant* a, const Entrant* b) {
        if (a->has_current != b->has_current) return a->has_current;
        if (a->has_current) return a->current.overall.place < b->current.overall.place;
        return a->start_time < b->start_time;
    });
    for (const Entrant* e : rows) {
        std::string state = lap_state(race, *e);
        const char* cls = e->has_current        ? ""
                          : state == "na trati" ? "state-on_course"
                                                : "state-not_started";
        o += "<tr>" + placing_cell("Por.", e->current.overall) +
             cell("C.", std::to_string(e->number), "num") + cell("Jmeno", escaped(e->name)) +
             cell("Kategorie", escaped(e->category)) +
             cell("Start", time_text(e->start_time), "num") +
             cell("Cil", time_text(e->current_finish), "num") +
             cell("Cas jizdy", time_text(e->current.time), "num first") +
             placing_cell("PK", e->current.category) + placing_cell("PC", e->current.overall) +
             cell("Stav v kole", state, cls) + "</tr>\n";
    }
    o += "</tbody></table></div>\n";
    return o;
}

const char* const palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf",
                               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#393b79", "#637939"};
constexpr int palette_size = sizeof palette / sizeof palette[0];

// A rider's time in lap k (1 first): stopped laps, then the provisional one.
int32_t chart_time(const ExportRace& race, const Entrant& e, int k) {
    if (k <= race.laps_completed) return e.laps[static_cast<size_t>(k - 1)].time;
    return e.has_current ? e.current.time : no_time;
}

std::string format_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string chart(const ExportRace& race) {
    const int laps = race.laps_completed + (race.measuring ? 1 : 0);
    int32_t low = 0;
    int32_t high = 0;
    bool any = false;
    for (const Entrant& e : race.entrants) {
        for (int k = 1; k <= laps; ++k) {
            int32_t t = chart_time(race, e, k);
            if (t == no_time) continue;
            low = any ? std::min(low, t) : t;
            high = any ? std::max(high, t) : t;
            any = true;
        }
    }
    std::string o = "<section id=\"graf\">\n<h2>Casy kol</h2>\n";
    if (!any) return o + "<p class=\"note\">Zatim nejsou zadne casy kol.</p>\n</section>\n";
    // Grid lines at round times (ride times are never negative here): the
    // smallest step that needs at most six lines, and never a flat scale.
    static const int64_t steps[] = {10,   20,   50,    100,   200,   300,   600,    1200,
                                    3000, 6000, 12000, 18000, 36000, 72000, 180000, 360000};
    int64_t step = 864000;
    for (int64_t candidate : steps) {
        if ((static_cast<int64_t>(high) - low) / candidate < 6) {
            step = candidate;
            break;
        }
    }
    const int64_t grid_low = low > 0 ? (low - 1) / step * step : 0;
    const int64_t grid_high = (high / step + 1) * step;
    const int64_t lines = (grid_high - grid_low) / step;
    const double width = 800, height = 360, left = 80, right = 70, top = 20, bottom = 40;
    const double plot_w = width - left - right, plot_h = height - top - bottom;
    auto x_of = [&](int k) {
        return laps == 1 ? left + plot_w / 2 : left + plot_w * (k - 1) / (laps - 1);
    };
    auto y_of = [&](int64_t t) {
        return top + plot_h * (1.0 - static_cast<double>(t - grid_low) /
                                         static_cast<double>(grid_high - grid_low));
    };
    o += "<figure>\n<svg class=\"chart\" viewBox=\"0 0 800 360\" role=\"img\" "
         "aria-labelledby=\"graf-popis\" xmlns=\"http://www.w3.org/2000/svg\">\n"
         "<title id=\"graf-popis\">Casy jizdy jednotlivych ucastniku v kolech</title>\n";
    for (int64_t line = 0; line <= lines; ++line) {
        auto t = static_cast<int32_t>(grid_low + step * line);
        std::string y = format_number(y_of(t));
        o += "<line class=\"grid\" x1=\"" + format_number(left) + "\" y1=\"" + y + "\" x2=\"" +
             format_number(width - right) + "\" y2=\"" + y + "\"/>";
        o += "<text x=\"" + format_number(left - 6) + "\" y=\"" + y +
             "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + time_text(t) + "</text>\n";
    }
    o += "<line class=\"axis\" x1=\"" + format_number(left) + "\" y1=\"" +
         format_number(top + plot_h) + "\" x2=\"" + format_number(width - right) + "\" y2=\"" +
         format_number(top + plot_h) + "\"/>\n";
    for (int k = 1; k <= laps; ++k) {
        bool provisional = race.measuring && k == laps;
        o += "<text x=\"" + format_number(x_of(k)) + "\" y=\"" + format_number(height - 12) +
             "\" text-anchor=\"middle\">Kolo " + std::to_string(k) +
             (provisional ? " (prubezne)" : "") + "</text>\n";
    }
    std::string legend = "<ul class=\"legend\">\n";
    int series = 0;
    for (const Entrant& e : race.entrants) {
        bool has = false;
        for (int k = 1; k <= laps; ++k) has = has || chart_time(race, e, k) != no_time;
        if (!has) continue;
        const char* colour = palette[series++ % palette_size];
        std::string who = std::to_string(e.number) + " " + escaped(e.name);
        o += "<g class=\"rider\" data-number=\"" + std::to_string(e.number) + "\" stroke=\"" +
             colour + "\" fill=\"" + colour + "\">";
        std::string points;
        for (int k = 1; k <= laps; ++k) {
            int32_t t = chart_time(race, e, k);
            if (t == no_time) {
                // A missed lap breaks the line.
                if (points.find(' ') != std::string::npos)
                    o += "<polyline fill=\"none\" stroke-width=\"1.5\" points=\"" + points + "\"/>";
                points.clear();
                continue;
            }
            if (!points.empty()) points += ' ';
            points += format_number(x_of(k)) + "," + format_number(y_of(t));
        }
        if (points.find(' ') != std::string::npos)
            o += "<polyline fill=\"none\" stroke-width=\"1.5\" points=\"" + points + "\"/>";
        for (int k = 1; k <= laps; ++k) {
            int32_t t = chart_time(race, e, k);
            if (t == no_time) continue;
            o += "<circle cx=\"" + format_number(x_of(k)) + "\" cy=\"" + format_number(y_of(t)) +
                 "\" r=\"3.5\"><title>" + who + ", kolo " + std::to_string(k) + ": " +
                 time_text(t) + "</title></circle>";
        }
        o += "</g>\n";
        legend += "<li><span class=\"swatch\" style=\"background:" + std::string(colour) +
                  "\"></span>" + who + "</li>\n";
    }
    o += "</svg>\n";
    o += legend + "</ul>\n</figure>\n</section>\n";
    return o;
}

std::string race_summary(const ExportRace& race) {
    std::string o = "<p class=\"meta\">Zahajen " + local_date_time(race.created_at);
    o += "</p>\n<p class=\"meta\">";
    if (race.laps_started == 0) {
        o += "Zavod jeste nebyl odstartovan.";
    } else if (race.measuring) {
        o += "Probiha kolo " + std::to_string(race.laps_started) + ", odstartovano v " +
             local_clock(race.lap_started_at_ms / 1000) +
             ". Dokoncenych kol: " + std::to_string(race.laps_completed) + ".";
    } else {
        o += "Dokoncenych kol: " + std::to_string(race.laps_completed) + ".";
        if (race.final) {
            o += " Zavod je ukoncen, konecne vysledky (archiv ulozen " +
                 local_date_time(race.source.saved_at) + ").";
        }
    }
    if (race.gmethod) o += " Starty G-metodou.";
    o += "</p>\n";
    return o;
}

}  // namespace

std::string html_text(const ExportRace& race, bool live) {
    const std::string title = race.name.empty() ? "Zavod" : race.name;
    int columns = 8 + (race.laps_completed >= 2 ? race.laps_completed * 3 : 0);
    std::string o =
        "<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    if (live) o += "<meta http-equiv=\"refresh\" content=\"10\">\n";
    o += "<meta name=\"generator\" content=\"lapo-export\">\n";
    o += "<title>" + escaped(title) + " - vysledky</title>\n<style>\n" + page_size_rule(columns) +
         style_sheet + "</style>\n</head>\n<body>\n<header>\n<h1>" + escaped(title) + "</h1>\n" +
         race_summary(race);
    o += "<p class=\"meta\">Stav k " + local_date_time(race.exported_at_ms / 1000) + ":" +
         local_clock(race.exported_at_ms / 1000).substr(6, 2) + "</p>\n";
    if (live) o += "<p class=\"live\">Zive vysledky, stranka se obnovuje kazdych 10 sekund.</p>\n";
    o += "</header>\n<main>\n";
    if (race.measuring) {
        o += "<section id=\"probihajici-kolo\">\n<h2>Kolo " + std::to_string(race.laps_started) +
             " - prubezne casy</h2>\n<p class=\"note\">Ubehlo " + time_text(race.lap_elapsed) +
             ", v cili " + std::to_string(race.finishes_recorded) + " dojezdu";
        if (race.finishes_without_number > 0) {
            o += ", z toho " + std::to_string(race.finishes_without_number) + " bez cisla";
        }
        o += ". Casy a poradi plati az po ukonceni kola.</p>\n" + current_lap_table(race) +
             "</section>\n";
    }
    if (race.laps_completed == 0) {
        o += "<section id=\"startovni-listina\">\n<h2>Startovni listina</h2>\n" +
             start_list_table(race) + "</section>\n";
    } else {
        std::string heading = race.laps_completed == 1 ? "Poradi" : "Celkove poradi";
        if (race.measuring) heading += " po kole " + std::to_string(race.laps_completed);
        o += "<section id=\"celkove-poradi\">\n<h2>" + heading + "</h2>\n" +
             results_table(race, -1) + "</section>\n";
        for (size_t c = 0; c < race.categories.size(); ++c) {
            const std::string& name = race.categories[c];
            o += "<section class=\"category\" id=\"kategorie-" + std::to_string(c + 1) +
                 "\">\n<h2>Kategorie " + (name.empty() ? "(bez kategorie)" : escaped(name)) +
                 "</h2>\n" + results_table(race, static_cast<int>(c)) + "</section>\n";
        }
        o += "<p class=\"note\">PK: poradi v kategorii, PC: celkove poradi. Znak = oznacuje "
             "shodne umisteni se stejnym casem.</p>\n";
    }
    o += chart(race);
    o += "</main>\n<footer>Lapo v1.06, vysledky z lapo-export</footer>\n</body>\n</html>\n";
    return o;
}
