// Number formats of spreadsheet cells.
#include "import/cell_format.hpp"
#include "import/civil_date.hpp"
#include "import/input_encoding.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Turns the number of a spreadsheet cell into text by the cell's format code. A code is first cut
// into tokens, and in the same pass each m is settled as month or minutes; the date test and the
// formatter both work from that list, so they agree on what a code shows. The formatter then takes
// one of three ways: plain number, signed duration, or date with time of day. Dates go from a day
// count through the 1899-12-30 epoch to year, month and day.
enum class Part {
    literal,
    year,
    month,
    minute,
    day,
    hour,
    second,
    elapsed_hours,
    elapsed_minutes,
    elapsed_seconds,
    fraction,
    am_pm,
    digit
};

// count is the length of a letter run (mm gives 2) or the number of zeros of a fraction; elapsed
// parts and am_pm leave it 0.
struct Token {
    Part part = Part::literal;
    int count = 0;
    std::string text;  // of a literal
};

// Fraction and AM/PM count as time so that they fall inside the stretch of tokens that
// formatted_number replaces by one h:mm:ss.
bool is_time(Part part) {
    return part == Part::hour || part == Part::minute || part == Part::second ||
           part == Part::elapsed_hours || part == Part::elapsed_minutes ||
           part == Part::elapsed_seconds || part == Part::fraction || part == Part::am_pm;
}

bool is_date(Part part) { return part == Part::year || part == Part::month || part == Part::day; }

// letter must be given in lower case, as only the text is folded. Empty text is refused, so [] is
// not an elapsed time.
bool same_letters(const std::string& text, char letter) {
    if (text.empty()) return false;
    for (char c : text) {
        if (std::tolower(static_cast<unsigned char>(c)) != letter) return false;
    }
    return true;
}

// The first section of the code (the one for positive numbers) in tokens.
std::vector<Token> tokens_of(const std::string& code) {
    std::vector<Token> tokens;
    // Neighbouring literals are joined into one token.
    auto literal = [&](const std::string& text) {
        if (!tokens.empty() && tokens.back().part == Part::literal)
            tokens.back().text += text;
        else
            tokens.push_back(Token{Part::literal, 0, text});
    };
    size_t i = 0;
    while (i < code.size()) {
        char c = code[i];
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == ';') break;
        if (c == '"') {
            size_t end = code.find('"', i + 1);
            // An unclosed quote runs to the end of the code; i then passes the size and the loop
            // ends.
            if (end == std::string::npos) end = code.size();
            literal(code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 < code.size()) literal(code.substr(i + 1, 1));
            i += 2;
        } else if (c == '_') {
            // The underscore stands for a blank as wide as the character after it, so that
            // character is skipped and one blank written.
            literal(" ");
            i += 2;
        } else if (c == '*') {
            // The character after the star is a fill for the column's width and is no part of the
            // text.
            i += 2;
        } else if (c == '[') {
            size_t end = code.find(']', i + 1);
            if (end == std::string::npos) end = code.size();
            std::string inside = code.substr(i + 1, end - i - 1);
            if (same_letters(inside, 'h')) tokens.push_back(Token{Part::elapsed_hours, 0, ""});
            if (same_letters(inside, 'm')) tokens.push_back(Token{Part::elapsed_minutes, 0, ""});
            if (same_letters(inside, 's')) tokens.push_back(Token{Part::elapsed_seconds, 0, ""});
            i = end + 1;  // colours, locales and conditions show nothing
        } else if (starts_with_folded(code, i, "am/pm")) {
            tokens.push_back(Token{Part::am_pm, 0, ""});
            i += 5;
        } else if (starts_with_folded(code, i, "a/p")) {
            tokens.push_back(Token{Part::am_pm, 0, ""});
            i += 3;
        } else if (starts_with_folded(code, i, "general")) {
            // Tested before the single letters, or the e in the word would become a year token.
            i += 7;
        } else if (lower == 'y' || lower == 'e' || lower == 'm' || lower == 'd' || lower == 'h' ||
                   lower == 's') {
            // A run of one letter is one token, since its length chooses the form: d, dd, ddd and
            // dddd all differ.
            size_t end = i;
            while (end < code.size() &&
                   std::tolower(static_cast<unsigned char>(code[end])) == lower)
                ++end;
            Part part = lower == 'd'   ? Part::day
                        : lower == 'h' ? Part::hour
                        : lower == 's' ? Part::second
                        : lower == 'm' ? Part::month
                                       : Part::year;
            tokens.push_back(Token{part, static_cast<int>(end - i), ""});
            i = end;
        } else if (c == '.' && !tokens.empty() &&
                   (tokens.back().part == Part::second ||
                    tokens.back().part == Part::elapsed_seconds) &&
                   i + 1 < code.size() && code[i + 1] == '0') {
            // Only a point directly after seconds and before a zero starts a fraction: ss.00 gives
            // count 2. Any other point is a literal.
            size_t end = i + 1;
            while (end < code.size() && code[end] == '0') ++end;
            tokens.push_back(Token{Part::fraction, static_cast<int>(end - i - 1), ""});
            i = end;
        } else if (c == '0' || c == '#' || c == '?' || c == '@') {
            tokens.push_back(Token{Part::digit, 1, ""});
            ++i;
        } else {
            literal(code.substr(i, 1));
            ++i;
        }
    }
    // m is minutes after hours or before seconds, else the month.
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].part != Part::month) continue;
        // The nearest tokens that are not literals decide, so separators do not matter. In
        // yyyy-mm-dd h:mm the first mm lies between year and day and stays the month; the second
        // follows the hour and becomes minutes.
        Part before = Part::literal, after = Part::literal;
        for (size_t b = k; b-- > 0;) {
            if (tokens[b].part != Part::literal) {
                before = tokens[b].part;
                break;
            }
        }
        for (size_t a = k + 1; a < tokens.size(); ++a) {
            if (tokens[a].part != Part::literal) {
                after = tokens[a].part;
                break;
            }
        }
        if (before == Part::hour || before == Part::elapsed_hours || after == Part::second ||
            after == Part::elapsed_seconds)
            tokens[k].part = Part::minute;
    }
    return tokens;
}

// The inverse of days_from_civil: z counts from 1970-01-01. The shift moves day 0 to 1 March of
// year 0, so that a leap day is the last day of its counted year.
void civil_from_days(int64_t z, int64_t& year, int64_t& month, int64_t& day) {
    z += 719468;
    // Division truncates toward zero, so a negative z is lowered first to land in the era (400
    // years, 146097 days) that holds it.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March = 0. For z = 0, doy is 306 and mp 10, which gives day 1, month
    // 1.
    const int64_t mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, hence one more.
    year = yoe + era * 400 + (month <= 2);
}

// Negative, as the epoch lies before 1970; added to a cell's day count it gives days since
// 1970-01-01.
const int64_t epoch_days = days_from_civil(1899, 12, 30);

const char* const month_names[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
const char* const weekday_names[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};

std::string padded(int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

// Writes one date token for a whole day count. One or two letters give digits, three a short name,
// more the full name; a part that is no date gives "".
std::string date_part(const Token& token, int64_t days) {
    int64_t year, month, day;
    civil_from_days(days + epoch_days, year, month, day);
    // Excel's day 60 is 29 February 1900, a day that never was; the days
    // before it are counted from 31 December 1899.
    if (days < 60) civil_from_days(days + epoch_days + 1, year, month, day);
    // Day 59 is 28 February and day 61 is 1 March, both from the calendar; only day 60 has to be
    // set by hand.
    if (days == 60) year = 1900, month = 2, day = 29;
    switch (token.part) {
    case Part::year: return token.count <= 2 ? padded(year % 100, 2) : padded(year, 4);
    case Part::month:
        if (token.count <= 2) return padded(month, token.count);
        return token.count == 3 ? std::string(month_names[month - 1], 3)
                                : std::string(month_names[month - 1]);
    case Part::day: {
        if (token.count <= 2) return padded(day, token.count);
        // Monday is 0. Adding 7 keeps the remainder positive for days before 1970. Day 45292 is
        // 19723 days after 1970-01-01, remainder 4, so (4 + 7 + 3) % 7 = 0, a Monday.
        int64_t weekday = ((days + epoch_days) % 7 + 7 + 3) % 7;  // 1970-01-01 was a Thursday
        return token.count == 3 ? std::string(weekday_names[weekday], 3)
                                : std::string(weekday_names[weekday]);
    }
    default: return "";
    }
}

}  // namespace

// An empty result makes no tokens, so formatted_number falls back to number_text for it.
std::string builtin_number_format(int id) {
    switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 14: return "yyyy-mm-dd";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "yyyy-mm-dd h:mm";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 49: return "@";
    default:
        // The East Asian dates of the system's locale.
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return "yyyy-mm-dd";
        return "";
    }
}

bool is_date_time_format(const std::string& code) {
    for (const Token& token : tokens_of(code)) {
        if (is_date(token.part) || is_time(token.part)) return true;
    }
    return false;
}

// A value that is not finite gives "".
std::string number_text(double value) {
    if (!std::isfinite(value)) return "";
    char text[40];
    // Below 1e15 a whole double prints exactly and without an exponent. Negative zero is replaced
    // by 0.0, or it would print as -0.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value == 0 ? 0.0 : value);
    else
        std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// 1 March 1900 gives 61, the count that date_part turns back into that day.
double day_count(int year, int month, int day) {
    return static_cast<double>(days_from_civil(year, month, day) - epoch_days);
}

std::string formatted_number(double value, const std::string& code) {
    std::vector<Token> tokens = tokens_of(code);
    bool date = false, time = false, hours = false, elapsed = false;
    int digits = 0;
    for (const Token& token : tokens) {
        date = date || is_date(token.part);
        time = time || is_time(token.part);
        hours = hours || token.part == Part::hour;
        elapsed = elapsed || token.part == Part::elapsed_hours ||
                  token.part == Part::elapsed_minutes || token.part == Part::elapsed_seconds;
        // At most milliseconds are written, however many zeros the code has.
        if (token.part == Part::fraction) digits = token.count > 3 ? 3 : token.count;
    }
    // Up to the year 9999, as the spreadsheets have it.
    if ((!date && !time) || !std::isfinite(value) || std::fabs(value) >= 2958466.0)
        return number_text(value);
    int64_t scale = digits == 0 ? 1 : digits == 1 ? 10 : digits == 2 ? 100 : 1000;
    // units are seconds times scale. Without long_hours the hours appear only when there are some:
    // 3599 seconds give 59:59, 3600 give 1:00:00.
    auto time_text = [&](int64_t units, bool long_hours) {
        int64_t whole = units / scale;
        int64_t part = units % scale;
        int64_t h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
        std::string text = long_hours || h > 0
                               ? std::to_string(h) + ":" + padded(m, 2) + ":" + padded(s, 2)
                               : std::to_string(m) + ":" + padded(s, 2);
        // A zero fraction is left out; padding keeps 5 hundredths as .05 instead of .5.
        if (part != 0) text += "." + padded(part, digits);
        return text;
    };

    if (time && !date && (elapsed || !hours)) {
        // A duration: an offset from the start.
        auto units = static_cast<int64_t>(std::llround(std::fabs(value) * 86400.0 * scale));
        bool long_hours = false;
        for (const Token& token : tokens)
            long_hours = long_hours || token.part == Part::elapsed_hours;
        return (value < 0 ? "-" : "+") + time_text(units, long_hours);
    }
    // No date or time of day lies before day 0, so the bare number is shown.
    if (value < 0) return number_text(value);
    int64_t units_of_day = 86400 * scale;
    // With a time the value is rounded before it is split, so a moment just short of midnight
    // carries into the next day: 1.999999 becomes day 2, 0:00:00. A date alone is floored, so a
    // late hour cannot move it on.
    auto units =
        static_cast<int64_t>(time ? std::llround(value * 86400.0 * static_cast<double>(scale))
                                  : static_cast<int64_t>(std::floor(value)) * units_of_day);
    int64_t days = units / units_of_day;
    int64_t of_day = units % units_of_day;
    // The date as the format orders it, the time of day in its place as
    // h:mm:ss; what the format writes around the time alone is left out.
    size_t first_time = tokens.size(), last_time = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!is_time(tokens[k].part)) continue;
        if (first_time == tokens.size()) first_time = k;
        last_time = k;
    }
    bool date_before = false, date_after = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!is_date(tokens[k].part)) continue;
        if (k < first_time) date_before = true;
        if (time && k > last_time) date_after = true;
    }
    std::string text;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& token = tokens[k];
        if (time && k == first_time) {
            // One full time stands for all tokens from the first to the last time token, which
            // also drops AM/PM. 45292.4375 under yyyy-mm-dd h:mm gives 2024-01-01 10:30:00.
            text += time_text(of_day, true);
            continue;
        }
        if (time && k > first_time && k <= last_time) continue;
        if (token.part == Part::literal) {
            // Literals stay only on a side of the time that has a date: the blank in yyyy-mm-dd
            // h:mm is kept, a word before a lone h:mm is dropped.
            bool keep = time ? (k < first_time ? date_before : date_after) : true;
            if (keep) text += token.text;
            continue;
        }
        // Digit tokens write nothing in a date or time.
        if (is_date(token.part)) text += date_part(token, days);
    }
    // Blanks around a time of day the format wrote alone.
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    // Text of blanks alone gives "".
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}
