// IOF XML 3.0 of the results and the start list, written by libxml2's
// writer: the escapes and the encoding are the library's.
#include "export/iof_output.hpp"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/program_texts.hpp"
#include "export/result_texts.hpp"
#include "export/shared_library.hpp"
#include "host/host_clock.hpp"

namespace {

const char* const iof_namespace = "http://www.orienteering.org/datastandard/3.0";

// The functions of libxml2's writer the IOF XML needs, looked up when the
// first list is written.
#define LAPO_LIBXML2_FUNCTIONS(F)                                                            \
    F(xmlBufferCreate) F(xmlBufferFree) F(xmlBufferContent) F(xmlBufferLength)              \
    F(xmlNewTextWriterMemory) F(xmlFreeTextWriter) F(xmlTextWriterSetIndent)                \
    F(xmlTextWriterSetIndentString) F(xmlTextWriterStartDocument)                           \
    F(xmlTextWriterEndDocument) F(xmlTextWriterStartElement) F(xmlTextWriterEndElement)     \
    F(xmlTextWriterWriteAttribute) F(xmlTextWriterWriteElement) F(xmlTextWriterWriteString)     \
    F(xmlTextWriterFlush)

// The same list makes the slots and the body of each, so a function added to the list reaches
// both. A writer function missing from the list has no member here to call.
struct Libxml2 {
    LAPO_LIBXML2_FUNCTIONS(LAPO_LIBRARY_SLOT)
    template <typename Bind>
    void each(Bind&& bind) {
        LAPO_LIBXML2_FUNCTIONS(LAPO_LIBRARY_EACH)
    }
};

// Null until a load succeeds, and set to null again by a load that fails. Xml goes through it only
// after its own load has succeeded.
const Libxml2* libxml2 = nullptr;

// Runs for each new Xml. On failure why is filled by library_functions, and the Xml keeps that
// text for finish.
bool load_libxml2(std::string& why) {
    libxml2 = library_functions<Libxml2>(LAPO_LIBXML2_SONAME, why);
    return libxml2 != nullptr;
}

// Start with the writer, keep the first failure, and hand back the text.
class Xml {
public:
    // Any step that fails leaves ok_ false: no library, no buffer or no writer. The object can
    // still be used then, as open, close, attribute and element do nothing and finish returns the
    // reason.
    Xml() {
        if (!load_libxml2(load_why_)) return;
        buffer_ = libxml2->xmlBufferCreate();
        if (buffer_ != nullptr) writer_ = libxml2->xmlNewTextWriterMemory(buffer_, 0);
        ok_ = writer_ != nullptr;
        if (ok_) {
            check(libxml2->xmlTextWriterSetIndent(writer_, 1));
            check(libxml2->xmlTextWriterSetIndentString(writer_, BAD_CAST "  "));
            check(libxml2->xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
        }
    }
    // The writer goes first, because freeing it may still flush text into the buffer.
    ~Xml() {
        if (writer_ != nullptr) libxml2->xmlFreeTextWriter(writer_);
        if (buffer_ != nullptr) libxml2->xmlBufferFree(buffer_);
    }
    // A copy would free the same writer and buffer a second time.
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    void open(const char* name) {
        if (ok_) check(libxml2->xmlTextWriterStartElement(writer_, BAD_CAST name));
    }
    void close() {
        if (ok_) check(libxml2->xmlTextWriterEndElement(writer_));
    }
    void attribute(const char* name, const std::string& value) {
        if (ok_) check(libxml2->xmlTextWriterWriteAttribute(writer_, BAD_CAST name, text_of(value)));
    }
    void text(const std::string& value) {
        if (ok_) check(libxml2->xmlTextWriterWriteString(writer_, text_of(value)));
    }
    void element(const char* name, const std::string& value) {
        if (ok_) check(libxml2->xmlTextWriterWriteElement(writer_, BAD_CAST name, text_of(value)));
    }

    // Call once, last. EndDocument closes elements still open, and the flush moves what the writer
    // holds into the buffer before it is read. On failure the result is empty and why is not,
    // which is how write_all_outputs in main.cpp knows to leave the old file alone.
    std::string finish(std::string& why) {
        if (ok_) check(libxml2->xmlTextWriterEndDocument(writer_));
        if (ok_) check(libxml2->xmlTextWriterFlush(writer_));
        if (!ok_) {
            why = load_why_.empty() ? "XML nejde sestavit (libxml2)" : "XML nejde sestavit: " + load_why_;
            return {};
        }
        // Copied out, since the buffer is freed with this object.
        return std::string(reinterpret_cast<const char*>(libxml2->xmlBufferContent(buffer_)),
                           static_cast<size_t>(libxml2->xmlBufferLength(buffer_)));
    }

private:
    void check(int result) {
        if (result < 0) ok_ = false;
    }
    // A name may hold control characters, which XML 1.0 has no place for,
    // not even escaped.
    const xmlChar* text_of(const std::string& value) {
        scratch_.clear();
        for (unsigned char c : value) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
                scratch_ += "\xEF\xBF\xBD";
            } else {
                scratch_ += static_cast<char>(c);
            }
        }
        return BAD_CAST scratch_.c_str();
    }

    xmlBufferPtr buffer_ = nullptr;
    xmlTextWriterPtr writer_ = nullptr;
    bool ok_ = false;
    std::string load_why_;
    std::string scratch_;
};

// Calendar milliseconds as an xsd:dateTime with the zone, to the
// millisecond where it is not whole: 2026-12-20T10:00:05.3+01:00.
std::string moment(int64_t ms) {
    // Rounds down also before 1970, so the fraction stays between 0 and 999. For -1 ms, (1 + 999)
    // / 1000 gives second -1 and fraction 999, where plain division would give second 0 and
    // fraction -1.
    int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    int fraction = static_cast<int>(ms - seconds * 1000);
    std::string text = iso_time(seconds);
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%03d", fraction);
        std::string part = digits;
        while (part.back() == '0') part.pop_back();
        // Position 19 is just after the seconds, before the zone. A fraction of 300 becomes ".300"
        // and then ".3"; the trimming stops at a digit because the fraction is not zero.
        text.insert(19, part);
    }
    return text;
}

// Splits the text of moment at its T: ten characters of date, then the time with its zone from
// position 11. Without with_time only the date is written, for a day whose hour is not known.
void date_and_time(Xml& xml, const char* name, int64_t calendar_ms, bool with_time) {
    std::string text = moment(calendar_ms);
    xml.open(name);
    xml.element("Date", text.substr(0, 10));
    if (with_time) xml.element("Time", text.substr(11));
    xml.close();
}

// The event's Name is never written empty.
std::string race_name(const ExportRace& race) { return race.name.empty() ? "Zavod" : race.name; }

// The laps are the races of a multi-race event, when asked for, once there
// are two; a race of one lap is a single race, with no race numbers.
bool multi_race(int laps, const IofOptions& options) { return options.laps_as_races && laps >= 2; }

// Calendar ms of the planned start --zero gives, on the day of the export.
int64_t zero_ms(const ExportRace& race, const IofOptions& options) {
    int64_t now = race.exported_at_ms / 1000;
    host::LocalStamp t = host::local_time(now);
    int64_t at = now - (t.hour * 3600 + t.minute * 60 + t.second) + options.zero_seconds;
    // A change of the clocks between midnight and the start moves it.
    at -= int64_t{host::local_time(at).utc_offset_minutes - t.utc_offset_minutes} * 60;
    return at * 1000;
}

// Calendar ms when the starts of the list's lap are counted from: its
// press of F9, or for the first lap before it, the planned start; -1 when
// neither is known.
int64_t lap_zero_ms(const ExportRace& race, int lap, const IofOptions& options) {
    if (lap == race.laps_started && lap > 0) return race.lap_started_at_ms;
    if (lap == 1 && race.laps_started == 0 && options.zero_seconds >= 0)
        return zero_ms(race, options);
    return -1;
}

void event(Xml& xml, const ExportRace& race, int first_lap, int last_lap,
           const IofOptions& options) {
    xml.open("Event");
    xml.element("Name", race_name(race));
    // The race's first lap began at a known time only while it is the last one started.
    int64_t first_zero = lap_zero_ms(race, 1, options);
    if (first_zero >= 0) {
        date_and_time(xml, "StartTime", first_zero, true);
    } else {
        int64_t created = race.created_at != 0 ? int64_t{race.created_at} * 1000 : race.exported_at_ms;
        date_and_time(xml, "StartTime", created, false);
    }
    if (multi_race(last_lap, options)) {
        for (int lap = first_lap; lap <= last_lap; ++lap) {
            xml.open("Race");
            xml.element("RaceNumber", std::to_string(lap));
            xml.element("Name", "Kolo " + std::to_string(lap));
            if (lap == race.laps_started)
                date_and_time(xml, "StartTime", race.lap_started_at_ms, true);
            xml.close();
        }
    }
    xml.close();
}

// Leaves the element open for the caller, who adds further attributes before the first child and
// closes it at the end.
void root(Xml& xml, const char* name, const ExportRace& race) {
    xml.open(name);
    xml.attribute("xmlns", iof_namespace);
    xml.attribute("iofVersion", "3.0");
    xml.attribute("createTime", iso_time(race.exported_at_ms / 1000));
    xml.attribute("creator", program_title);
}

// Id is the category's position counted from 1, so it changes if the categories are reordered.
void class_element(Xml& xml, const ExportRace& race, int index) {
    xml.open("Class");
    xml.element("Id", std::to_string(index + 1));
    xml.element("Name", race.categories[static_cast<size_t>(index)]);
    xml.close();
}

// A country as the entries have it: its code where the source gave one,
// else its name, which then stands for the code too.
void country(Xml& xml, const char* name, const std::string& value) {
    xml.open(name);
    xml.attribute("code", value);
    xml.text(value);
    xml.close();
}

// The person, and the club as the organisation, from the entry where there
// is one.
void person(Xml& xml, const Entrant& e) {
    PersonName name = split_name(e.name);
    if (!e.family.empty() || !e.given.empty()) {
        name = PersonName{e.family, e.given};
        // A table whose only name column was the surname holds the whole
        // name there, "Novakova, Eva": its comma parts it as in a name
        // without an entry.
        if (e.given.empty() && e.family.find(',') != std::string::npos)
            name = split_name(e.family);
    }
    xml.open("Person");
    if (!e.person_id.empty()) {
        xml.open("Id");
        if (!e.person_id_type.empty()) xml.attribute("type", e.person_id_type);
        xml.text(e.person_id);
        xml.close();
    }
    xml.open("Name");
    xml.element("Family", name.family);
    xml.element("Given", name.given);
    xml.close();
    if (!e.nationality.empty()) country(xml, "Nationality", e.nationality);
    xml.close();
    if (e.club.empty()) return;
    xml.open("Organisation");
    if (!e.club_id.empty()) xml.element("Id", e.club_id);
    xml.element("Name", e.club);
    if (!e.club_country.empty()) country(xml, "Country", e.club_country);
    xml.close();
}

// The pointers lead into race.entrants, so the race must outlive the result and stay unchanged.
// The order is that of the entrants.
std::vector<const Entrant*> members(const ExportRace& race, int category) {
    std::vector<const Entrant*> out;
    for (const Entrant& e : race.entrants) {
        if (e.category_index == category) out.push_back(&e);
    }
    return out;
}

std::string seconds(int32_t tenths) { return seconds_text(tenths); }

// One rider's whole race as far as it goes: while a lap is measured, the
// stopped laps and the lap he has finished.
struct RaceSoFar {
    RideResult status;       // the race's status, with what iof_status needs
    int32_t time = no_time;  // with the penalties; only for ok
    int place = 0;           // in the class, only for ok
};

RideResult race_status_result(const Entrant& e) {
    if (e.total.status == e.status) return e.total;
    if (e.current.status == e.status) return e.current;
    for (const RideResult& r : e.laps) {
        if (r.status == e.status) return r;
    }
    RideResult r;
    r.status = e.status;
    for (const RideResult& lap : e.laps) r.had_time_before = r.had_time_before || lap.recorded != no_time;
    return r;
}

// The class's riders, each with his race so far; the places of a lap being
// measured after stopped ones counted here, as lapo counts them: by the
// time, tied riders sharing the place.
std::vector<RaceSoFar> races_so_far(const ExportRace& race, const std::vector<const Entrant*>& rows) {
    std::vector<RaceSoFar> out;
    for (const Entrant* e : rows) {
        RaceSoFar r;
        r.status = race_status_result(*e);
        if (e->status == EntrantStatus::ok) {
            if (!race.measuring) {
                r.time = e->total.time;
                r.place = e->total.category.place;
            } else if (e->has_current && e->current.time != no_time) {
                r.time = race.laps_completed == 0 ? e->current.time
                         : e->total.time == no_time ? no_time
                                                    : e->total.time + e->current.time;
                r.place = e->current.category.place;
            }
        }
        out.push_back(r);
    }
    if (race.measuring && race.laps_completed > 0) {
        for (RaceSoFar& r : out) {
            if (r.time == no_time) continue;
            r.place = 1;
            for (const RaceSoFar& other : out)
                if (other.time != no_time && other.time < r.time) ++r.place;
        }
    }
    for (RaceSoFar& r : out) {
        if (r.time == no_time) r.place = 0;
    }
    return out;
}

// A time behind and a position mean something only for an ok result.
void time_fields(Xml& xml, int32_t time, bool ok, int32_t best, int place) {
    if (time == no_time) return;
    xml.element("Time", seconds(time));
    if (!ok) return;
    if (best != no_time) xml.element("TimeBehind", seconds(time - best));
    if (place > 0) xml.element("Position", std::to_string(place));
}

void ride_fields(Xml& xml, const RideResult& ride, int32_t best) {
    time_fields(xml, ride.time, ride.status == EntrantStatus::ok, best, ride.category.place);
}

void start_and_finish(Xml& xml, int64_t start_ms, int64_t finish_ms) {
    if (start_ms >= 0) xml.element("StartTime", moment(start_ms));
    if (finish_ms >= 0) xml.element("FinishTime", moment(finish_ms));
}

// The finish of his last lap started, when lapo has it.
int64_t last_finish_ms(const ExportRace& race, const Entrant& e) {
    if (race.measuring)
        return e.has_current ? race.lap_started_at_ms + int64_t{e.current_finish} * 100 : -1;
    return e.last_finish != no_time ? race.lap_started_at_ms + int64_t{e.last_finish} * 100 : -1;
}

// The whole race as one Result: the total so far, the race's status, the
// end of every lap before the last started as a split time at the control
// of the lap's number (the last lap's end is the finish).
void race_result(Xml& xml, const ExportRace& race, const Entrant& e, const RaceSoFar& so_far,
                 int32_t best) {
    xml.open("Result");
    xml.element("BibNumber", e.bib);
    int64_t start_ms = -1;
    bool rode_first = race.measuring || (!e.laps.empty() && e.laps[0].recorded != no_time);
    if (race.laps_started == 1 && e.start_time != no_time && rode_first)
        start_ms = race.lap_started_at_ms + int64_t{e.start_time} * 100;
    start_and_finish(xml, start_ms, last_finish_ms(race, e));
    time_fields(xml, so_far.time, e.status == EntrantStatus::ok, best, so_far.place);
    xml.element("Status", iof_status(so_far.status));
    int32_t elapsed = 0;
    for (int lap = 1; lap < race.laps_started; ++lap) {
        const RideResult& ride = e.laps[static_cast<size_t>(lap - 1)];
        xml.open("SplitTime");
        if (ride.time == no_time) {
            xml.attribute("status", "Missing");
            elapsed = no_time;
        } else if (elapsed != no_time) {
            elapsed += ride.time;
        }
        xml.element("ControlCode", std::to_string(lap));
        if (elapsed != no_time) xml.element("Time", seconds(elapsed));
        xml.close();
    }
    xml.close();
}

// The best ok time of the class in each lap (0 the total, laps_started
// the lap being measured), for the time behind.
std::vector<int32_t> lap_bests(const ExportRace& race, const std::vector<const Entrant*>& rows) {
    std::vector<int32_t> best(static_cast<size_t>(race.laps_started) + 1, no_time);
    for (size_t slot = 0; slot < best.size(); ++slot) {
        best[slot] = best_time(rows, [slot](const Entrant& e) {
            const RideResult* r = nullptr;
            if (slot == 0) r = &e.total;
            else if (slot <= e.laps.size()) r = &e.laps[slot - 1];
            else if (e.has_current) r = &e.current;
            return r != nullptr && r->status == EntrantStatus::ok ? r->time : no_time;
        });
    }
    return best;
}

// Each lap a Result of its race; the totals an OverallResult in the last
// stopped one.
void lap_results(Xml& xml, const ExportRace& race, const Entrant& e,
                 const std::vector<int32_t>& best, const IofOptions& options) {
    bool multi = multi_race(race.laps_started, options);
    if (race.laps_started == 0) {
        xml.open("Result");
        xml.element("BibNumber", e.bib);
        xml.element("Status", "Inactive");
        xml.close();
    }
    for (int lap = 1; lap <= race.laps_completed; ++lap) {
        const RideResult& ride = e.laps[static_cast<size_t>(lap - 1)];
        xml.open("Result");
        if (multi) xml.attribute("raceNumber", std::to_string(lap));
        xml.element("BibNumber", e.bib);
        if (lap == race.laps_completed && e.last_finish != no_time) {
            int64_t finish_ms = race.lap_started_at_ms + int64_t{e.last_finish} * 100;
            start_and_finish(xml, finish_ms - int64_t{ride.recorded} * 100, finish_ms);
        }
        ride_fields(xml, ride, best[static_cast<size_t>(lap)]);
        xml.element("Status", iof_status(ride));
        if (multi && lap == race.laps_completed) {
            xml.open("OverallResult");
            ride_fields(xml, e.total, best[0]);
            xml.element("Status", iof_status(e.total));
            xml.close();
        }
        xml.close();
    }
    if (race.measuring) {
        xml.open("Result");
        if (multi) xml.attribute("raceNumber", std::to_string(race.laps_started));
        xml.element("BibNumber", e.bib);
        int64_t start_ms = e.start_time != no_time && e.listed
                               ? race.lap_started_at_ms + int64_t{e.start_time} * 100
                               : -1;
        start_and_finish(xml, start_ms, last_finish_ms(race, e));
        if (e.has_current) ride_fields(xml, e.current, best[static_cast<size_t>(race.laps_started)]);
        xml.element("Status", iof_status(e.current));
        xml.close();
    }
}

// Start order; a rider off the list, here for his earlier laps, last.
int32_t start_key(const Entrant* e) { return e->start_time == no_time ? INT32_MAX : e->start_time; }

}  // namespace

int zero_seconds_of(const std::string& text) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        size_t digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 2) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits != 2 && !(count == 0 && digits == 1)) return -1;
        parts[count++] = value;
        if (i == text.size()) break;
        if (text[i] != ':') return -1;
        ++i;
    }
    if (i != text.size() || count < 2) return -1;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// "van der Berg Jan" has words starting at 0, 4, 8 and 13; "Berg" is the first without a small
// letter, so the family name ends before 13. A single word, or "van Berg", is all family name with
// an empty given name, and an empty name gives two empty parts. Small letters are ASCII a to z.
PersonName split_name(const std::string& name) {
    auto trimmed = [](const std::string& text) {
        size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    std::string text = trimmed(name);
    size_t comma = text.find(',');
    if (comma != std::string::npos)
        return PersonName{trimmed(text.substr(0, comma)), trimmed(text.substr(comma + 1))};
    // The words' starts; the family name ends after the first word that
    // does not begin with a small letter, or after the first word when all do.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) starts.push_back(i);
    }
    size_t last = 0;
    while (last < starts.size() && text[starts[last]] >= 'a' && text[starts[last]] <= 'z') ++last;
    if (last == starts.size()) last = 0;
    if (last + 1 >= starts.size()) return PersonName{text, ""};
    return PersonName{trimmed(text.substr(0, starts[last + 1])), text.substr(starts[last + 1])};
}

std::string iof_result_list(const ExportRace& race, std::string& why, const IofOptions& options) {
    Xml xml;
    root(xml, "ResultList", race);
    xml.attribute("status", race.final ? "Complete" : "Snapshot");
    event(xml, race, 1, race.laps_started, options);
    for (int c = 0; c < static_cast<int>(race.categories.size()); ++c) {
        std::vector<const Entrant*> rows = members(race, c);
        std::vector<RaceSoFar> so_far = races_so_far(race, rows);
        // By the placing in the class, the others after them by start time.
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto place = [&](size_t i) {
            if (options.laps_as_races) {
                const Entrant* e = rows[i];
                int p = race.laps_completed > 0 ? e->total.category.place
                        : e->has_current        ? e->current.category.place
                                                : 0;
                if (p > 0) return p;
            } else if (so_far[i].place > 0) {
                return so_far[i].place;
            }
            return 1000;
        };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (place(a) != place(b)) return place(a) < place(b);
            return start_key(rows[a]) < start_key(rows[b]);
        });
        int32_t best = no_time;
        for (const RaceSoFar& r : so_far) {
            if (r.time != no_time && (best == no_time || r.time < best)) best = r.time;
        }
        std::vector<int32_t> bests = lap_bests(race, rows);
        xml.open("ClassResult");
        class_element(xml, race, c);
        for (size_t i : order) {
            xml.open("PersonResult");
            person(xml, *rows[i]);
            if (options.laps_as_races) {
                lap_results(xml, race, *rows[i], bests, options);
            } else {
                race_result(xml, race, *rows[i], so_far[i], best);
            }
            xml.close();
        }
        xml.close();
    }
    xml.close();
    return xml.finish(why);
}

namespace {

// The lap of the start list: the lap being measured, else the next one;
// after the last lap, or when the race is ended, the last.
int start_list_lap(const ExportRace& race) {
    int lap = race.laps_started;
    if (!race.measuring && !race.final && lap < lap_limit) ++lap;
    return lap;
}

}  // namespace

std::string iof_start_list(const ExportRace& race, std::string& why, const IofOptions& options) {
    int lap = start_list_lap(race);
    int64_t zero = lap_zero_ms(race, lap, options);
    Xml xml;
    root(xml, "StartList", race);
    event(xml, race, lap, lap, options);
    for (int c = 0; c < static_cast<int>(race.categories.size()); ++c) {
        std::vector<const Entrant*> rows;
        for (const Entrant* e : members(race, c)) {
            if (e->listed) rows.push_back(e);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const Entrant* a, const Entrant* b) {
            return start_key(a) < start_key(b);
        });
        xml.open("ClassStart");
        class_element(xml, race, c);
        for (const Entrant* e : rows) {
            xml.open("PersonStart");
            person(xml, *e);
            xml.open("Start");
            if (multi_race(lap, options)) xml.attribute("raceNumber", std::to_string(lap));
            xml.element("BibNumber", e->bib);
            if (zero >= 0) xml.element("StartTime", moment(zero + int64_t{e->start_time} * 100));
            xml.close();
            xml.close();
        }
        xml.close();
    }
    xml.close();
    return xml.finish(why);
}

std::string iof_start_list_note(const ExportRace& race, const IofOptions& options) {
    int lap = start_list_lap(race);
    if (lap_zero_ms(race, lap, options) >= 0) return {};
    if (lap == 1)
        return "startovni listina IOF je bez casu startu: zavod jeste nezacal "
               "(planovany start zavodu dava --zero HH:MM)";
    return "startovni listina IOF je bez casu startu: " + std::to_string(lap) +
           ". kolo jeste nezacalo";
}
