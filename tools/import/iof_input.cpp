// Reading an IOF StartList with libxml2.
#include "iof_input.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

bool named(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const xmlNode* child(const xmlNode* node, const char* name) {
    if (node == nullptr) return nullptr;
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (named(c, name)) return c;
    }
    return nullptr;
}

// The text of an element: its text and CDATA children. Entity references
// are never followed: no document here declares any.
std::string text_of(const xmlNode* node) {
    std::string text;
    if (node == nullptr) return text;
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) &&
            c->content != nullptr)
            text += reinterpret_cast<const char*>(c->content);
    }
    return trimmed(text);
}

std::string attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0 &&
            a->children != nullptr && a->children->content != nullptr)
            return trimmed(reinterpret_cast<const char*>(a->children->content));
    }
    return "";
}

int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool digits(const std::string& text, size_t at, size_t count, int64_t& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// YYYY-MM-DDThh:mm:ss[.s...][Z|+hh:mm|-hh:mm] on one scale for the file:
// the instant, with the midnight of the day as written.
StartValue parse_date_time(const std::string& text) {
    StartValue value;
    value.text = text;
    value.kind = StartValue::malformed;
    int64_t year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) ||
        (text[10] != 'T' && text[10] != ' ') || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return value;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return value;
    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        size_t from = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == from) return value;
        take_fraction(text.substr(from, at - from), value);
    }
    int64_t zone = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int64_t zone_hours, zone_minutes;
        if (!digits(text, at + 1, 2, zone_hours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, zone_minutes))
            return value;
        zone = (zone_hours * 60 + zone_minutes) * 60 * (text[at] == '-' ? -1 : 1);
        at += 6;
    }
    if (at != text.size()) return value;
    int64_t of_day = hour * 3600 + minute * 60 + second;
    value.kind = StartValue::clock;
    value.seconds = days_from_civil(year, month, day) * 86400 + of_day - zone;
    value.day_origin = value.seconds - of_day;
    return value;
}

struct ParseGuard {
    bool entity_declared = false;
    std::string entity_name;
    int line = 0;
};

// The guard of the one parse under way; the program reads one file.
ParseGuard* guard_now = nullptr;

// A start list has no use for entities: a declaration ends the reading
// before anything could be expanded or fetched.
void refuse_entity(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                   xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (guard_now != nullptr && !guard_now->entity_declared) {
        guard_now->entity_declared = true;
        guard_now->entity_name = reinterpret_cast<const char*>(name);
        guard_now->line = xmlSAX2GetLineNumber(parser);
    }
    xmlStopParser(parser);
}

void silent(void*, const char*, ...) {}

std::string one_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

}  // namespace

bool looks_like_xml(const std::string& bytes) {
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    return at < bytes.size() && bytes[at] == '<';
}

IofResult read_iof(const std::string& bytes, const std::string& named_encoding, int race_number) {
    IofResult result;
    SourceList& list = result.list;
    xmlSetGenericErrorFunc(nullptr, silent);
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr) {
        list.errors.push_back("XML parser nejde spustit (malo pameti)");
        return result;
    }
    ParseGuard guard;
    guard_now = &guard;
    parser->sax->entityDecl = refuse_entity;
    // No entity is substituted (no XML_PARSE_NOENT), no DTD loaded, nothing
    // fetched; libxml2's own limits on depth and sizes stay on (no
    // XML_PARSE_HUGE).
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    xmlDocPtr document =
        xmlCtxtReadMemory(parser, bytes.data(), static_cast<int>(bytes.size()), "startlist.xml",
                          named_encoding.empty() ? nullptr : named_encoding.c_str(), options);
    guard_now = nullptr;
    if (guard.entity_declared) {
        list.errors.push_back("XML deklaruje entitu \"" + guard.entity_name + "\" (radek " +
                              std::to_string(guard.line) +
                              "); startovni listina IOF zadne nema, soubor se necte");
        if (document != nullptr) xmlFreeDoc(document);
        xmlFreeParserCtxt(parser);
        return result;
    }
    if (document == nullptr || !parser->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(parser);
        std::string why = error != nullptr && error->message != nullptr ? one_line(error->message)
                                                                        : "neznama chyba";
        int line = error != nullptr ? error->line : 0;
        list.errors.push_back("XML nejde precist: radek " + std::to_string(line) + ": " + why);
        if (document != nullptr) xmlFreeDoc(document);
        xmlFreeParserCtxt(parser);
        return result;
    }
    xmlFreeParserCtxt(parser);

    const xmlNode* root = xmlDocGetRootElement(document);
    if (!named(root, "StartList")) {
        list.errors.push_back(
            std::string("XML neni startovni listina IOF 3.0: korenovy prvek je ") +
            (root != nullptr ? reinterpret_cast<const char*>(root->name) : "zadny") +
            ", ne StartList");
        xmlFreeDoc(document);
        return result;
    }
    std::string version = attribute(root, "iofVersion");
    if (!version.empty() && version.rfind("3", 0) != 0)
        list.warnings.push_back("XML je IOF verze " + version + ", lapo-import zna verzi 3.0");
    list.race_name = text_of(child(child(root, "Event"), "Name"));

    // The races a multi-race file gives starts for.
    std::set<int> races;
    bool teams = false;
    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
        if (!named(c, "ClassStart")) continue;
        for (const xmlNode* p = c->children; p != nullptr; p = p->next) {
            teams = teams || named(p, "TeamStart");
            if (!named(p, "PersonStart")) continue;
            for (const xmlNode* s = p->children; s != nullptr; s = s->next) {
                std::string number = named(s, "Start") ? attribute(s, "raceNumber") : "";
                if (!number.empty()) races.insert(std::atoi(number.c_str()));
            }
        }
    }
    if (race_number == 0 && races.size() > 1) {
        std::string which;
        for (int r : races) which += (which.empty() ? "" : ", ") + std::to_string(r);
        list.errors.push_back("soubor ma starty nekolika zavodu (" + which +
                              "); vyberte jeden volbou --race N");
        result.wrong_use = true;
        xmlFreeDoc(document);
        return result;
    }
    if (race_number != 0 && races.count(race_number) == 0) {
        list.errors.push_back("soubor nema starty zavodu " + std::to_string(race_number) +
                              " (--race)");
        result.wrong_use = true;
        xmlFreeDoc(document);
        return result;
    }

    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
        if (!named(c, "ClassStart")) continue;
        std::string category = text_of(child(child(c, "Class"), "Name"));
        for (const xmlNode* p = c->children; p != nullptr; p = p->next) {
            if (!named(p, "PersonStart")) continue;
            SourceEntrant entrant;
            entrant.row = static_cast<int>(xmlGetLineNo(p));
            entrant.category = category;
            const xmlNode* name = child(child(p, "Person"), "Name");
            std::string family = text_of(child(name, "Family"));
            std::string given = text_of(child(name, "Given"));
            entrant.name = family.empty() ? given : given.empty() ? family : family + " " + given;
            const xmlNode* start = nullptr;
            for (const xmlNode* s = p->children; s != nullptr; s = s->next) {
                if (!named(s, "Start")) continue;
                std::string number = attribute(s, "raceNumber");
                if (race_number == 0 ||
                    (!number.empty() && std::atoi(number.c_str()) == race_number)) {
                    start = s;
                    break;
                }
            }
            // A runner without a start in the chosen race does not run it.
            if (start == nullptr && race_number != 0) continue;
            entrant.number = text_of(child(start, "BibNumber"));
            std::string time = text_of(child(start, "StartTime"));
            if (!time.empty()) {
                entrant.start = parse_date_time(time);
                list.has_start_column = true;
            }
            list.entrants.push_back(entrant);
        }
    }
    xmlFreeDoc(document);
    if (list.entrants.empty()) {
        list.errors.push_back(teams ? "soubor je startovni listina stafet (TeamStart); lapo-import "
                                      "cte jen jednotlivce (PersonStart)"
                                    : "v souboru neni zadny zavodnik (PersonStart)");
        return result;
    }
    result.usable = true;
    return result;
}
