// XLSX of the results, written by libxlsxwriter.
#include "export/xlsx_output.hpp"

#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "core/program_texts.hpp"
#include "export/result_texts.hpp"
#include "host/failure_text.hpp"
#include "export/shared_library.hpp"

namespace {

// 24 * 60 * 60 * 10. A spreadsheet keeps a time as a fraction of a day, so put_time divides tenths
// by this: one hour is 36000 / 864000, about 0.0417.
constexpr double tenths_per_day = 864000.0;
const char* const overall_sheet = "Celkové pořadí";
// A row of the laps' names over the row of the column heads, which the
// filter and the sorting take: the data begins below both.
constexpr lxw_row_t heads_row = 1;
// Rows count from 0 in libxlsxwriter: row 0 holds the laps' names, row 1 the heads, and the first
// entrant stands in row 2.
constexpr lxw_row_t first_data_row = 2;

// The functions of libxlsxwriter the workbook needs, looked up when the
// first workbook is written.
#define LAPO_XLSXWRITER_FUNCTIONS(F)                                                         \
    F(workbook_new_opt) F(workbook_set_properties) F(workbook_add_format)                    \
    F(workbook_add_worksheet) F(workbook_close) F(format_set_bold) F(format_set_bottom)      \
    F(format_set_num_format) F(format_set_align) F(worksheet_write_number)                   \
    F(worksheet_write_string) F(worksheet_set_column) F(worksheet_freeze_panes)              \
    F(worksheet_autofilter) F(worksheet_merge_range) F(lxw_strerror)

// The slots take their types from the declarations in xlsxwriter.h, while the addresses come from
// the library opened at run time. A further library function must be added to the list above
// before it can be called through this table.
struct XlsxWriter {
    LAPO_XLSXWRITER_FUNCTIONS(LAPO_LIBRARY_SLOT)
    template <typename Bind>
    void each(Bind&& bind) {
        LAPO_XLSXWRITER_FUNCTIONS(LAPO_LIBRARY_EACH)
    }
};

// Null until load_xlsxwriter succeeds. The helpers below call through it unchecked, so xlsx_bytes
// loads it before it does anything else.
const XlsxWriter* xlsxwriter = nullptr;

bool load_xlsxwriter(std::string& why) {
    // The table itself lives in library_functions, so after the first success another call only
    // fetches the same pointer.
    xlsxwriter = library_functions<XlsxWriter>(LAPO_XLSXWRITER_SONAME, why);
    return xlsxwriter != nullptr;
}

// One code point of UTF-8 at text[i], moving i past it; malformed bytes are
// taken one by one.
unsigned next_code_point(const std::string& text, size_t& i) {
    // Unsigned, so that the comparisons with 0xC0 and above work where char is signed.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned c = byte(i);
    // The lead byte tells how many bytes follow it. ASCII, and a continuation byte with no lead
    // before it, have none and are returned as they are.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more == 0) {
        ++i;
        return c;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 further bytes. "Ž"
    // is C5 BD: 0x05 shifted by 6, joined with 0x3D, gives 0x17D.
    unsigned value = c & (0x3Fu >> more);
    for (int k = 1; k <= more; ++k) {
        // A sequence cut off by the end of the text, or broken by a byte that is no continuation,
        // yields its lead byte alone. Moving i by just one lets the following bytes be read again
        // on their own.
        if (i + static_cast<size_t>(k) >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        value = value << 6 | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(more) + 1;
    return value;
}

// Small letters of the Latin alphabets for comparing sheet names as a
// spreadsheet does: "Zaci" and "ZACI", "Žáci" and "ŽÁCI" are one name.
unsigned folded(unsigned c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // In Latin-1 a capital and its small letter lie 32 apart, "Á" 0xC1 and "á" 0xE1; 0xD7 is the
    // multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // In Latin Extended-A the two forms are neighbours, mostly with the capital on the even code,
    // but on the odd one in these two runs. "Č" 0x10C goes to 0x10D, and "Ž" 0x17D to 0x17E; the
    // small letters stay as they are.
    bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x17F)
        return (c % 2 == 1) == odd_capitals ? c + 1 : c;
    return c;
}

// The key serves only to compare names; the sheets keep their own spelling. The loop has no step
// of its own because next_code_point moves i by at least one byte.
std::vector<unsigned> fold_key(const std::string& text) {
    std::vector<unsigned> key;
    for (size_t i = 0; i < text.size();) key.push_back(folded(next_code_point(text, i)));
    return key;
}

// A sheet name holds none of : \ / ? * [ ], does not begin or end with an
// apostrophe and is at most 31 characters long; a category of up to 13 stays
// whole but for those.
std::string sheet_name_of(const std::string& category) {
    // A sheet needs a name, and front() and back() below need a text that is not empty.
    if (category.empty()) return "(bez kategorie)";
    std::string name = without_controls(category);
    for (char& c : name) {
        // The forbidden characters are ASCII, and no byte of a longer UTF-8 character is below
        // 0x80, so replacing single bytes cannot damage a letter.
        if (std::string(":\\/?*[]").find(c) != std::string::npos) c = '_';
    }
    if (name.front() == '\'') name.front() = '_';
    if (name.back() == '\'') name.back() = '_';
    return name;
}

// The formats belong to the workbook they were added to, and workbook_close frees them with it;
// each workbook needs a new set.
struct Formats {
    lxw_format* header = nullptr;
    lxw_format* lap_name = nullptr;  // over a lap's columns
    lxw_format* duration = nullptr;
    lxw_format* tie = nullptr;
};

// One column of a sheet.
enum class Column {
    place,  // the sheet's ranking: overall, or in the category
    place_tie,
    number,
    name,
    category,
    start,
    total,
    behind,
    other_place,  // the total's other placing: in the category, or overall
    other_tie,
    lap_time,
    lap_category_place,
    lap_category_tie,
    lap_overall_place,
    lap_overall_tie,
    status,
    // The columns of the entries and the jury's decisions, after the older ones.
    club,
    decisions,
    undecided,
    lap_status,
    lap_penalty,
};

// The position in the vector from columns_of is the column's position in the sheet; fill_sheet
// relies on this for the heads, the widths and the cells.
struct ColumnLayout {
    Column kind;
    int lap;  // 1.. for the lap columns; those of a lap's time and placings
              // have its name over them
    std::string title;
    double width;
};

// The heads and the cells are both written from this one list, so they cannot drift apart. A new
// kind needs an entry here and a case in the switch of fill_sheet.
std::vector<ColumnLayout> columns_of(const ExportRace& race, bool overall) {
    std::vector<ColumnLayout> columns = {
        {Column::place, 0, "Pořadí", 7},
        {Column::place_tie, 0, "=", 3},
        {Column::number, 0, "Č.", 5},
        {Column::name, 0, "Jméno", 22},
    };
    // A category's own sheet leaves this column out, which moves the later ones one place to the
    // left.
    if (overall) columns.push_back({Column::category, 0, "Kategorie", 15});
    columns.push_back({Column::start, 0, "Start", 10});
    columns.push_back({Column::total, 0, "Celkem", 11});
    columns.push_back({Column::behind, 0, "Ztráta", 10});
    // The sheet's own ranking already stands in the first column, so this one shows the other: the
    // place in the category on the overall sheet, the overall place on a category's sheet.
    columns.push_back({Column::other_place, 0, overall ? "PK" : "PC", 5});
    columns.push_back({Column::other_tie, 0, "=", 3});
    // These five must stay together with the time first: fill_sheet merges the lap's name over the
    // time's column and the four after it.
    for (int lap = 1; lap <= race.laps_started; ++lap) {
        columns.push_back({Column::lap_time, lap, "Čas", 10});
        columns.push_back({Column::lap_category_place, lap, "PK", 5});
        columns.push_back({Column::lap_category_tie, lap, "=", 3});
        columns.push_back({Column::lap_overall_place, lap, "PC", 5});
        columns.push_back({Column::lap_overall_tie, lap, "=", 3});
    }
    columns.push_back({Column::status, 0, "Stav", 14});
    columns.push_back({Column::club, 0, "Oddíl", 22});
    columns.push_back({Column::decisions, 0, "Rozhodnutí", 30});
    columns.push_back({Column::undecided, 0, "Bez rozhodnutí", 8});
    // These columns lie outside the merged lap names, so their titles carry the lap's number
    // themselves.
    for (int lap = 1; lap <= race.laps_started; ++lap) {
        std::string k = std::to_string(lap);
        columns.push_back({Column::lap_status, lap, "Stav kola " + k, 14});
        columns.push_back({Column::lap_penalty, lap, "Trest kola " + k, 10});
    }
    return columns;
}

// Laps count from 1, and lap 0 would read before the vector. With two laps in e.laps and a third
// being measured, lap 3 gives e.current if the entrant has one.
const RideResult& lap_ride(const ExportRace& race, const Entrant& e, int lap) {
    // Static, because the function returns a reference, which must stay valid after the call.
    static const RideResult none;
    if (lap <= static_cast<int>(e.laps.size())) return e.laps[static_cast<size_t>(lap - 1)];
    if (race.measuring && lap == race.laps_started && e.has_current) return e.current;
    return none;
}

// The status of a lap: in the lap being measured also without a finish.
EntrantStatus lap_status(const ExportRace& race, const Entrant& e, int lap) {
    if (lap <= static_cast<int>(e.laps.size())) return e.laps[static_cast<size_t>(lap - 1)].status;
    // Unlike lap_ride, this does not ask for has_current: while a lap is measured, the current
    // status counts for an entrant who has no result in it yet.
    return race.measuring ? e.current.status : EntrantStatus::waiting;
}

// The bib as a number where it is one, so that it sorts as one.
void put_bib(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& bib) {
    // A leading zero keeps the bib a text, since as a number "007" would turn into 7. At most nine
    // digits fit a double exactly and cannot make std::stod throw; "12" and "0" become numbers,
    // "12A" and "" stay text.
    bool digits = !bib.empty() && bib.size() <= 9 &&
                  bib.find_first_not_of("0123456789") == std::string::npos &&
                  (bib == "0" || bib[0] != '0');
    if (digits) {
        xlsxwriter->worksheet_write_number(sheet, row, col, std::stod(bib), nullptr);
    } else {
        xlsxwriter->worksheet_write_string(sheet, row, col, without_controls(bib).c_str(), nullptr);
    }
}

// Every text goes in without_controls: the C0 controls and DEL are no XML
// characters, and a sheet that holds one does not open.
void put_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text) {
    if (!text.empty())
        xlsxwriter->worksheet_write_string(sheet, row, col, without_controls(text).c_str(),
                                           nullptr);
}

// Ranked by the sheet's placing of the total, the others after them by
// start number; before any lap is stopped, in start order.
std::vector<const Entrant*> rows_of(const ExportRace& race, int category) {
    // The pointers lead into race.entrants, so the rows are good only as long as the race is alive
    // and its entrants are not moved.
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) {
        // A negative category stands for the overall sheet and takes everyone.
        if (category < 0 || e.category_index == category) rows.push_back(&e);
    }
    auto place = [&](const Entrant* e) {
        int p = (category < 0 ? e->total.overall : e->total.category).place;
        // No placing counts as 1000, which sorts those entrants behind places up to 999.
        return p > 0 ? p : 1000;
    };
    // The sort must be stable: entrants with the same place, and all those without one, then keep
    // their order from race.entrants.
    std::stable_sort(rows.begin(), rows.end(), [&](const Entrant* a, const Entrant* b) {
        if (race.laps_completed == 0) return a->start_time < b->start_time;
        return place(a) < place(b);
    });
    return rows;
}

// Called twice for one placing, for the number and for the tie sign. With "=" in a column of its
// own the place stays a number, which sorts and filters as one.
void put_placing(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Placing& placing,
                 const Formats& formats, bool tie_column) {
    if (placing.place <= 0) return;
    if (!tie_column) {
        xlsxwriter->worksheet_write_number(sheet, row, col, placing.place, nullptr);
    } else if (placing.tied) {
        xlsxwriter->worksheet_write_string(sheet, row, col, "=", formats.tie);
    }
}

void put_time(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, int32_t tenths,
              const Formats& formats) {
    // The cell stays blank; a zero would look like a real time.
    if (tenths == no_time) return;
    xlsxwriter->worksheet_write_number(sheet, row, col, tenths / tenths_per_day, formats.duration);
}

// The category is an index as in Entrant::category_index, or negative for the overall sheet. The
// heads are written first, then one row per entrant, and the filter last, once the number of rows
// is known.
void fill_sheet(lxw_worksheet* sheet, const ExportRace& race, int category,
                const Formats& formats) {
    bool overall = category < 0;
    std::vector<ColumnLayout> columns = columns_of(race, overall);
    std::vector<const Entrant*> rows = rows_of(race, category);
    // The best total among this sheet's rows, so a category's sheet measures the loss from the
    // best of that category. It remains no_time when nobody has a total.
    int32_t leader = no_time;
    for (const Entrant* e : rows) {
        if (e->total.time != no_time && (leader == no_time || e->total.time < leader))
            leader = e->total.time;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        auto col = static_cast<lxw_col_t>(c);
        xlsxwriter->worksheet_set_column(sheet, col, col, columns[c].width, nullptr);
        xlsxwriter->worksheet_write_string(sheet, heads_row, col, columns[c].title.c_str(),
                                           formats.header);
        if (columns[c].kind == Column::lap_time) {
            int lap = columns[c].lap;
            std::string name = std::to_string(lap) + ". kolo";
            // Marks the lap still being measured, whose times and places can yet change.
            if (race.measuring && lap == race.laps_started) name += " (průběžně)";
            // The time and the four columns of its placings.
            xlsxwriter->worksheet_merge_range(sheet, 0, col, 0, static_cast<lxw_col_t>(c + 4),
                                              name.c_str(), formats.lap_name);
        }
    }
    // Keeps rows 0 and 1 in view while the data scrolls; no column is frozen.
    xlsxwriter->worksheet_freeze_panes(sheet, first_data_row, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Entrant& e = *rows[r];
        auto row = static_cast<lxw_row_t>(first_data_row + r);
        // The same totals are read in two ways: own fills the first two columns, other the pair
        // after the loss.
        const Placing& own = overall ? e.total.overall : e.total.category;
        const Placing& other = overall ? e.total.category : e.total.overall;
        for (size_t c = 0; c < columns.size(); ++c) {
            auto col = static_cast<lxw_col_t>(c);
            const ColumnLayout& layout = columns[c];
            switch (layout.kind) {
            case Column::place: put_placing(sheet, row, col, own, formats, false); break;
            case Column::place_tie: put_placing(sheet, row, col, own, formats, true); break;
            case Column::number: put_bib(sheet, row, col, e.bib); break;
            case Column::name:
                xlsxwriter->worksheet_write_string(sheet, row, col,
                                                   without_controls(e.name).c_str(), nullptr);
                break;
            case Column::category:
                xlsxwriter->worksheet_write_string(sheet, row, col,
                                                   without_controls(e.category).c_str(), nullptr);
                break;
            case Column::start: put_time(sheet, row, col, e.start_time, formats); break;
            case Column::total: put_time(sheet, row, col, e.total.time, formats); break;
            case Column::behind:
                // An entrant with a total was counted in the search for the leader, so leader
                // holds a real time here. 6150 against 6000 writes 150 tenths; the leader himself
                // gets a zero, not a blank.
                if (e.total.time != no_time)
                    put_time(sheet, row, col, e.total.time - leader, formats);
                break;
            case Column::other_place: put_placing(sheet, row, col, other, formats, false); break;
            case Column::other_tie: put_placing(sheet, row, col, other, formats, true); break;
            case Column::lap_time:
                // lap_ride finds a finished lap and the one being measured alike, so the cells
                // need not tell them apart.
                put_time(sheet, row, col, lap_ride(race, e, layout.lap).time, formats);
                break;
            case Column::lap_category_place:
            case Column::lap_category_tie:
                put_placing(sheet, row, col, lap_ride(race, e, layout.lap).category, formats,
                            layout.kind == Column::lap_category_tie);
                break;
            case Column::lap_overall_place:
            case Column::lap_overall_tie:
                put_placing(sheet, row, col, lap_ride(race, e, layout.lap).overall, formats,
                            layout.kind == Column::lap_overall_tie);
                break;
            case Column::status:
                xlsxwriter->worksheet_write_string(sheet, row, col, status_text(e.status), nullptr);
                break;
            case Column::club: put_text(sheet, row, col, e.club); break;
            case Column::decisions: put_text(sheet, row, col, e.decisions); break;
            case Column::undecided:
                // Only a yes is written; the cell is otherwise blank.
                if (e.undecided)
                    xlsxwriter->worksheet_write_string(sheet, row, col, "ano", nullptr);
                break;
            case Column::lap_status:
                xlsxwriter->worksheet_write_string(
                    sheet, row, col, status_text(lap_status(race, e, layout.lap)), nullptr);
                break;
            case Column::lap_penalty: {
                int32_t penalty = lap_ride(race, e, layout.lap).penalty;
                // Zero means no penalty and leaves the cell blank, where put_time alone would
                // write 0:00:00.0.
                if (penalty != 0) put_time(sheet, row, col, penalty, formats);
                break;
            }
            }
        }
    }
    // The filter spans the heads and the data: three entrants fill rows 2 to 4, and heads_row + 3
    // is 4. An empty sheet gets no filter.
    if (!rows.empty()) {
        xlsxwriter->worksheet_autofilter(sheet, heads_row, 0,
                                         static_cast<lxw_row_t>(heads_row + rows.size()),
                                         static_cast<lxw_col_t>(columns.size() - 1));
    }
}

bool read_whole(const std::string& path, std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    // fread returns 0 at the end of the file as well as on an error, so only ferror tells them
    // apart. After a failure bytes may hold the beginning of the file, and the caller must drop
    // it.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace

// The first name is the overall sheet, and the rest follow race.categories one for one. xlsx_bytes
// derives the category's index from the position, so none may be skipped or reordered.
std::vector<std::string> xlsx_sheet_names(const ExportRace& race) {
    std::vector<std::string> names = {overall_sheet};
    // Excel keeps this name for itself.
    std::vector<std::vector<unsigned>> taken = {fold_key(overall_sheet), fold_key("History")};
    for (const std::string& category : race.categories) {
        std::string base = sheet_name_of(category);
        std::string name = base;
        // Counts up until the folded name is free, numbered names included: the categories "Zaci"
        // and "ZACI" become "Zaci" and "ZACI (2)".
        for (int copy = 2; std::find(taken.begin(), taken.end(), fold_key(name)) != taken.end();
             ++copy) {
            name = base + " (" + std::to_string(copy) + ")";
        }
        taken.push_back(fold_key(name));
        names.push_back(name);
    }
    return names;
}

// Returns the whole workbook as bytes, or nothing with why set. why must be empty on entry, since
// after the library is loaded the steps take a text in it as a failure that has already happened.
std::string xlsx_bytes(const ExportRace& race, std::string& why) {
    if (!load_xlsxwriter(why)) {
        why = "sesit nejde vytvorit: " + why;
        return {};
    }
    // libxlsxwriter writes only to a named file: a folder of its own under
    // the temporary folder, gone when the bytes are read.
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would be made in the root.
    std::string base = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
    std::string folder = base + "/lapo-xlsx.XXXXXX";
    // mkdtemp replaces the six X in place, so folder holds the real name from here on. It also
    // creates the folder for this user alone.
    if (mkdtemp(folder.data()) == nullptr) {
        why = "sesit nejde vytvorit: v docasne slozce " + base + ": " +
              host::failure_text(errno, host::Missing::folder);
        return {};
    }
    std::string path = folder + "/vysledky.xlsx";
    lxw_workbook_options options = {};
    // The library's own temporary files go to the same folder rather than to its default place.
    options.tmpdir = folder.data();
    lxw_workbook* book = xlsxwriter->workbook_new_opt(path.c_str(), &options);
    std::string bytes;
    if (book == nullptr) {
        why = "sesit nejde vytvorit v " + folder;
    } else {
        std::string title =
            without_controls(race.name.empty() ? "Závod" : race.name) + " – výsledky";
        lxw_doc_properties properties = {};
        // The property fields are plain char pointers, so the texts are kept in named strings that
        // live until the properties are set.
        properties.title = title.data();
        std::string creator = std::string("lapo-export ") + program_version;
        properties.author = creator.data();
        // Milliseconds since the epoch to the whole seconds of time_t.
        properties.created = static_cast<time_t>(race.exported_at_ms / 1000);
        xlsxwriter->workbook_set_properties(book, &properties);
        Formats formats;
        formats.header = xlsxwriter->workbook_add_format(book);
        xlsxwriter->format_set_bold(formats.header);
        xlsxwriter->format_set_bottom(formats.header, LXW_BORDER_THIN);
        formats.lap_name = xlsxwriter->workbook_add_format(book);
        xlsxwriter->format_set_bold(formats.lap_name);
        xlsxwriter->format_set_align(formats.lap_name, LXW_ALIGN_CENTER);
        formats.duration = xlsxwriter->workbook_add_format(book);
        // The brackets keep the hours from starting again at 24: a time of 25 hours shows as
        // 25:00:00.0, not as 1:00:00.0.
        xlsxwriter->format_set_num_format(formats.duration, "[h]:mm:ss.0");
        formats.tie = xlsxwriter->workbook_add_format(book);
        xlsxwriter->format_set_align(formats.tie, LXW_ALIGN_CENTER);
        std::vector<std::string> names = xlsx_sheet_names(race);
        for (size_t s = 0; s < names.size(); ++s) {
            lxw_worksheet* sheet = xlsxwriter->workbook_add_worksheet(book, names[s].c_str());
            if (sheet == nullptr) {
                why = "sesit: list \"" + names[s] + "\" nejde pridat";
                // Leaves only the loop, not the function: the workbook must still be closed and
                // the folder removed.
                break;
            }
            // Sheet 0 gives -1, the overall ranking; sheet 1 gives category 0, and so on.
            fill_sheet(sheet, race, static_cast<int>(s) - 1, formats);
        }
        // The file is written only now, and the book with its sheets and formats is freed, so it
        // is closed even after a failed sheet. None of those pointers may be used afterwards.
        lxw_error closed = xlsxwriter->workbook_close(book);
        // An earlier failure keeps its text, as it is the cause that matters; reading back is
        // tried only when nothing has failed.
        if (why.empty() && closed != LXW_NO_ERROR)
            why = std::string("sesit nejde zapsat: ") + xlsxwriter->lxw_strerror(closed);
        if (why.empty() && !read_whole(path, bytes)) why = "sesit nejde precist zpet z " + path;
    }
    // Reached with or without a workbook, so the folder is cleared after a failure too. The file
    // goes first because rmdir removes only an empty folder; their results are not checked, as the
    // outcome is settled by now.
    unlink(path.c_str());
    rmdir(folder.c_str());
    // Drops whatever a failed read left in bytes.
    if (!why.empty()) return {};
    return bytes;
}
