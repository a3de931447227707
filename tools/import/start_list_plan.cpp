// Checks and the group writer.
#include "start_list_plan.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/race_state.hpp"
#include "platform/cp852_text.hpp"
#include "text_encoding.hpp"

namespace {

// Starts later than this after the race start are taken for a mistake
// (a date in the wrong field, a time of the next day).
constexpr int64_t latest_offset = 24 * 3600;

// Ties a message to its entrant: row 5 gives "radek 5: ". The checks below put it before each
// message about a row.
std::string row_text(int row) { return "radek " + std::to_string(row) + ": "; }

// Expects seconds within one day, so 36000 gives 10:00:00. The hours are not taken modulo 24.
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
    // Conversion comes before the two tests below because it can cause what they look for: a curly
    // double quote turns into the plain one that closes a name, and the euro sign turns into three
    // letters. After it one byte is one character, so size() can be held against the field's
    // width.
    Cp852Text converted = utf8_to_cp852(trimmed(utf8));
    // Row 0 stands for a text that belongs to no entrant, the race name; its messages carry no
    // row.
    std::string where = row > 0 ? row_text(row) : std::string();
    if (!converted.replaced.empty()) {
        plan.warnings.push_back(where + what + " \"" + utf8 +
                                "\": znaky, ktere kodovani CP852 nema (" + converted.replaced +
                                "), prepsany bez diakritiky");
    }
    std::string text = converted.bytes;
    // The replacement is one byte for one byte, so it leaves the length tested next unchanged.
    if (text.find(closing) != std::string::npos) {
        std::replace(text.begin(), text.end(), closing, instead);
        plan.warnings.push_back(where + what + " \"" + utf8 + "\": znak " + closing +
                                " ukoncuje text startovni listiny, nahrazen znakem " + instead);
    }
    if (static_cast<int>(text.size()) > width) {
        // Cutting at a byte count cannot split a character in CP852. Blanks left at the cut, as
        // when it falls between two words, are dropped, so the result may be shorter than width.
        std::string cut = text.substr(0, static_cast<size_t>(width));
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        std::string message =
            where + what + " \"" + utf8 + "\" je delsi nez " + std::to_string(width) + " znaku";
        // Strict mode changes how the cut is reported, not whether it is made: the returned text
        // fits the field either way.
        if (options.strict) {
            plan.errors.push_back(message + " (--strict)");
        } else {
            // The cut text is CP852 by now while the messages are UTF-8, so it is converted back
            // before it is quoted.
            plan.warnings.push_back(message + ", zkraceno na \"" +
                                    platform::cp852_to_utf8(cut.data(), cut.size()) + "\"");
        }
        text = cut;
    }
    return text;
}

bool parse_number(const std::string& text, int& number) {
    // Six digits at most keep std::stoi from throwing on overflow. Signs, blanks and decimal
    // points are refused, but leading zeros pass: "07" and "7" both give 7 and so collide as
    // duplicates later.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(text);
    return true;
}

// "1..5, 8, 10" for the numbers of a group, in the group's order.
std::string number_list(const std::vector<int>& numbers) {
    // The numbers are not sorted here, since their order decides who starts first: 1, 2, 3, 7, 8
    // gives "1..3, 7, 8", while 3, 2, 1 stays "3, 2, 1".
    std::string text;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        // A range needs at least three numbers. Of a pair such as 7, 8 this pass writes 7 and
        // moves one on, and the next pass writes 8.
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

}  // namespace

// 75 gives 1:15 and 3725 gives 1:02:05. Expects seconds that are not negative.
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

// Options that do not fit the input end the work at once with wrong_use set. Errors in single rows
// are collected instead, so one run names them all, and the plan is still filled, with offset 0 or
// number -1 where a value was refused. A plan is therefore fit for start_list_text only when its
// errors are empty.
ImportPlan plan_start_list(const SourceList& source, const ImportOptions& options) {
    ImportPlan plan;
    const std::vector<SourceEntrant>& entrants = source.entrants;
    if (entrants.empty()) {
        plan.errors.push_back("ve vstupu neni zadny zavodnik");
        return plan;
    }

    // ---- Start times.
    bool any_start = false;
    bool any_clock = false;
    bool any_offset = false;
    for (const SourceEntrant& e : entrants) {
        // A malformed start counts as a start here: a list with unreadable times is reported row
        // by row below, not treated as a list without times.
        any_start = any_start || e.start.kind != StartValue::none;
        any_clock = any_clock || e.start.kind == StartValue::clock;
        any_offset = any_offset || e.start.kind == StartValue::offset;
    }
    // The column alone is enough to refuse --interval, even when all its cells are empty.
    if (options.interval_given && (any_start || source.has_start_column)) {
        plan.errors.push_back("vstup ma casy startu; --interval plati jen pro vstup bez nich");
        plan.wrong_use = true;
        return plan;
    }
    if (!options.interval_given && !any_start) {
        plan.errors.push_back(
            "vstup nema casy startu; intervalovy start v poradi souboru zada "
            "--interval SEKUNDY");
        plan.wrong_use = true;
        return plan;
    }
    // This also turns away --zero together with --interval, because a list that passed the check
    // above with --interval has no start of any kind.
    if (options.zero_given && !any_clock) {
        plan.errors.push_back(
            "--zero plati pro casy startu jako cas dne (hh:mm:ss), vstup je nema");
        plan.wrong_use = true;
        return plan;
    }
    // Indexed like entrants. A row whose start is refused keeps 0, so the sort below still has a
    // value for it.
    std::vector<int64_t> offsets(entrants.size(), 0);
    if (options.interval_given) {
        for (size_t i = 0; i < entrants.size(); ++i)
            offsets[i] = static_cast<int64_t>(i) * options.interval;
    } else {
        // The kind most rows have decides; the others are named.
        StartValue::Kind kind = any_clock ? StartValue::clock : StartValue::offset;
        if (any_clock && any_offset) {
            size_t clocks = 0;
            for (const SourceEntrant& e : entrants) clocks += e.start.kind == StartValue::clock;
            kind = clocks * 2 >= entrants.size() ? StartValue::clock : StartValue::offset;
        }
        // Times of day count from the zero on the day of the earliest start,
        // or from the earliest start itself; offsets from the race start.
        // In milliseconds: starts of one part of a second lie whole seconds apart.
        auto ms_of = [](const StartValue& v) { return v.seconds * 1000 + v.millis; };
        // Stays 0 for offsets, which already count from the race start.
        int64_t zero_ms = 0;
        if (kind == StartValue::clock) {
            // Is set by the loop below: kind is clock just when at least one entrant has a clock
            // start.
            const StartValue* earliest = nullptr;
            for (const SourceEntrant& e : entrants) {
                if (e.start.kind == kind && (earliest == nullptr || ms_of(e.start) < ms_of(*earliest)))
                    earliest = &e.start;
            }
            // options.zero is a time of day, so the earliest start's midnight is added to put it
            // on the file's scale. With midnight at 0, --zero 10:00:00 is 36000 and a start at
            // 10:00:30 gets offset 30. Without --zero the earliest start itself gets offset 0.
            zero_ms = options.zero_given ? (earliest->day_origin + options.zero) * 1000
                                         : ms_of(*earliest);
        }
        for (size_t i = 0; i < entrants.size(); ++i) {
            const SourceEntrant& e = entrants[i];
            const std::string where = row_text(e.row);
            // Each continue in this switch goes on to the next entrant, past the arithmetic below,
            // which needs a start of the chosen kind.
            switch (e.start.kind) {
            case StartValue::none: plan.errors.push_back(where + "chybi cas startu"); continue;
            case StartValue::malformed:
                plan.errors.push_back(
                    where + "cas startu \"" + e.start.text +
                    "\" neni cas dne hh:mm:ss ani odstup (m:ss, sekundy, +sekundy)");
                continue;
            default: break;
            }
            if (e.start.kind != kind) {
                plan.errors.push_back(where + "cas startu \"" + e.start.text + "\" je " +
                                      (kind == StartValue::clock
                                           ? "odstup, ostatni jsou casy dne"
                                           : "cas dne, ostatni jsou odstupy"));
                continue;
            }
            int64_t offset_ms = ms_of(e.start) - zero_ms;
            if (offset_ms < 0) {
                plan.errors.push_back(where + "start \"" + e.start.text + "\" je pred nulou " +
                                      clock_text(options.zero) + " (--zero)");
                continue;
            }
            // What counts is the distance from zero, not the time itself. Starts at 10:00:00.4 and
            // 10:01:00.4 without --zero lie 60000 ms apart and pass as 0 and 60; with --zero
            // 10:00:00 the first leaves 400 ms and is refused. below_millis is asked separately
            // because those digits are not part of millis.
            if (e.start.below_millis || offset_ms % 1000 != 0) {
                plan.errors.push_back(where + "start \"" + e.start.text +
                                      "\" neni na celou sekundu od " +
                                      (kind == StartValue::clock ? "nuly" : "startu zavodu") +
                                      "; startovni listina lapa pocita cele sekundy");
                continue;
            }
            offsets[i] = offset_ms / 1000;
            // Exactly 86400 seconds still passes; 86401 is an error.
            if (offsets[i] > latest_offset) {
                plan.errors.push_back(where + "start \"" + e.start.text +
                                      "\" je vic nez 24 hodin po startu zavodu");
            }
        }
    }

    // ---- Numbers.
    std::map<int, int> row_of_number;
    // -1 marks an entrant without a usable number. row_of_number holds the accepted numbers, each
    // with the row that had it first.
    std::vector<int> numbers(entrants.size(), -1);
    for (size_t i = 0; i < entrants.size(); ++i) {
        const SourceEntrant& e = entrants[i];
        const std::string where = row_text(e.row);
        // Equality, not "at least", reports the surplus once, at the first row beyond the limit.
        // The rows after it still have their numbers checked.
        if (i == static_cast<size_t>(participant_slots)) {
            plan.errors.push_back(where + "vic nez " + std::to_string(participant_slots) +
                                  " zavodniku; lapo jich vezme nejvic " +
                                  std::to_string(participant_slots));
        }
        if (e.number.empty()) {
            // With --assign-numbers the entrant keeps -1 until the start order is known, further
            // down.
            if (!options.assign_numbers) {
                plan.errors.push_back(where + (e.name.empty() ? "zavodnik" : e.name) +
                                      " nema startovni cislo (volne cislo mu prideli "
                                      "--assign-numbers)");
            }
            continue;
        }
        int number = -1;
        // number is set just when parse_number succeeds, so the range test is reached with a
        // parsed value. It has no lower bound to check, as a sign is not accepted.
        if (!parse_number(e.number, number) || number >= participant_slots) {
            plan.errors.push_back(where + "startovni cislo \"" + e.number + "\" neni cislo 0 az " +
                                  std::to_string(participant_slots - 1));
            continue;
        }
        // emplace leaves an existing entry alone, so at->second is the row that had the number
        // first, and a third entrant with it is told the same row.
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
    // Indices are sorted, not entrants, so that entrants, offsets and numbers can still be read
    // with one index. It must come before the numbers are given out, because they follow the start
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return offsets[a] < offsets[b]; });

    if (options.assign_numbers) {
        // Free numbers from 1 up, 0 last: a rider wears a number, and 0 is
        // rarely printed.
        std::vector<int> free_numbers;
        for (int n = 1; n < participant_slots; ++n) {
            // Every number accepted from the file is kept out, also that of an entrant who starts
            // later. With 1 and 3 in use the order is 2, 4, 5 and so on.
            if (row_of_number.count(n) == 0) free_numbers.push_back(n);
        }
        if (row_of_number.count(0) == 0) free_numbers.push_back(0);
        size_t next = 0;
        for (size_t i : order) {
            const SourceEntrant& e = entrants[i];
            // A number that was written but refused above is not replaced by a free one; its row
            // has its error already.
            if (!e.number.empty()) continue;
            if (next >= free_numbers.size()) {
                plan.errors.push_back(row_text(e.row) +
                                      "pro zavodnika bez cisla uz neni volne cislo");
                continue;
            }
            numbers[i] = free_numbers[next++];
            plan.notes.push_back(row_text(e.row) + (e.name.empty() ? "zavodnik" : e.name) +
                                 " dostal cislo " + std::to_string(numbers[i]));
        }
    }

    // ---- Texts.
    std::string race_name = options.title_given ? options.title : source.race_name;
    // --title wins over the file's name even when it is empty. '>' is the character to replace
    // because start_list_text closes the race name with it.
    plan.race_name =
        field_text(race_name, '>', ')', race_name_width, "nazev zavodu", 0, options, plan);
    // Writing in start order is what lets start_list_text form its groups by comparing neighbours.
    for (size_t i : order) {
        const SourceEntrant& e = entrants[i];
        PlannedEntrant planned;
        planned.row = e.row;
        planned.number = numbers[i];
        planned.offset = offsets[i];
        planned.shown = e.name;
        // A name stands between double quotes in the start list and a category between single
        // ones, so each has its own closing character replaced.
        planned.name = field_text(e.name, '"', '\'', name_width, "jmeno", e.row, options, plan);
        planned.category =
            field_text(e.category, '\'', '`', category_width, "kategorie", e.row, options, plan);
        plan.entrants.push_back(planned);
    }
    return plan;
}

// Expects the entrants sorted by offset, as plan_start_list leaves them. The fixed lines are plain
// ASCII, so they are the same bytes in CP852 as the texts around them.
std::string start_list_text(const ImportPlan& plan, const std::string& head_comment) {
    std::string text = ";" + head_comment + "\n";
    text += "; Radek s '+' zaradi skupinu cisel na start (kazde cislo o interval pozdeji),\n";
    text += "; dalsi radky davaji jmena a kategorie.\n";
    if (!plan.race_name.empty()) text += "<" + plan.race_name + ">\n";
    const std::vector<PlannedEntrant>& list = plan.entrants;
    size_t i = 0;
    // The offset of the last entrant written. A group's step counts from here to its first number
    // and then from number to number, so the groups must stay in this order. Offsets 0, 30, 60,
    // 120, 180 give three groups: +0 with one number, +30 with two and +60 with two.
    int64_t previous = 0;
    while (i < list.size()) {
        // The longest run of entrants that start one and the same interval
        // after each other.
        int64_t step = list[i].offset - previous;
        // A group has at least its first entrant, so the outer loop moves on even when the next
        // gap differs. Entrants who start together have gap 0 and so form a group with +0 behind
        // the first of them.
        size_t end = i + 1;
        while (end < list.size() && list[end].offset - list[end - 1].offset == step) ++end;
        std::vector<int> numbers;
        for (size_t k = i; k < end; ++k) numbers.push_back(list[k].number);
        text += "\n" + number_list(numbers) + " +" + std::to_string(step) + "\n";
        for (size_t k = i; k < end; ++k) {
            const PlannedEntrant& e = list[k];
            // An entrant with neither text needs no line of its own: the group line above has
            // already given the number its start.
            if (e.name.empty() && e.category.empty()) continue;
            text += std::to_string(e.number);
            if (!e.name.empty()) text += " \"" + e.name + "\"";
            if (!e.category.empty()) text += " '" + e.category + "'";
            text += "\n";
        }
        previous = list[end - 1].offset;
        i = end;
    }
    return text;
}
