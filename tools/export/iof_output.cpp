// IOF XML 3.0 of the results and the start list, written by libxml2's
// writer: the escapes and the encoding are the library's.
#include "export/iof_output.hpp"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/program_texts.hpp"
#include "export/result_texts.hpp"
#include "export/shared_library.hpp"

namespace {

const char* const iof_namespace = "http://www.orienteering.org/datastandard/3.0";

// The functions of libxml2's writer the IOF XML needs, looked up when the
// first list is written.
#define LAPO_LIBXML2_FUNCTIONS(F)                                                            \
    F(xmlBufferCreate) F(xmlBufferFree) F(xmlBufferContent) F(xmlBufferLength)              \
    F(xmlNewTextWriterMemory) F(xmlFreeTextWriter) F(xmlTextWriterSetIndent)                \
    F(xmlTextWriterSetIndentString) F(xmlTextWriterStartDocument)                           \
    F(xmlTextWriterEndDocument) F(xmlTextWriterStartElement) F(xmlTextWriterEndElement)     \
    F(xmlTextWriterWriteAttribute) F(xmlTextWriterWriteElement) F(xmlTextWriterFlush)

struct Libxml2 {
    LAPO_LIBXML2_FUNCTIONS(LAPO_LIBRARY_SLOT)
    template <typename Bind>
    void each(Bind&& bind) {
        LAPO_LIBXML2_FUNCTIONS(LAPO_LIBRARY_EACH)
    }
};

const Libxml2* libxml2 = nullptr;

bool load_libxml2(std::string& why) {
    libxml2 = library_functions<Libxml2>(LAPO_LIBXML2_SONAME, why);
    return libxml2 != nullptr;
}

// Start with the writer, keep the first failure, and hand back the text.
class Xml {
public:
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
    ~Xml() {
        if (writer_ != nullptr) libxml2->xmlFreeTextWriter(writer_);
        if (buffer_ != nullptr) libxml2->xmlBufferFree(buffer_);
    }
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    void open(const char* name) {
        if (ok_) check(libxml2->xmlTextWriterStartElement(writer_, BAD_CAST name));
    }
    void close() {
        if (ok_) check(libxml2->xmlTextWriterEndElement(writer_));
    }
    void attribute(const char* name, const std::string& value) {
        if (ok_) check(libxml2->xmlTextWriterWriteAttribute(writer_, BAD_CAST name, text(value)));
    }
    void element(const char* name, const std::string& value) {
        if (ok_) check(libxml2->xmlTextWriterWriteElement(writer_, BAD_CAST name, text(value)));
    }

    std::string finish(std::string& why) {
        if (ok_) check(libxml2->xmlTextWriterEndDocument(writer_));
        if (ok_) check(libxml2->xmlTextWriterFlush(writer_));
        if (!ok_) {
            why = load_why_.empty() ? "XML nejde sestavit (libxml2)" : "XML nejde sestavit: " + load_why_;
            return {};
        }
        return std::string(reinterpret_cast<const char*>(libxml2->xmlBufferContent(buffer_)),
                           static_cast<size_t>(libxml2->xmlBufferLength(buffer_)));
    }

private:
    void check(int result) {
        if (result < 0) ok_ = false;
    }
    // A name may hold control characters, which XML 1.0 has no place for,
    // not even escaped.
    const xmlChar* text(const std::string& value) {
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
    int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    int fraction = static_cast<int>(ms - seconds * 1000);
    std::string text = iso_time(seconds);
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%03d", fraction);
        std::string part = digits;
        while (part.back() == '0') part.pop_back();
        text.insert(19, part);
    }
    return text;
}

void date_and_time(Xml& xml, const char* name, int64_t calendar_ms, bool with_time) {
    std::string text = moment(calendar_ms);
    xml.open(name);
    xml.element("Date", text.substr(0, 10));
    if (with_time) xml.element("Time", text.substr(11));
    xml.close();
}

std::string race_name(const ExportRace& race) { return race.name.empty() ? "Zavod" : race.name; }

// The laps are the races of a multi-race event once there are two; a race
// of one lap is a single race, with no race numbers.
bool multi_race(int laps) { return laps >= 2; }

void event(Xml& xml, const ExportRace& race, int first_lap, int last_lap) {
    xml.open("Event");
    xml.element("Name", race_name(race));
    // The race's first lap began at a known time only while it is the last one started.
    if (race.laps_started == 1) {
        date_and_time(xml, "StartTime", race.lap_started_at_ms, true);
    } else {
        date_and_time(xml, "StartTime", int64_t{race.created_at} * 1000, false);
    }
    if (multi_race(last_lap)) {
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

void root(Xml& xml, const char* name, const ExportRace& race) {
    xml.open(name);
    xml.attribute("xmlns", iof_namespace);
    xml.attribute("iofVersion", "3.0");
    xml.attribute("createTime", iso_time(race.exported_at_ms / 1000));
    xml.attribute("creator", program_title);
}

void class_element(Xml& xml, const ExportRace& race, int index) {
    xml.open("Class");
    xml.element("Id", std::to_string(index + 1));
    xml.element("Name", race.categories[static_cast<size_t>(index)]);
    xml.close();
}

void person(Xml& xml, const Entrant& e) {
    PersonName name = split_name(e.name);
    xml.open("Person");
    xml.open("Name");
    xml.element("Family", name.family);
    xml.element("Given", name.given);
    xml.close();
    xml.close();
}

std::vector<const Entrant*> members(const ExportRace& race, int category) {
    std::vector<const Entrant*> out;
    for (const Entrant& e : race.entrants) {
        if (e.category_index == category) out.push_back(&e);
    }
    return out;
}

std::string seconds(int32_t tenths) { return seconds_text(tenths); }

// The best time of the class in each lap (0 the total, laps_started + 1 the
// lap being measured), for the time behind.
struct ClassBest {
    std::vector<int32_t> best;
    void take(size_t slot, int32_t time) {
        if (time != no_time && (best[slot] == no_time || time < best[slot])) best[slot] = time;
    }
};

void time_fields(Xml& xml, const RideResult& ride, int32_t best) {
    if (ride.time == no_time) return;
    xml.element("Time", seconds(ride.time));
    xml.element("TimeBehind", seconds(ride.time - best));
    if (ride.category.place > 0) xml.element("Position", std::to_string(ride.category.place));
}

void person_result(Xml& xml, const ExportRace& race, const Entrant& e, const ClassBest& best) {
    xml.open("PersonResult");
    person(xml, e);
    bool multi = multi_race(race.laps_started);
    if (race.laps_started == 0) {
        xml.open("Result");
        xml.element("BibNumber", std::to_string(e.number));
        xml.element("Status", "Inactive");
        xml.close();
    }
    for (int lap = 1; lap <= race.laps_completed; ++lap) {
        const RideResult& ride = e.laps[static_cast<size_t>(lap - 1)];
        xml.open("Result");
        if (multi) xml.attribute("raceNumber", std::to_string(lap));
        xml.element("BibNumber", std::to_string(e.number));
        if (lap == race.laps_completed && e.last_finish != no_time) {
            int64_t finish_ms = race.lap_started_at_ms + int64_t{e.last_finish} * 100;
            xml.element("StartTime", moment(finish_ms - int64_t{ride.time} * 100));
            xml.element("FinishTime", moment(finish_ms));
        }
        time_fields(xml, ride, best.best[static_cast<size_t>(lap)]);
        xml.element("Status", iof_status(ride));
        if (multi && lap == race.laps_completed) {
            xml.open("OverallResult");
            time_fields(xml, e.total, best.best[0]);
            xml.element("Status", iof_status(e.total));
            xml.close();
        }
        xml.close();
    }
    if (race.measuring) {
        xml.open("Result");
        if (multi) xml.attribute("raceNumber", std::to_string(race.laps_started));
        xml.element("BibNumber", std::to_string(e.number));
        xml.element("StartTime", moment(race.lap_started_at_ms + int64_t{e.start_time} * 100));
        if (e.has_current) {
            xml.element("FinishTime",
                        moment(race.lap_started_at_ms + int64_t{e.current_finish} * 100));
            time_fields(xml, e.current, best.best[static_cast<size_t>(race.laps_started)]);
            xml.element("Status", "Finished");
        } else {
            xml.element("Status", race.lap_elapsed >= e.start_time ? "Active" : "Inactive");
        }
        xml.close();
    }
    xml.close();
}

// By the placing in the class on the total, or in the lap being measured
// before a lap is stopped, the others after them by start time.
std::vector<const Entrant*> result_order(const ExportRace& race, int category) {
    std::vector<const Entrant*> rows = members(race, category);
    auto place = [&](const Entrant* e) {
        int p = race.laps_completed > 0 ? e->total.category.place
                : e->has_current        ? e->current.category.place
                                        : 0;
        return p > 0 ? p : 1000;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Entrant* a, const Entrant* b) {
        if (place(a) != place(b)) return place(a) < place(b);
        return a->start_time < b->start_time;
    });
    return rows;
}

}  // namespace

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

std::string iof_result_list(const ExportRace& race, std::string& why) {
    Xml xml;
    root(xml, "ResultList", race);
    xml.attribute("status", race.final ? "Complete" : "Snapshot");
    event(xml, race, 1, race.laps_started);
    for (int c = 0; c < static_cast<int>(race.categories.size()); ++c) {
        std::vector<const Entrant*> rows = result_order(race, c);
        ClassBest best{std::vector<int32_t>(static_cast<size_t>(race.laps_started) + 1, no_time)};
        for (const Entrant* e : rows) {
            best.take(0, e->total.time);
            for (size_t lap = 0; lap < e->laps.size(); ++lap) best.take(lap + 1, e->laps[lap].time);
            if (e->has_current) best.take(static_cast<size_t>(race.laps_started), e->current.time);
        }
        xml.open("ClassResult");
        class_element(xml, race, c);
        for (const Entrant* e : rows) person_result(xml, race, *e, best);
        xml.close();
    }
    xml.close();
    return xml.finish(why);
}

std::string iof_start_list(const ExportRace& race, std::string& why) {
    // The lap being measured, else the next one; after the last lap, or
    // when the race is ended, the last.
    int lap = race.laps_started;
    if (!race.measuring && !race.final && lap < lap_limit) ++lap;
    bool known = lap == race.laps_started;
    Xml xml;
    root(xml, "StartList", race);
    event(xml, race, lap, lap);
    for (int c = 0; c < static_cast<int>(race.categories.size()); ++c) {
        std::vector<const Entrant*> rows = members(race, c);
        std::stable_sort(rows.begin(), rows.end(), [](const Entrant* a, const Entrant* b) {
            return a->start_time < b->start_time;
        });
        xml.open("ClassStart");
        class_element(xml, race, c);
        for (const Entrant* e : rows) {
            xml.open("PersonStart");
            person(xml, *e);
            xml.open("Start");
            if (multi_race(lap)) xml.attribute("raceNumber", std::to_string(lap));
            xml.element("BibNumber", std::to_string(e->number));
            if (known)
                xml.element("StartTime",
                            moment(race.lap_started_at_ms + int64_t{e->start_time} * 100));
            xml.close();
            xml.close();
        }
        xml.close();
    }
    xml.close();
    return xml.finish(why);
}
