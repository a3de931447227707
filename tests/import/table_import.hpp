// A table through the steps lapo-import takes with it, in main's order:
// the bytes decoded, the table read, the list planned, written and read
// back by lapo's own start-list reader. What lapo takes is the outcome.
#pragma once

#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

#include "import/read_back.hpp"
#include "import/start_list_plan.hpp"
#include "import/table_input.hpp"
#include "import/input_encoding.hpp"

namespace table_import {

// The options as the command line gives them; empty is not given.
struct Options {
    std::string file = "prihlasky.csv";  // the input's name, for the race name
    std::string encoding;
    std::string columns;
    std::string start_format;
    std::string zero;
    int interval = -1;
    std::string title;
    bool assign_numbers = false;
    bool last_two_digits = false;
};

struct Outcome {
    int status = 0;        // as lapo-import ends: 0 written, 1 wrong use, 2 the input
    std::string messages;  // what it says, a line each
    std::string list;      // what lapo read: "<race>" and "number start name / category"
    ReadBack back;
};

inline void say(Outcome& outcome, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) outcome.messages += line + "\n";
}

// The list as lapo took it, a line per entrant in lapo's order.
inline std::string list_text(const ReadBack& back) {
    std::string text = "<" + back.race_name + ">";
    for (const ReadEntrant& e : back.entrants) {
        text += "\n" + std::to_string(e.number) + " " + offset_text(e.start / 10) + " " + e.name;
        if (!e.category.empty()) text += " / " + e.category;
    }
    return text;
}

inline Outcome run(const std::string& bytes, const Options& options) {
    Outcome outcome;
    ImportOptions plan_options;
    std::vector<ColumnChoice> columns;
    std::string why;
    bool usage =
        (!options.columns.empty() && !parse_column_choices(options.columns, columns, why)) ||
        (!options.start_format.empty() &&
         !parse_start_format(options.start_format, plan_options.start_format)) ||
        (!options.encoding.empty() && known_encoding(options.encoding).empty());
    if (!options.zero.empty()) {
        plan_options.zero_given = true;
        plan_options.zero = parse_time_of_day(options.zero);
        usage = usage || plan_options.zero < 0;
    }
    if (usage) {
        outcome.status = 1;
        outcome.messages = "wrong use " + why;
        return outcome;
    }
    plan_options.interval_given = options.interval >= 0;
    plan_options.interval = options.interval;
    plan_options.title_given = !options.title.empty();
    plan_options.title = options.title;
    plan_options.assign_numbers = options.assign_numbers;
    plan_options.last_two_digits = options.last_two_digits;

    DecodedText text = decode_text(
        bytes, options.encoding.empty() ? std::string() : known_encoding(options.encoding));
    if (!text.ok) {
        outcome.status = 2;
        outcome.messages = text.error + "\n";
        return outcome;
    }
    outcome.messages = "kodovani vstupu: " + text.encoding + "\n";
    TableResult table = read_table(text.text, columns);
    if (table.usable) name_unnamed_race(table.list, options.file, plan_options);
    say(outcome, table.list.notes);
    say(outcome, table.list.warnings);
    say(outcome, table.list.errors);
    if (!table.usable) {
        outcome.status = table.wrong_use ? 1 : 2;
        return outcome;
    }
    ImportPlan plan = plan_start_list(table.list, plan_options);
    say(outcome, plan.notes);
    say(outcome, plan.warnings);
    say(outcome, plan.errors);
    if (!plan.errors.empty()) {
        outcome.status = plan.wrong_use ? 1 : 2;
        return outcome;
    }
    std::string list = start_list_text(plan, " test");
    bool in_utf8 = false;
    outcome.back = read_back_settled(list, plan, in_utf8);
    if (!outcome.back.read || !outcome.back.mismatch.empty()) {
        outcome.status = 3;
        outcome.messages +=
            "lapo reads it otherwise: " + outcome.back.fault + outcome.back.mismatch + "\n";
        return outcome;
    }
    outcome.list = list_text(outcome.back);
    return outcome;
}

// UTF-8 text in another encoding, as a spreadsheet saves it.
inline std::string encoded(const std::string& utf8, const char* encoding) {
    iconv_t convert = iconv_open(encoding, "UTF-8");
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in_at = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* out_at = out.data();
    size_t out_left = out.size();
    iconv(convert, &in_at, &in_left, &out_at, &out_left);
    iconv_close(convert);
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace table_import
