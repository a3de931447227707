// Checks and the group writer.
#include "import/start_list_plan.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/cp852.hpp"
#include "core/race_state.hpp"
#include "import/input_encoding.hpp"

namespace {

// Starts later than this after the race start are taken for a mistake
// (a date in the wrong field, a time of the next day).
constexpr int64_t latest_offset = int64_t{24} * 3600;

std::string row_text(int row) { return "radek " + std::to_string(row) + ": "; }

// Takes seconds from midnight, so 36061 gives 10:01:01.
std::string clock_text(int64_t seconds_of_day) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds_of_day / 3600),
                  static_cast<int>(seconds_of_day / 60 % 60),
                  static_cast<int>(seconds_of_day % 60));
    return text;
}

// A text for lapo's start list: CP852, without the character that would
// close it, within its field. Warnings and errors name the row.
std::string field_text(const std::string& utf8, char closing, char instead, int width,
                       const char* what, int row, const ImportOptions& options, ImportPlan& plan) {
    // The conversion comes before the checks below because the width counts CP852 bytes, one for a
    // character. In UTF-8 a letter with a diacritic would count twice, and a cut could split it.
    Cp852Text converted = utf8_to_cp852(trimmed(utf8));
    // Row 0 stands for a text that belongs to no row, the race name, and leaves the message
    // without a row.
    std::string where = row > 0 ? row_text(row) : std::string();
    const std::string quoted = "\"" + excerpt(utf8) + "\"";
    if (!converted.replaced.empty()) {
        plan.warnings.push_back(where + what + " " + quoted +
                                ": znaky, ktere kodovani CP852 nema (" +
                                excerpt(converted.replaced) + "), prepsany bez diakritiky");
    }
    std::string text = converted.bytes;
    // One byte takes the place of another, so the replacement does not change the length measured
    // below.
    if (text.find(closing) != std::string::npos) {
        std::replace(text.begin(), text.end(), closing, instead);
        plan.warnings.push_back(where + what + " " + quoted + ": znak " + closing +
                                " ukoncuje text startovni listiny, nahrazen znakem " + instead);
    }
    if (static_cast<int>(text.size()) > width) {
        std::string cut = text.substr(0, static_cast<size_t>(width));
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        std::string message =
            where + what + " " + quoted + " je delsi nez " + std::to_string(width) + " znaku";
        // Strict changes only where the message goes. The text is cut either way, so what is
        // returned fits the width even when the plan has an error.
        if (options.strict) {
            plan.errors.push_back(message + " (--strict)");
        } else {
            plan.warnings.push_back(message + ", zkraceno na \"" +
                                    cp852_to_utf8(cut.data(), cut.size()) + "\"");
        }
        text = cut;
    }
    return text;
}

// Six digits at most keep std::stoi from throwing. Leading zeros are dropped, so "007" is 7. On
// failure number keeps the caller's value, and a blank or a sign anywhere is a failure.
bool parse_number(const std::string& text, int& number) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(text);
    return true;
}

// "1..5, 8, 10" for the numbers of a group, in the group's order.
std::string number_list(const std::vector<int>& numbers) {
    std::string text;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        // Only three or more consecutive numbers become a range; 8, 9 is written out as two
        // numbers. The order of the list is kept and nothing is sorted, so 10, 1, 2, 3 gives "10,
        // 1..3".
        if (j - i >= 2) {
            text += std::to_string(numbers[i]) + ".." + std::to_string(numbers[j]);
            i = j + 1;
        } else {
            text += std::to_string(numbers[i]);
            ++i;
        }
    }
    return text;
}

// In milliseconds, unlike latest_offset, which is in seconds: the placing around midnight works on
// the ms values.
constexpr int64_t day_ms = int64_t{24} * 3600 * 1000;

// How starts of two parts (10:01) are read: as --start-format says, as the
// start column's header says ("Odstup"), or as the other starts allow; when
// both readings stay possible, the operator says which. false: that is so,
// and the plan has the error.
bool settle_start_format(const SourceList& source, const ImportOptions& options,
                         std::vector<StartValue>& starts, std::vector<bool>& told,
                         ImportPlan& plan) {
    const std::vector<SourceEntrant>& entrants = source.entrants;
    // An index one past the last row means that no start of that kind was found. The three indexes
    // below hold the first row of their kind, so that messages can quote it.
    const size_t none = starts.size();
    size_t unsure = none, offset = none, clock = none;
    bool undated_clock = false;
    for (size_t i = 0; i < starts.size(); ++i) {
        StartValue::Kind kind = starts[i].kind;
        if (kind == StartValue::unsure && unsure == none) unsure = i;
        if (kind == StartValue::offset && offset == none) offset = i;
        if (kind == StartValue::clock && clock == none) clock = i;
        undated_clock = undated_clock || (kind == StartValue::clock && starts[i].undated);
    }
    StartFormat format = options.start_format;
    // The option outranks the header, and the header counts only when there is a start it could
    // change. A column with nothing but dated times is therefore not turned into errors by its
    // header.
    if (format == StartFormat::automatic && source.start_header_format == StartFormat::offset &&
        (unsure != none || undated_clock)) {
        format = StartFormat::offset;
        plan.notes.push_back("sloupec \"" + excerpt(source.start_header) +
                             "\": casy startu jsou odstupy od startu zavodu");
    }
    if (format == StartFormat::automatic) {
        // With no start of two parts there is nothing to settle, and a mix of times of day and
        // offsets is left for plan_start_list to report.
        if (unsure == none) return true;
        const std::string shown = "\"" + excerpt(starts[unsure].text) + "\"";
        // Only offsets beside the unsure ones: with 30:00 in the column, 10:01 is read as ten
        // minutes and one second. A single time of day in the column is enough to rule this
        // reading out.
        if (offset != none && clock == none) {
            format = StartFormat::offset;
            plan.notes.push_back("casy startu jako " + shown +
                                 " jsou odstupy m:ss: ve sloupci jsou i odstupy jako \"" +
                                 excerpt(starts[offset].text) + "\" (radek " +
                                 std::to_string(entrants[offset].row) + ")");
        } else if (options.zero_given && offset == none) {
            // A zero makes sense only with times of day, so giving one settles the reading as long
            // as no row is an offset.
            format = StartFormat::time_of_day;
            plan.notes.push_back("casy startu jako " + shown + " jsou casy dne h:mm (--zero)");
        } else {
            // Guessing wrong would shift a start by a factor of 60, so the import stops here, also
            // when full times of day stand beside the unsure ones but no zero was given.
            plan.errors.push_back(row_text(entrants[unsure].row) + "cas startu " + shown +
                                  " muze byt cas dne h:mm i odstup m:ss; urci to "
                                  "--start-format h:mm nebo --start-format m:ss");
            plan.wrong_use = true;
            return false;
        }
    }
    // From here the format is fixed, and after the loop no start is unsure any more. Rows that
    // cannot be read in that format are marked in told, so that plan_start_list does not report
    // them a second time.
    for (size_t i = 0; i < starts.size(); ++i) {
        StartValue& start = starts[i];
        const std::string where = row_text(entrants[i].row);
        if (format == StartFormat::time_of_day) {
            if (start.kind == StartValue::unsure) {
                start.kind = StartValue::clock;
                // The value was summed as minutes and seconds: 10:01 has 601, and 601 * 60 = 36060
                // is 10:01:00. As the first part is at most 23 and the second at most 59, the
                // result stays within one day.
                start.seconds *= 60;
                start.undated = true;
            } else if (start.kind == StartValue::offset) {
                plan.errors.push_back(where + "cas startu \"" + excerpt(start.text) +
                                      "\" neni cas dne h:mm ani h:mm:ss (--start-format)");
                told[i] = true;
            }
        } else if (start.kind == StartValue::unsure ||
                   (start.kind == StartValue::clock && start.undated)) {
            // h:mm:ss is hours, minutes and seconds after the start.
            start.kind = StartValue::offset;
        } else if (start.kind == StartValue::clock) {
            plan.errors.push_back(where + "start \"" + excerpt(start.text) +
                                  "\" je cas dne s datem, ne odstup (--start-format)");
            told[i] = true;
        }
    }
    return true;
}

// Times of day without a date lie on the shortest stretch of the clock that
// holds them all and the zero; when it passes midnight, those after midnight
// are of the next day. The file must say so as well, the rows after midnight
// after those before it: a list that crosses midnight is taken in the order
// of its file, never put into another one.
void place_across_midnight(const std::vector<SourceEntrant>& entrants,
                           const std::vector<StartValue>& starts, const ImportOptions& options,
                           std::vector<int64_t>& ms, int64_t& zero_day_ms, std::vector<bool>& told,
                           ImportPlan& plan) {
    // Only undated times are gathered here and moved below; dated ones already lie on the scale of
    // the whole file.
    std::vector<int64_t> times;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i].kind == StartValue::clock && starts[i].undated) times.push_back(ms[i]);
    }
    if (times.empty()) return;
    // The zero has to lie on the same stretch as the starts: with a zero of 23:45 and a first
    // start at 0:05, it is the zero that shows that midnight is crossed.
    if (options.zero_given) times.push_back(zero_day_ms);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // A single distinct time has no gap to compare and stays on its day.
    if (times.size() < 2) return;
    // widest is the index of the time before the largest gap between neighbours; the first one
    // wins among equal gaps.
    size_t widest = 0;
    for (size_t j = 1; j + 1 < times.size(); ++j) {
        if (times[j + 1] - times[j] > times[widest + 1] - times[widest]) widest = j;
    }
    // The other candidate is the gap from the last time over midnight to the first. For 0:05,
    // 0:10, 23:50 and 23:55 the inner gap is 23 h 40 min and the one over midnight 10 minutes, so
    // the list crosses midnight. When the inner gap is not the larger, as in an ordinary morning,
    // nothing is moved.
    if (times[widest + 1] - times[widest] <= times.front() + day_ms - times.back()) return;
    // The first time after the gap opens the stretch: 23:50 in that example. Whatever is earlier
    // on the clock belongs to the next day, so 0:05 becomes 24:05.
    const int64_t evening = times[widest + 1];
    const size_t none = starts.size();
    size_t after_midnight = none;
    bool said = false;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i].kind != StartValue::clock || !starts[i].undated) continue;
        // The rows are walked in the file's order, not by time, because the order is what is being
        // checked here.
        if (ms[i] < evening) {
            ms[i] += day_ms;
            if (after_midnight == none) after_midnight = i;
        } else if (after_midnight != none && !said) {
            // Only the first such row is reported, since one misplaced row after midnight could
            // otherwise draw an error for each evening row behind it.
            plan.errors.push_back(
                row_text(entrants[i].row) + "start \"" + excerpt(starts[i].text) +
                "\" je pred pulnoci, v souboru ale az za startem \"" +
                excerpt(starts[after_midnight].text) + "\" po pulnoci (radek " +
                std::to_string(entrants[after_midnight].row) +
                "); casy startu pres pulnoc se berou v poradi souboru: seradte radky podle "
                "startu");
            told[i] = true;
            said = true;
        }
    }
    // The zero moves by the same rule as the starts; left on the first day, it would be a day too
    // early for a list whose zero falls after midnight.
    if (zero_day_ms < evening) zero_day_ms += day_ms;
    // It can be the zero alone that lies after midnight; then no row has moved and there is
    // nothing to note.
    if (after_midnight != none) {
        plan.notes.push_back("casy startu jdou pres pulnoc: od radku " +
                             std::to_string(entrants[after_midnight].row) + " (start \"" +
                             excerpt(starts[after_midnight].text) + "\") jsou dalsiho dne");
    }
}

// Bibs over 99 (101..140, a hundred per category): lapo types numbers
// 0..99, so they become their last two digits when no two bibs share
// those, and --last-two-digits asks for it. True: take each number's last
// two digits. Otherwise a list with such bibs gets an error that names the
// way out, or the bibs that share their last two digits.
bool settle_bibs_over_99(const std::vector<SourceEntrant>& entrants, const ImportOptions& options,
                         ImportPlan& plan) {
    // Bibs up to 99 are entered as well, because 1 and 101 would both be typed as 01.
    std::map<int, std::vector<int>> by_digits;  // the bibs of each last two digits
    int over = 0;
    int first_over = -1;
    for (const SourceEntrant& e : entrants) {
        int number = -1;
        // Numbers that cannot be read are passed over here; the loop over the numbers in
        // plan_start_list names them with their row.
        if (!parse_number(e.number, number)) continue;
        if (number >= participant_slots) {
            ++over;
            if (first_over < 0) first_over = number;
        }
        std::vector<int>& bibs = by_digits[number % participant_slots];
        // The same bib on two rows is kept once. It is a duplicate, which plan_start_list reports
        // with both rows, and not two bibs that share their digits.
        if (std::find(bibs.begin(), bibs.end(), number) == bibs.end()) bibs.push_back(number);
    }
    if (over == 0) return false;
    std::string shared;
    for (auto& [digits, bibs] : by_digits) {
        if (bibs.size() < 2) continue;
        // Sorted so that the message lists the bibs by size and not by row: "101 a 201".
        std::sort(bibs.begin(), bibs.end());
        if (!shared.empty()) shared += ", ";
        for (size_t k = 0; k < bibs.size(); ++k)
            shared += (k == 0 ? "" : " a ") + std::to_string(bibs[k]);
    }
    if (!shared.empty()) {
        plan.errors.push_back(
            "startovni cisla nad " + std::to_string(participant_slots - 1) +
            " nejdou zadavat poslednimi dvema cislicemi, tato je maji stejne: " + shared);
        return false;
    }
    char typed[4];
    // Two places with a leading zero, as the example shows what is typed: 101 gives 01.
    std::snprintf(typed, sizeof typed, "%02d", first_over % participant_slots);
    const std::string example = "cislo " + std::to_string(first_over) +
                                " se v lapo zadava jako " + typed;
    if (!options.last_two_digits) {
        // The digits are known to differ at this point, so the message can promise that the option
        // will work.
        plan.errors.push_back("startovni cisla nad " + std::to_string(participant_slots - 1) +
                              " (" + std::to_string(over) +
                              "): lapo bere cisla 0 az 99; posledni dve cislice jsou u vsech "
                              "ruzne, volba --last-two-digits je prevede (" + example + ")");
        return false;
    }
    plan.warnings.push_back(std::to_string(over) + " startovnich cisel nad " +
                            std::to_string(participant_slots - 1) +
                            " se v lapo zadava poslednimi dvema cislicemi: " + example +
                            "; skutecne cislo zustava v lapo.ent");
    return true;
}

}  // namespace

// The hours appear only from 3600 seconds on: 65 gives 1:05, 3599 gives 59:59 and 3600 gives
// 1:00:00.
std::string offset_text(int64_t seconds) {
    char text[24];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
    }
    return text;
}

// Settles the start times, then the numbers, then the order, and converts the texts last.
// Contradictory options or undecided starts end the plan at once with wrong_use set; errors of
// single rows are collected so that one run names them all. The entrants are filled in even then,
// and a row in error may carry number -1 or offset 0, so errors has to be looked at before the
// plan is written out.
ImportPlan plan_start_list(const SourceList& source, const ImportOptions& options) {
    ImportPlan plan;
    const std::vector<SourceEntrant>& entrants = source.entrants;
    if (entrants.empty()) {
        plan.errors.push_back("ve vstupu neni zadny zavodnik");
        return plan;
    }

    // ---- Start times.
    std::vector<StartValue> starts;
    bool any_start = false;
    for (const SourceEntrant& e : entrants) {
        // A copy, because settle_start_format and the steps after it change the kind and the
        // seconds while the source stays as it was read.
        starts.push_back(e.start);
        any_start = any_start || e.start.kind != StartValue::none;
    }
    if (options.interval_given && any_start) {
        plan.errors.push_back("vstup ma casy startu; --interval plati jen pro vstup bez nich");
        plan.wrong_use = true;
        return plan;
    }
    if (!options.interval_given && !any_start) {
        plan.errors.push_back(
            "vstup nema casy startu" +
            (source.start_header.empty()
                 ? std::string()
                 : " (sloupec \"" + excerpt(source.start_header) + "\" je prazdny)") +
            "; intervalovy start v poradi souboru zada --interval SEKUNDY");
        plan.wrong_use = true;
        return plan;
    }
    std::vector<bool> told(entrants.size(), false);  // the row's start error is said
    // With an interval no row has a start, so there is no format to settle.
    if (!options.interval_given && !settle_start_format(source, options, starts, told, plan))
        return plan;
    bool any_clock = false;
    bool any_offset = false;
    for (const StartValue& start : starts) {
        any_clock = any_clock || start.kind == StartValue::clock;
        any_offset = any_offset || start.kind == StartValue::offset;
    }
    // Checked after the format is settled, since a start like 10:01 becomes a time of day only
    // there.
    if (options.zero_given && !any_clock) {
        plan.errors.push_back(
            "--zero plati pro casy startu jako cas dne (hh:mm:ss), vstup je nema");
        plan.wrong_use = true;
        return plan;
    }
    // Rows whose start is refused below keep 0.
    std::vector<int64_t> offsets(entrants.size(), 0);
    if (options.interval_given) {
        // The file's order is the start order here: with an interval of 30 the third entrant
        // starts at 60.
        for (size_t i = 0; i < entrants.size(); ++i)
            offsets[i] = static_cast<int64_t>(i) * options.interval;
    } else {
        // The kind most rows have decides; the others are named.
        StartValue::Kind kind = any_clock ? StartValue::clock : StartValue::offset;
        // A tie goes to the times of day: with two of each in four rows, the two offsets are the
        // ones reported.
        if (any_clock && any_offset) {
            size_t clocks = 0;
            for (const StartValue& start : starts) clocks += start.kind == StartValue::clock;
            kind = clocks * 2 >= entrants.size() ? StartValue::clock : StartValue::offset;
        }
        // In milliseconds: starts of one part of a second lie whole seconds apart.
        std::vector<int64_t> ms(entrants.size(), 0);
        for (size_t i = 0; i < entrants.size(); ++i)
            ms[i] = starts[i].seconds * 1000 + starts[i].millis;
        // Times of day count from the zero on the day of the earliest start,
        // or from the earliest start itself; offsets from the race start.
        int64_t zero_ms = 0;
        if (kind == StartValue::clock) {
            // The day of the zero is kept in a variable of its own, as the placing around midnight
            // may move it to the next day.
            int64_t zero_day_ms = options.zero * 1000;
            place_across_midnight(entrants, starts, options, ms, zero_day_ms, told, plan);
            // Clock is chosen as the kind only when some row has it, so the search ends on a valid
            // row and the indexing after it holds.
            size_t earliest = entrants.size();
            for (size_t i = 0; i < entrants.size(); ++i) {
                if (starts[i].kind == kind && (earliest == entrants.size() || ms[i] < ms[earliest]))
                    earliest = i;
            }
            // A dated start brings its own midnight in day_origin. For undated ones the day is
            // already in zero_day_ms: with a zero of 23:45 and a start at 0:05 moved to the next
            // day, 86700 - 85500 gives 1200 seconds.
            zero_ms = options.zero_given ? starts[earliest].day_origin * 1000 + zero_day_ms
                                         : ms[earliest];
        }
        for (size_t i = 0; i < entrants.size(); ++i) {
            const SourceEntrant& e = entrants[i];
            const StartValue& start = starts[i];
            const std::string where = row_text(e.row);
            // The continue here and those in the switch go on to the next row, so a row gets at
            // most one error about its start.
            if (told[i]) continue;
            switch (start.kind) {
            case StartValue::none: plan.errors.push_back(where + "chybi cas startu"); continue;
            case StartValue::malformed:
                plan.errors.push_back(
                    where + "cas startu \"" + excerpt(start.text) +
                    "\" neni cas dne hh:mm:ss ani odstup (m:ss, sekundy, +sekundy)");
                continue;
            default: break;
            }
            if (start.kind != kind) {
                plan.errors.push_back(where + "cas startu \"" + excerpt(start.text) + "\" je " +
                                      (kind == StartValue::clock
                                           ? "odstup, ostatni jsou casy dne"
                                           : "cas dne, ostatni jsou odstupy"));
                continue;
            }
            int64_t offset_ms = ms[i] - zero_ms;
            // Among times of day this takes a given zero, as without one the zero is the earliest
            // start itself.
            if (offset_ms < 0) {
                plan.errors.push_back(where + "start \"" + excerpt(start.text) +
                                      "\" je pred nulou " + clock_text(options.zero) + " (--zero)");
                continue;
            }
            // 10:00:00.4 and 10:01:00.4 lie 60000 ms apart and pass, but counted from a given zero
            // of 10:00:00 they leave 400 ms and are refused. Digits beyond the milliseconds are
            // refused outright, because their value was not kept and cannot be compared.
            if (start.below_millis || offset_ms % 1000 != 0) {
                plan.errors.push_back(where + "start \"" + excerpt(start.text) +
                                      "\" neni na celou sekundu od " +
                                      (kind == StartValue::clock ? "nuly" : "startu zavodu") +
                                      "; startovni listina lapa pocita cele sekundy");
                continue;
            }
            offsets[i] = offset_ms / 1000;
            // Exactly 24 hours still passes.
            if (offsets[i] > latest_offset) {
                plan.errors.push_back(where + "start \"" + excerpt(start.text) +
                                      "\" je vic nez 24 hodin po startu zavodu");
            }
        }
    }

    // ---- Numbers.
    bool two_digits = settle_bibs_over_99(entrants, options, plan);
    std::map<int, int> row_of_number;
    std::vector<int> numbers(entrants.size(), -1);
    for (size_t i = 0; i < entrants.size(); ++i) {
        const SourceEntrant& e = entrants[i];
        const std::string where = row_text(e.row);
        // Equality and not a greater-than, so the error comes once, at the first row too many.
        if (i == static_cast<size_t>(participant_slots)) {
            plan.errors.push_back(where + "vic nez " + std::to_string(participant_slots) +
                                  " zavodniku; lapo jich vezme nejvic " +
                                  std::to_string(participant_slots));
        }
        if (e.number.empty()) {
            if (!options.assign_numbers) {
                plan.errors.push_back(where + (e.name.empty() ? "zavodnik" : excerpt(e.name)) +
                                      " nema startovni cislo (volne cislo mu prideli "
                                      "--assign-numbers)");
            }
            // The number stays -1 until the assigning below, which needs to know all the numbers
            // in use first.
            continue;
        }
        int number = -1;
        bool parsed = parse_number(e.number, number);
        // Done before the range and duplicate checks, so that both see the number lapo will use:
        // 101 is checked as 1.
        if (parsed && two_digits) number %= participant_slots;
        if (!parsed || number >= participant_slots) {
            plan.errors.push_back(where + "startovni cislo \"" + excerpt(e.number) +
                                  "\" neni cislo 0 az " + std::to_string(participant_slots - 1));
            continue;
        }
        // emplace keeps the entry that is already there, so the first row holds the number and
        // each later one is reported against it.
        auto [at, fresh] = row_of_number.emplace(number, e.row);
        if (!fresh) {
            plan.errors.push_back(where + "startovni cislo " + std::to_string(number) +
                                  " uz ma radek " + std::to_string(at->second));
            continue;
        }
        numbers[i] = number;
    }

    // ---- Start order; entrants of one start keep the file's order.
    std::vector<size_t> order(entrants.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indexes are sorted and not the entrants, so offsets, numbers and the source's rows stay
    // lined up. A plain sort could swap entrants who start together.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return offsets[a] < offsets[b]; });

    // Comes after the sort, so free numbers are handed out in start order and not in the file's.
    // With 1, 2 and 4 taken, the first entrant without a number gets 3 and the next one 5.
    if (options.assign_numbers) {
        // Free numbers from 1 up, 0 last: a rider wears a number, and 0 is
        // rarely printed.
        std::vector<int> free_numbers;
        for (int n = 1; n < participant_slots; ++n) {
            if (row_of_number.count(n) == 0) free_numbers.push_back(n);
        }
        if (row_of_number.count(0) == 0) free_numbers.push_back(0);
        size_t next = 0;
        for (size_t i : order) {
            const SourceEntrant& e = entrants[i];
            // Only a missing number is filled in. One that was refused above stays refused, with
            // its error.
            if (!e.number.empty()) continue;
            if (next >= free_numbers.size()) {
                plan.errors.push_back(row_text(e.row) +
                                      "pro zavodnika bez cisla uz neni volne cislo");
                continue;
            }
            numbers[i] = free_numbers[next++];
            plan.notes.push_back(row_text(e.row) + (e.name.empty() ? "zavodnik" : excerpt(e.name)) +
                                 " dostal cislo " + std::to_string(numbers[i]));
        }
    }

    // ---- Texts.
    std::string race_name = options.title_given ? options.title : source.race_name;
    // The closing character differs by field: > ends the race name, a double quote the name and a
    // single quote the category. Each is replaced by one that does not end its own field.
    plan.race_name =
        field_text(race_name, '>', ')', race_name_width, "nazev zavodu", 0, options, plan);
    for (size_t i : order) {
        const SourceEntrant& e = entrants[i];
        PlannedEntrant planned;
        planned.row = e.row;
        // The index into the source's entrants, by which plan_entries finds the full record again
        // after the sorting.
        planned.source = i;
        planned.number = numbers[i];
        // The bib as written, kept beside the number: 101 here while number is 1. It is empty when
        // the number was assigned.
        planned.bib = trimmed(e.number);
        planned.offset = offsets[i];
        planned.shown = e.name;
        planned.name = field_text(e.name, '"', '\'', name_width, "jmeno", e.row, options, plan);
        planned.category =
            field_text(e.category, '\'', '`', category_width, "kategorie", e.row, options, plan);
        plan.entrants.push_back(planned);
    }
    return plan;
}

// Fills source.race_name, which plan_start_list reads, so it has an effect only when called before
// it. A title from the options or a name in the source is left alone.
void name_unnamed_race(SourceList& source, const std::string& input, const ImportOptions& options) {
    if (options.title_given || !trimmed(source.race_name).empty()) return;
    // For an input of "-" there is no file name to use. Without a slash find_last_of gives npos,
    // and npos + 1 wraps to 0, so the whole text is taken.
    std::string name = input == "-" ? std::string() : input.substr(input.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    // Only the last ending goes, so cup.jarni.csv gives cup.jarni. A name that begins with its
    // only dot is kept whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    if (!valid_utf8(name)) {
        // A file name may hold any bytes, while the conversion below and the warning expect UTF-8;
        // ASCII characters are kept as they are.
        for (char& c : name) c = static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    // Cut in CP852, where the width is counted in bytes, and turned back to UTF-8 afterwards, so
    // the warning shows the name at the length the start list has room for.
    std::string cut = utf8_to_cp852(trimmed(name)).bytes;
    if (cut.size() > static_cast<size_t>(race_name_width))
        cut.resize(static_cast<size_t>(race_name_width));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    // The name stays empty in this case, and start_list_text then leaves out the race name's line.
    if (cut.empty()) {
        source.warnings.push_back("vstup nema nazev zavodu; zadejte ho volbou --title NAZEV");
        return;
    }
    source.race_name = cp852_to_utf8(cut.data(), cut.size());
    source.warnings.push_back("vstup nema nazev zavodu; nazev zavodu je \"" + source.race_name +
                              "\" podle jmena souboru (jiny zada --title NAZEV)");
}

// Expects a plan without errors: the numbers are written as they stand, and the steps come out
// without a minus only because the entrants are in start order. The head comment has to be a
// single line, since only its beginning gets the semicolon.
std::string start_list_text(const ImportPlan& plan, const std::string& head_comment) {
    std::string text = ";" + head_comment + "\n";
    text += "; Radek s '+' zaradi skupinu cisel na start (kazde cislo o interval pozdeji),\n";
    text += "; dalsi radky davaji jmena a kategorie.\n";
    if (!plan.race_name.empty()) text += "<" + plan.race_name + ">\n";
    const std::vector<PlannedEntrant>& list = plan.entrants;
    size_t i = 0;
    // Each step counts from the start before it, and the first one from the race start. Offsets 0,
    // 60, 120 and 300 give three groups: one number at +0, two at +60 and one at +180.
    int64_t previous = 0;
    while (i < list.size()) {
        // The longest run of entrants that start one and the same interval
        // after each other.
        int64_t step = list[i].offset - previous;
        // A group has at least one entrant, so the loop moves on each time. In a mass start all
        // the steps are 0 and everyone falls into one group.
        size_t end = i + 1;
        while (end < list.size() && list[end].offset - list[end - 1].offset == step) ++end;
        std::vector<int> numbers;
        for (size_t k = i; k < end; ++k) numbers.push_back(list[k].number);
        text += "\n" + number_list(numbers) + " +" + std::to_string(step) + "\n";
        for (size_t k = i; k < end; ++k) {
            const PlannedEntrant& e = list[k];
            // The number already stands in the group's line; a line of its own is needed only for
            // a name or a category.
            if (e.name.empty() && e.category.empty()) continue;
            text += std::to_string(e.number);
            if (!e.name.empty()) text += " \"" + e.name + "\"";
            if (!e.category.empty()) text += " '" + e.category + "'";
            text += "\n";
        }
        // The next group continues from the last start of this one, not from its first.
        previous = list[end - 1].offset;
        i = end;
    }
    return text;
}

// The source has to be the list the plan was made from, with its entrants in the same order,
// because planned.source is an index into it. The records come out in start order.
EntriesFile plan_entries(const ImportPlan& plan, const SourceList& source,
                         const std::string& source_text, const std::string& time) {
    EntriesFile file;
    file.source = source_text;
    file.time = time;
    for (const PlannedEntrant& planned : plan.entrants) {
        const SourceEntrant& e = source.entrants[planned.source];
        EntryRecord entry;
        entry.number = planned.number;
        // A number that was assigned has no written bib, so the number itself stands in.
        entry.bib = planned.bib.empty() ? std::to_string(planned.number) : planned.bib;
        // The name as the start list has it, with its replacements and cut to the width;
        // entry.name below keeps the full text of the source.
        entry.list_name = cp852_to_utf8(planned.name.data(), planned.name.size());
        entry.name = trimmed(e.name);
        entry.family = e.family;
        entry.given = e.given;
        entry.category = trimmed(e.category);
        entry.club = e.club;
        entry.club_id = e.club_id;
        entry.club_country = e.club_country;
        entry.nationality = e.nationality;
        entry.person_id = e.person_id;
        entry.person_id_type = e.person_id_type;
        file.entries.push_back(entry);
    }
    return file;
}
