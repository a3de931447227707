// Start times as a table writes them.
#include "import/source_list.hpp"

#include <cctype>

// Blanks go from both ends first, then no-break spaces, which take two bytes in UTF-8 and so are
// compared and skipped in pairs. A text of nothing but blanks comes back empty.
std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    // A no-break space of a spreadsheet's number format.
    while (end - begin >= 2 && text.compare(begin, 2, "\xC2\xA0") == 0) begin += 2;
    while (end - begin >= 2 && text.compare(end - 2, 2, "\xC2\xA0") == 0) end -= 2;
    return text.substr(begin, end - begin);
}

namespace {

// An empty text does not count as digits, so split_time refuses "10:" and "10:01." alike. The cast
// keeps isdigit defined for bytes above 0x7F where char is signed.
bool all_digits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Splits "h:mm:ss[.f]" into its parts; false when it is no such text.
bool split_time(const std::string& text, std::vector<std::string>& parts, std::string& fraction) {
    parts.clear();
    fraction.clear();
    std::string body = text;
    size_t point = body.find_first_of(".,");
    if (point != std::string::npos) {
        fraction = body.substr(point + 1);
        body.resize(point);
        if (!all_digits(fraction)) return false;
    }
    size_t from = 0;
    for (;;) {
        size_t colon = body.find(':', from);
        parts.push_back(
            body.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        // At most nine digits keep std::stoll in range in parse_start_text, and its sum within
        // int64_t.
        if (!all_digits(parts[i]) || parts[i].size() > 9) return false;
        // Minutes and seconds behind a colon have two digits.
        if (i > 0 && parts[i].size() != 2) return false;
    }
    return parts.size() <= 3;
}

}  // namespace

// "4" gives 400 milliseconds, "4005" gives 400 with below_millis set. Missing places count as 0,
// so empty digits clear all three fields.
void take_fraction(const std::string& digits, StartValue& value) {
    value.fraction = digits.find_first_not_of('0') != std::string::npos;
    value.millis = 0;
    for (size_t i = 0; i < 3; ++i)
        value.millis = value.millis * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    value.below_millis =
        digits.size() > 3 && digits.find_first_not_of('0', 3) != std::string::npos;
}

StartValue parse_start_text(const std::string& written) {
    StartValue value;
    value.text = trimmed(written);
    if (value.text.empty()) return value;
    std::string text = value.text;
    bool plus = text[0] == '+';
    if (plus) text.erase(0, 1);
    std::vector<std::string> parts;
    std::string fraction;
    // Set before the checks, so each early return below leaves the text malformed; kind and
    // seconds are filled in only once a text has passed.
    value.kind = StartValue::malformed;
    if (!split_time(text, parts, fraction)) return value;
    take_fraction(fraction, value);
    int64_t seconds = 0;
    // Each further part multiplies what came before by 60: 10:01 gives 601, 10:01:00 gives 36060,
    // and a single number stays plain seconds.
    for (const std::string& part : parts) seconds = seconds * 60 + std::stoll(part);
    if (parts.size() == 3 && !plus) {
        if (std::stoll(parts[1]) > 59 || std::stoll(parts[2]) > 59 || std::stoll(parts[0]) > 23)
            return value;
        value.kind = StartValue::clock;
        value.undated = true;
    } else if (parts.size() == 2 && !plus && fraction.empty() && std::stoll(parts[0]) <= 23) {
        // 10:01 is a spreadsheet's h:mm as much as m:ss; no part of a
        // second is ever written behind minutes.
        if (std::stoll(parts[1]) > 59) return value;
        value.kind = StartValue::unsure;
    } else {
        // The first part has no upper limit here: 75:30 is 4530 seconds, +25:00:00 is 90000.
        // 10:01.5 lands here too, as its fraction rules out h:mm.
        if (parts.size() >= 2 && std::stoll(parts.back()) > 59) return value;
        if (parts.size() == 3 && std::stoll(parts[1]) > 59) return value;
        value.kind = StartValue::offset;
    }
    value.seconds = seconds;
    return value;
}

// When the word is unknown, format keeps the value it had.
bool parse_start_format(const std::string& text, StartFormat& format) {
    if (text == "h:mm" || text == "h:mm:ss" || text == "time" || text == "cas") {
        format = StartFormat::time_of_day;
        return true;
    }
    if (text == "m:ss" || text == "offset" || text == "odstup") {
        format = StartFormat::offset;
        return true;
    }
    return false;
}

std::string excerpt(const std::string& utf8) {
    constexpr size_t shown_characters = 48;
    std::string text;
    size_t characters = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        bool continuation = (byte & 0xC0) == 0x80;
        // The limit is met at the first byte of the 49th character, so the cut never falls between
        // the bytes of one character, and a text of exactly 48 gets no dots.
        if (!continuation && ++characters > shown_characters) return text + "...";
        // A line break of a quoted field would break the message's line.
        text += byte < 0x20 || byte == 0x7F ? ' ' : utf8[i];
    }
    return text;
}

// Stricter than a start cell: 10:01 is unsure there and gives -1 here, as does a part of a second
// that is not zero, while 10:00:00.0 gives 36000.
int64_t parse_time_of_day(const std::string& text) {
    StartValue value = parse_start_text(text);
    if (value.kind != StartValue::clock || value.fraction) return -1;
    return value.seconds;
}
