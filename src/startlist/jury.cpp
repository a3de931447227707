// The jury's decisions of lapo.jury, read against the start list.
#include "startlist/jury.hpp"

#include <cstdio>
#include <cstring>

#include "core/cp852.hpp"
#include "platform/platform.hpp"
#include "startlist/tokenizer.hpp"

namespace {

using PutLine = void (*)(const char*, void*);

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Only ASCII letters are raised; accented CP852 bytes pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The counters go on after the fault table is full. write_jury_summary relies on that to say how
// many faults it could not list.
void note_fault(JuryFile& jury, JuryFault fault) {
    if (fault.kind == JURY_REASON_CUT) {
        ++jury.warnings;
    } else {
        ++jury.errors;
    }
    if (jury.faults_kept < jury_fault_slots) jury.faults[jury.faults_kept++] = fault;
}

// The word of a status, in either language, case aside.
int16_t status_kind(const char* word, int length) {
    struct Word {
        const char* text;
        int16_t kind;
    };
    // The words here must be in upper case, because only the word from the file is raised before
    // comparing.
    static constexpr Word words[] = {
        {"DNS", JURY_DNS}, {"NEST", JURY_DNS},    {"DNF", JURY_DNF},
        {"NEDOJEL", JURY_DNF}, {"DSQ", JURY_DSQ}, {"DISK", JURY_DSQ},
    };
    for (const Word& w : words) {
        // The word is a slice of the line without a terminator, so the lengths are compared first;
        // that also keeps "DN" or "DNSX" from matching "DNS". No match returns 0, which the caller
        // takes as a fault.
        if (static_cast<int>(std::strlen(w.text)) != length) continue;
        bool same = true;
        for (int i = 0; i < length; ++i) same = same && upper(word[i]) == w.text[i];
        if (same) return w.kind;
    }
    return 0;
}

// s, m:ss or h:mm:ss; false for anything else or ten hours and more.
bool penalty_seconds(const char* text, int length, int32_t& seconds) {
    int32_t parts[3] = {};
    int count = 0;
    int digits = 0;
    // Runs one step past the last character, so that the end of the text closes the last part just
    // as a colon does.
    for (int i = 0; i <= length; ++i) {
        if (i == length || text[i] == ':') {
            if (digits == 0 || count == 3) return false;
            // Parts after the first need exactly two digits: "1:05" is accepted and "1:5" is not.
            if (count > 0 && digits != 2) return false;
            ++count;
            digits = 0;
            continue;
        }
        // Five digits at most keep the sums within 32 bits: even 99999 hours with 59:59 come to
        // 359,999,999 seconds.
        if (!is_digit(text[i]) || digits == 5) return false;
        parts[count] = parts[count] * 10 + (text[i] - '0');
        ++digits;
    }
    if (count == 1) {
        seconds = parts[0];
    } else if (count == 2) {
        // Only the parts after the first are held below 60, so "90:00" is valid and gives 5400.
        if (parts[1] >= 60) return false;
        seconds = parts[0] * 60 + parts[1];
    } else {
        if (parts[1] >= 60 || parts[2] >= 60) return false;
        // For 1:02:03 this is (1 * 60 + 2) * 60 + 3 = 3723.
        seconds = (parts[0] * 60 + parts[1]) * 60 + parts[2];
    }
    return seconds < jury_penalty_limit;
}

// An entrant may have one penalty and one status for the same lap or for the whole race, but not
// two of either: DNS after DSQ is a fault, while DSQ beside +1:00 is not. The earlier decision
// stands, and the fault carries its line.
void add_decision(JuryFile& jury, const JuryDecision& decision) {
    bool penalty = decision.kind == JURY_PENALTY;
    for (int i = 0; i < jury.count; ++i) {
        const JuryDecision& d = jury.decisions[i];
        if (d.number == decision.number && d.lap == decision.lap &&
            (d.kind == JURY_PENALTY) == penalty) {
            note_fault(jury, JuryFault{JURY_FAULT_TWICE, decision.line, decision.number,
                                       decision.lap, d.line});
            return;
        }
    }
    if (jury.count < jury_decision_slots) jury.decisions[jury.count++] = decision;
}

// A line's UTF-8 bytes as CP852, in place: a character CP852 lacks, or
// bytes that are no UTF-8, become '?'.
void utf8_line_to_cp852(char* line) {
    // Converting in place works because each character takes at least one byte and yields exactly
    // one, so out never overtakes in.
    auto* in = reinterpret_cast<unsigned char*>(line);
    char* out = line;
    while (*in != 0) {
        unsigned char b = *in++;
        if (b < 128) {
            *out++ = static_cast<char>(b);
            continue;
        }
        // The lead byte tells how many continuation bytes follow; 128..191 cannot begin a
        // character and gives -1, hence '?'.
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t code = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : b & 0x1F;
        bool ok = more > 0;
        for (int i = 0; ok && i < more; ++i) {
            // The byte that breaks a sequence is not consumed but read again as a new character:
            // C3 41 gives "?A". The terminating zero fails this test too, so a sequence cut short
            // by the line end does not run past it.
            if ((*in & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C4 8D gives 4 * 64 + 13 = 269, which is
            // U+010D.
            code = (code << 6) | (*in++ & 0x3F);
        }
        int byte = ok ? cp852_byte(code) : 0;
        *out++ = byte != 0 ? static_cast<char>(byte) : '?';
    }
    *out = 0;
}

const char* kind_text(int16_t kind) {
    switch (kind) {
    case JURY_DNS: return "DNS nestartoval";
    case JURY_DNF: return "DNF nedojel";
    case JURY_DSQ: return "DSQ diskvalifikovan";
    default: return "trest";
    }
}

// Overwrites control bytes in the caller's buffer, so the line must be writable. A tab inside a
// reason comes out as '?' as well.
void put_text(char* line, PutLine put_line, void* context) {
    for (char* c = line; *c != 0; ++c) {
        auto b = static_cast<unsigned char>(*c);
        if (b < 32 || b == 127) *c = '?';
    }
    put_line(line, context);
}

void write_fault(const JuryFault& f, PutLine put_line, void* context) {
    char line[jury_line_width];
    const char* warning = f.kind == JURY_REASON_CUT ? "varovani" : "chyba";
    // The prefix has to fit in the line, since its length both places the rest of the message and
    // sets the room left for it.
    int used = std::snprintf(line, sizeof line, "lapo.jury radek %i: %s: ", f.line, warning);
    char* rest = line + used;
    int room = static_cast<int>(sizeof line) - used;
    switch (f.kind) {
    case JURY_FAULT_NUMBER:
        std::snprintf(rest, room, "ocekavano startovni cislo 0..99, pripadne s kolem (12/2)");
        break;
    case JURY_FAULT_LAP:
        // The range is literal text while read_jury_line tests against lap_limit, so the two must
        // change together.
        std::snprintf(rest, room, "kolo %i neni 1..5", f.lap);
        break;
    case JURY_FAULT_DECISION:
        std::snprintf(rest, room, "za cislem ocekavano DNS, DNF, DSQ (NEST, NEDOJEL, DISK) nebo trest +m:ss");
        break;
    case JURY_FAULT_TIME:
        std::snprintf(rest, room, "trest ocekavan jako +m:ss, +h:mm:ss nebo +sekundy (pod 10 hodin)");
        break;
    case JURY_FAULT_UNLISTED:
        std::snprintf(rest, room, "cislo %i neni na startlistu", f.number);
        break;
    case JURY_FAULT_TWICE:
        // Lap 0 stands for the whole race, so the message then names no lap.
        if (f.lap == 0) {
            std::snprintf(rest, room, "cislo %i uz ma rozhodnuti na radku %i", f.number,
                          f.first_line);
        } else {
            std::snprintf(rest, room, "cislo %i v %i. kole uz ma rozhodnuti na radku %i",
                          f.number, f.lap, f.first_line);
        }
        break;
    case JURY_FAULT_TOO_LONG:
        std::snprintf(rest, room, "radek delsi nez %i znaku", jury_line_width);
        break;
    case JURY_FAULT_READ:
        std::snprintf(rest, room, "soubor nejde precist");
        break;
    case JURY_REASON_CUT:
        std::snprintf(rest, room, "duvod delsi nez %i znaku, zkracen", jury_reason_width);
        break;
    default: break;
    }
    put_text(line, put_line, context);
}

}  // namespace

// Takes number, optional lap, decision and reason in that order: "12/2 +1:30 text" is entrant 12,
// lap 2, 90 seconds. The first error notes one fault and drops the line; an overlong reason alone
// is cut and the decision kept. The start list must already be in race.participants.
void read_jury_line(JuryFile& jury, const char* cp852_line, int16_t line) {
    // A comment runs from '#' to the end of the line.
    int end = 0;
    while (cp852_line[end] != 0 && cp852_line[end] != '#') ++end;
    while (end > 0 && (is_space(cp852_line[end - 1]) || cp852_line[end - 1] == '\r')) --end;
    int at = 0;
    while (at < end && is_space(cp852_line[at])) ++at;
    // Empty lines and lines with only a comment are neither decisions nor faults.
    if (at == end) return;

    JuryDecision d;
    d.line = line;
    int digits = 0;
    int32_t number = 0;
    // At most four digits are taken, so number cannot overflow; a fifth one is left standing and
    // fails the test for the end of the number.
    while (at < end && is_digit(cp852_line[at]) && digits < 4) {
        number = number * 10 + (cp852_line[at++] - '0');
        ++digits;
    }
    bool number_ends = at == end || is_space(cp852_line[at]) || cp852_line[at] == '/';
    if (digits == 0 || !number_ends || number >= participant_slots) {
        note_fault(jury, JuryFault{JURY_FAULT_NUMBER, line});
        return;
    }
    d.number = static_cast<int16_t>(number);
    if (at < end && cp852_line[at] == '/') {
        ++at;
        int32_t lap = 0;
        digits = 0;
        while (at < end && is_digit(cp852_line[at]) && digits < 4) {
            lap = lap * 10 + (cp852_line[at++] - '0');
            ++digits;
        }
        // A missing or malformed lap, as in "12/", counts as a number fault; a readable one out of
        // range, as in "12/0", gets the lap fault below.
        if (digits == 0 || (at < end && !is_space(cp852_line[at]))) {
            note_fault(jury, JuryFault{JURY_FAULT_NUMBER, line});
            return;
        }
        if (lap < 1 || lap > lap_limit) {
            note_fault(jury, JuryFault{JURY_FAULT_LAP, line, d.number, static_cast<int16_t>(lap)});
            return;
        }
        d.lap = static_cast<int16_t>(lap);
    }
    while (at < end && is_space(cp852_line[at])) ++at;
    int word = at;
    while (at < end && !is_space(cp852_line[at])) ++at;
    int length = at - word;
    // A lone "+" goes on to the status words and is reported as a missing decision, while "+x" is
    // reported as a bad time. A line that ends after the number has length 0 here and is also a
    // missing decision.
    if (length > 1 && cp852_line[word] == '+') {
        if (!penalty_seconds(cp852_line + word + 1, length - 1, d.penalty)) {
            note_fault(jury, JuryFault{JURY_FAULT_TIME, line, d.number});
            return;
        }
        d.kind = JURY_PENALTY;
    } else {
        d.kind = status_kind(cp852_line + word, length);
        if (d.kind == 0) {
            note_fault(jury, JuryFault{JURY_FAULT_DECISION, line, d.number});
            return;
        }
    }
    // An entrant without a start time is not on the start list. This comes after the syntax
    // checks, so a malformed line is reported for its form first.
    if (race.participants[d.number].start_time == no_time) {
        note_fault(jury, JuryFault{JURY_FAULT_UNLISTED, line, d.number});
        return;
    }
    while (at < end && is_space(cp852_line[at])) ++at;
    int reason = end - at;
    if (reason > jury_reason_width) {
        note_fault(jury, JuryFault{JURY_REASON_CUT, line, d.number, d.lap});
        // The cut may fall just after a blank, so trailing blanks are trimmed once more.
        reason = jury_reason_width;
        while (reason > 0 && is_space(cp852_line[at + reason - 1])) --reason;
    }
    std::memcpy(d.reason, cp852_line + at, static_cast<size_t>(reason));
    d.reason[reason] = 0;
    add_decision(jury, d);
}

// Replaces whatever jury held, then reads the file twice: once to find its encoding and once to
// split it into lines for read_jury_line. Faults gather in jury and do not stop the later lines
// from being read.
void load_jury_file(JuryFile& jury) {
    jury = JuryFile{};
    platform::FileHandle file = platform::file_open_read(jury_file_name);
    // No file is no fault: present stays unset and no decisions are taken.
    if (file < 0) return;
    jury.present = true;
    // The encoding as the start list's: a whole pass first.
    static TokenReader reader;
    // The reader is static, so it keeps the state of an earlier load unless it is cleared here.
    reader = TokenReader{};
    StartListEncoding found = detect_start_list_encoding(reader, file);
    platform::file_close(file);
    if (found.encoding == START_LIST_UNREAD) {
        note_fault(jury, JuryFault{JURY_FAULT_READ, found.unread_line});
        return;
    }
    jury.encoding = found.encoding;
    // In any other encoding the bytes go to read_jury_line unconverted.
    bool utf8 = found.encoding == START_LIST_UTF8 || found.encoding == START_LIST_UTF8_BOM;
    file = platform::file_open_read(jury_file_name);
    if (file < 0) {
        note_fault(jury, JuryFault{JURY_FAULT_READ, 1});
        return;
    }
    // The extra byte holds the terminator that finish_line writes when the line is filled to the
    // full width.
    char line[jury_line_width + 1];
    int used = 0;
    bool too_long = false;
    int16_t line_number = 1;
    unsigned char chunk[4096];
    bool first_bytes = true;
    // Ends the gathered line and readies used, too_long and line_number for the next one. An
    // overlong line is only reported, not parsed in part, since a cut could change its meaning.
    // The width counts bytes before conversion, so an accented letter in UTF-8 takes two.
    auto finish_line = [&]() {
        line[used] = 0;
        if (too_long) {
            note_fault(jury, JuryFault{JURY_FAULT_TOO_LONG, line_number});
        } else {
            if (utf8) utf8_line_to_cp852(line);
            read_jury_line(jury, line, line_number);
        }
        used = 0;
        too_long = false;
        // The number stays at INT16_MAX in a longer file instead of overflowing.
        if (line_number < INT16_MAX) ++line_number;
    };
    bool ended = false;
    while (!ended) {
        size_t got = platform::file_read(file, chunk, sizeof chunk);
        // Zero bytes mean either the end or a failed read; file_failed tells them apart after the
        // loop.
        if (got == 0) break;
        size_t k = 0;
        if (first_bytes && found.encoding == START_LIST_UTF8_BOM && got >= 3) k = 3;
        first_bytes = false;
        for (; k < got; ++k) {
            unsigned char b = chunk[k];
            if (b == 26) {  // Ctrl-Z ends a DOS text, as in the start list
                // The break leaves only the loop over the chunk; the flag is what stops further
                // reading.
                ended = true;
                break;
            }
            if (b == '\n') {
                finish_line();
            } else if (used < jury_line_width) {
                // A zero byte would end the string early and hide the rest of the line, so it
                // becomes '?', which the parser can report.
                line[used++] = static_cast<char>(b == 0 ? '?' : b);
            } else {
                too_long = true;
            }
        }
    }
    // Asked before the file is closed, and before the last finish_line moves line_number on.
    if (platform::file_failed(file)) note_fault(jury, JuryFault{JURY_FAULT_READ, line_number});
    platform::file_close(file);
    // A last line without a newline is still waiting here and has to be finished too.
    if (used > 0 || too_long) finish_line();
}

// Lists the accepted decisions, then the faults kept, then one closing verdict, each line handed
// to put_line with context passed through unchanged.
void write_jury_summary(const JuryFile& jury, PutLine put_line, void* context) {
    char line[jury_line_width + 40];
    put_line("", context);
    std::snprintf(line, sizeof line, "Rozhodnuti jury lapo.jury: %i", jury.count);
    put_text(line, put_line, context);
    for (int i = 0; i < jury.count; ++i) {
        const JuryDecision& d = jury.decisions[i];
        char lap[16] = "zavod";
        if (d.lap > 0) std::snprintf(lap, sizeof lap, "%i. kolo", d.lap);
        char what[40];
        if (d.kind == JURY_PENALTY) {
            int32_t s = d.penalty;
            // 3723 seconds print as +1:02:03: 3723 / 3600 is 1, 62 % 60 is 2 and 3723 % 60 is 3.
            std::snprintf(what, sizeof what, "trest +%i:%02i:%02i", static_cast<int>(s / 3600),
                          static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
        } else {
            std::snprintf(what, sizeof what, "%s", kind_text(d.kind));
        }
        std::snprintf(line, sizeof line, "radek %3i: cislo %2i, %-7s %-20s %s", d.line, d.number,
                      lap, what, d.reason);
        // An empty reason leaves the padding of the decision column at the end of the line, so it
        // is trimmed.
        size_t end = std::strlen(line);
        while (end > 0 && line[end - 1] == ' ') line[--end] = 0;
        put_text(line, put_line, context);
    }
    for (int i = 0; i < jury.faults_kept; ++i) write_fault(jury.faults[i], put_line, context);
    int all = jury.errors + jury.warnings;
    // Faults beyond the table were counted but not kept: 25 counted with 20 kept ends the list
    // with "a dalsich 5".
    if (all > jury.faults_kept) {
        std::snprintf(line, sizeof line, "... a dalsich %i", all - jury.faults_kept);
        put_text(line, put_line, context);
    }
    // Errors take precedence: when there are both, the closing line gives only the number of
    // errors.
    if (jury.errors > 0) {
        std::snprintf(line, sizeof line, "Chyby v lapo.jury: %i", jury.errors);
        put_text(line, put_line, context);
    } else if (jury.warnings > 0) {
        std::snprintf(line, sizeof line, "Varovani v lapo.jury: %i", jury.warnings);
        put_text(line, put_line, context);
    } else {
        put_line("Rozhodnuti jury jsou v poradku.", context);
    }
}
