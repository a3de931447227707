// Text forms of times and dates.
#include "export/result_texts.hpp"

#include <cstdint>
#include <cstdio>

#include "core/time_format.hpp"
#include "core/wrap.hpp"
#include "host/host_clock.hpp"

namespace {

// The weekday names of the screen's clock, without the blanks that align them.
const char* weekday_name(int weekday) {
    // A weekday outside 0 to 6 falls back to entry 0, so the table is not read past its ends.
    const char* name = day_names[weekday >= 0 && weekday < 7 ? weekday : 0];
    while (*name == ' ') ++name;
    // The pointer leads into the entry of day_names, past its leading blanks; nothing is
    // allocated, and the caller must not free it.
    return name;
}

}  // namespace

// The sign is split off before the division, since -5 tenths have 0 hours and a minus taken from
// the hours would be lost: the result is "-0:00:00.5". 45297 tenths give 1 hour, 15 minutes, 29
// seconds and 7 tenths: "1:15:29.7".
std::string time_text(int32_t tenths) {
    if (tenths == no_time) return "";
    // In 64 bits: the most negative time has no positive 32-bit value.
    int64_t t = tenths;
    const char* sign = t < 0 ? "-" : "";
    if (t < 0) t = -t;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%lld", sign,
                  static_cast<long long>(t / 36000), static_cast<long long>(t / 600 % 60),
                  static_cast<long long>(t / 10 % 60), static_cast<long long>(t % 10));
    return text;
}

// Works like time_text without splitting into minutes; -5 gives "-0.5", the sign again kept apart
// from the whole seconds.
std::string seconds_text(int32_t tenths) {
    if (tenths == no_time) return "";
    int64_t t = tenths;
    const char* sign = t < 0 ? "-" : "";
    if (t < 0) t = -t;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%lld", sign, static_cast<long long>(t / 10),
                  static_cast<long long>(t % 10));
    return text;
}

// The offset is made positive before it is split, or both its hours and its minutes would carry a
// minus: -90 minutes come out as "-01:30". An offset of zero is written "+00:00".
std::string iso_time(int64_t calendar_seconds) {
    host::LocalStamp t = host::local_time(calendar_seconds);
    int offset = t.utc_offset_minutes;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, sign, offset / 60, offset % 60);
    return text;
}

std::string local_date_time(int64_t calendar_seconds) {
    host::LocalStamp t = host::local_time(calendar_seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%s %02d.%02d.%04d %02d:%02d", weekday_name(t.weekday), t.day,
                  t.month, t.year, t.hour, t.minute);
    return text;
}

std::string local_clock(int64_t calendar_seconds) {
    host::LocalStamp t = host::local_time(calendar_seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// Places count from 1; zero or less means no placing, whatever tied says.
std::string placing_text(const Placing& placing) {
    if (placing.place <= 0) return "";
    return std::to_string(placing.place) + (placing.tied ? "=" : "");
}

std::string without_controls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of UTF-8 letters would be negative and pass for
        // controls; as unsigned they are 0x80 or more and are copied unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // One byte becomes the three bytes of U+FFFD, so the result may outgrow the reserved
            // size. Tabs and line ends are replaced too.
            out += "\xEF\xBF\xBD";
        } else {
            out += c;
        }
    }
    return out;
}

std::string short_time(int32_t tenths) {
    if (tenths == no_time) return "";
    int64_t t = tenths;
    const char* sign = t < 0 ? "-" : "";
    if (t < 0) t = -t;
    // The limit is tested without the sign, and time_text gets the original value because it
    // handles the sign itself: 35999 gives "59:59.9", 36000 gives "1:00:00.0".
    if (t >= 36000) return time_text(tenths);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld:%02lld.%lld", sign, static_cast<long long>(t / 600),
                  static_cast<long long>(t / 10 % 60), static_cast<long long>(t % 10));
    return text;
}

// With time 6150 and best 6000 the difference is 150 tenths, shown as "+0:15.0".
std::string behind_text(int32_t time, int32_t best) {
    if (time == no_time || best == no_time) return "";
    // In 64 bits: two 32-bit times may be further apart than 32 bits hold.
    int64_t behind = static_cast<int64_t>(time) - best;
    if (behind <= 0) return "";
    // Capped so that the cast to 32 bits below cannot change the value.
    if (behind > INT32_MAX) behind = INT32_MAX;
    return "+" + short_time(static_cast<int32_t>(behind));
}

namespace {

// "v pondělí", "ve středu": the day as Czech says when something happened.
const char* const weekday_when[7] = {"v neděli",   "v pondělí", "v úterý", "ve středu",
                                     "ve čtvrtek", "v pátek",   "v sobotu"};

}  // namespace

std::string czech_date(int64_t calendar_seconds) {
    host::LocalStamp t = host::local_time(calendar_seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d. %d. %04d", t.day, t.month, t.year);
    return text;
}

std::string czech_date_time(int64_t calendar_seconds) {
    host::LocalStamp t = host::local_time(calendar_seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%d. %d. %04d v %d:%02d:%02d", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return text;
}

// The weekday picks its phrase from weekday_when, where 0 is Sunday; a number outside 0 to 6 takes
// entry 0, as in weekday_name.
std::string started_text(int64_t calendar_seconds) {
    host::LocalStamp t = host::local_time(calendar_seconds);
    char text[80];
    std::snprintf(text, sizeof text, "Zahájeno %s %d. %d. %04d v %d:%02d",
                  weekday_when[t.weekday >= 0 && t.weekday < 7 ? t.weekday : 0], t.day, t.month,
                  t.year, t.hour, t.minute);
    return text;
}

int text_columns(const std::string& text) {
    int columns = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so one per character:
    // "Žáci" has 6 bytes and 4 columns.
    for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

const char* finishes_words(int count) {
    if (count == 1) return "dojezd";
    if (count >= 2 && count <= 4) return "dojezdy";
    // Zero and everything from five up take this form, 21 to 24 included.
    return "dojezdů";
}

// Unlike the times above, a positive penalty shows its sign as well. 300 tenths give "+0:30", 305
// give "+0:30.5" and 37200 give "+1:02:00".
std::string penalty_text(int32_t tenths) {
    if (tenths == 0 || tenths == no_time) return "";
    int64_t t = tenths;
    const char* sign = t < 0 ? "-" : "+";
    if (t < 0) t = -t;
    int64_t s = t / 10;
    char text[40];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", sign,
                      static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                      static_cast<long long>(s % 60));
    } else {
        std::snprintf(text, sizeof text, "%s%lld:%02lld", sign, static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    }
    std::string out = text;
    if (t % 10 != 0) out += "." + std::to_string(t % 10);
    return out;
}

std::string undecided_line(const ExportRace& race) {
    if (race.undecided.empty()) return "";
    std::string line = "Bez rozhodnuti jury: ";
    // The bibs come from the start list as free text, so each goes through without_controls before
    // it joins the line.
    for (size_t i = 0; i < race.undecided.size(); ++i)
        line += (i ? ", " : "") + without_controls(race.undecided[i]);
    return line;
}

std::string race_status_text(const Entrant& e) {
    std::string text = status_text(e.status);
    // The second word is added only when the status is not already undecided, or it would appear
    // twice.
    if (e.undecided && e.status != EntrantStatus::undecided)
        text += std::string(", ") + status_text(EntrantStatus::undecided);
    return text;
}

// Starts from the race's own penalty and adds those in e.laps; a penalty in e.current is not
// counted. The sums go through wrap_add because overflow of a plain signed addition is undefined.
int32_t total_penalty(const Entrant& e) {
    int32_t sum = e.total.penalty;
    for (const RideResult& lap : e.laps) sum = wrap_add(sum, lap.penalty);
    return sum;
}

// Stops at the first entrant with a club; a race without entrants gives false.
bool any_club(const ExportRace& race) {
    for (const Entrant& e : race.entrants) {
        if (!e.club.empty()) return true;
    }
    return false;
}

bool any_decision(const ExportRace& race) {
    for (const Entrant& e : race.entrants) {
        if (!e.decisions.empty()) return true;
    }
    return false;
}
