// Reading an IOF StartList with libxml2.
#include "import/iof_input.hpp"
#include "import/civil_date.hpp"

#include <cstdlib>
#include <set>
#include <vector>

#include "import/xml_document.hpp"

namespace {

const char* const iof3_namespace = "http://www.orienteering.org/datastandard/3.0";

// The text of an element, trimmed. Entity references are never followed: no
// document read here declares any.
std::string text_of(const xmlNode* node) { return trimmed(xml_own_text(node)); }

std::string attribute(const xmlNode* node, const char* name) {
    return trimmed(xml_attribute(node, name));
}

// Lookups are chained without a null test, as in child(child(root, "Event"), "Name"), so child,
// text_of and attribute have to accept a null node and give back null or an empty string.
const xmlNode* child(const xmlNode* node, const char* name) { return xml_child(node, name); }

bool named(const xmlNode* node, const char* name) { return xml_named(node, name); }

// Reads exactly count digits from position at. The length is tested before the loop, so each
// text[i] lies inside the string. On false, value may hold the digits read so far, so callers use
// it only after true.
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
    // Malformed is set first, so each early return below hands back the original text marked as
    // unreadable. Only a text that passes every test becomes a clock value.
    value.kind = StartValue::malformed;
    int64_t year, month, day, hour, minute, second;
    // The fields are read at fixed positions. The test for 19 characters stands before the first
    // separator is looked at, so text[4] to text[16] are within the string. A shorter form, such
    // as one without seconds, is malformed.
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) ||
        (text[10] != 'T' && text[10] != ' ') || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return value;
    // Hour 24 and second 60 are refused like any other value out of range.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return value;
    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        // Steps over the dot and remembers where the digits begin. A dot with no digit after it is
        // malformed, so take_fraction gets at least one digit and nothing but digits.
        size_t from = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == from) return value;
        take_fraction(text.substr(from, at - from), value);
    }
    // A time without a zone keeps 0 here and is therefore counted as if it ended in Z.
    int64_t zone = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int64_t zone_hours, zone_minutes;
        // The length is checked before the colon is looked at. The colon is required: +02:00
        // passes, +0200 does not.
        if (!digits(text, at + 1, 2, zone_hours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, zone_minutes))
            return value;
        // The zone in seconds east of UTC: +02:00 gives (2 * 60 + 0) * 60 = 7200, -03:30 gives
        // -12600. The sign is read before at moves past the six characters of the zone.
        zone = (zone_hours * 60 + zone_minutes) * 60 * (text[at] == '-' ? -1 : 1);
        at += 6;
    }
    // Whatever is left after the zone, even one character, makes the whole time malformed.
    if (at != text.size()) return value;
    int64_t of_day = hour * 3600 + minute * 60 + second;
    value.kind = StartValue::clock;
    // Subtracting the zone puts times written with different offsets on one scale. For
    // 10:01:00+02:00, of_day is 36060 and seconds is the day's start plus 36060 - 7200 = 28860.
    // day_origin is then the day's start minus 7200, local midnight as an instant, and seconds -
    // day_origin gives back 36060, the time of day as written.
    value.seconds = days_from_civil(year, month, day) * 86400 + of_day - zone;
    value.day_origin = value.seconds - of_day;
    return value;
}

// Elements of IOF XML 2, which 3.0 renamed or dropped.
const char* const version2_elements[] = {"IOFVersion",     "PersonName", "Clock",
                                         "ClassShortName", "EventId",    "PersonId",
                                         "ClubId",         "CCard",      nullptr};

// Accepts "3" and whatever begins with "3.", such as "3.0" or "3.1". The dot keeps "30" out. rfind
// with position 0 looks at the beginning of the string only.
bool version_three(const std::string& version) {
    return version == "3" || version.rfind("3.", 0) == 0;
}

// The first element of IOF XML 2 in the document, in document order, or "".
std::string version2_element(const xmlNode* root) {
    // A stack of nodes in place of recursion, so a deeply nested document does not use up the call
    // stack.
    std::vector<const xmlNode*> pending = {root};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        for (const char* const* name = version2_elements; *name != nullptr; ++name) {
            if (xml_named(node, *name)) return *name;
        }
        std::vector<const xmlNode*> children;
        for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
            if (c->type == XML_ELEMENT_NODE) children.push_back(c);
        }
        // The children go on in reverse, which leaves the first child on top. With children A and
        // B, A is taken next, then everything below A, and only then B: document order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return "";
}

// Why the document is an IOF XML other than 3.0, by what it says of its
// version: the iofVersion attribute of 3.0, the IOFVersion element and the
// DOCTYPE of version 2, the namespace, and the elements 3.0 does not have.
// "" when it is 3.0 or says nothing of it; then unsaid is set when it says
// nothing.
std::string other_version(const xmlDoc* document, const xmlNode* root, bool& unsaid) {
    unsaid = false;
    const char* const way_out =
        " neni podporovan, jen 3.0; ulozte startovni listinu z programu prihlasek jako "
        "IOF XML 3.0, nebo jako tabulku CSV (UTF-8)";
    // The statements are tried from the most direct to the least, and the first one found decides.
    // An iofVersion attribute therefore settles the matter even if the document also has a DOCTYPE
    // or a foreign namespace.
    std::string version = attribute(root, "iofVersion");
    if (!version.empty()) {
        if (version_three(version)) return "";
        return "IOF XML " + version + way_out;
    }
    if (const xmlNode* said = child(root, "IOFVersion")) {
        version = attribute(said, "version");
        if (version_three(version)) return "";
        // An IOFVersion element without a version attribute is reported as version 2, since the
        // element itself belongs to that version.
        return "IOF XML " + (version.empty() ? std::string("2") : version) + way_out;
    }
    std::string space = root->ns != nullptr && root->ns->href != nullptr
                            ? reinterpret_cast<const char*>(root->ns->href)
                            : "";
    // The namespace of 3.0 is enough without iofVersion, and it is tested before the DOCTYPE, so a
    // 3.0 file that carries a DOCTYPE is not turned away.
    if (space == iof3_namespace) return "";
    const xmlDtd* doctype =
        document->intSubset != nullptr ? document->intSubset : document->extSubset;
    std::string system = doctype != nullptr && doctype->SystemID != nullptr
                             ? reinterpret_cast<const char*>(doctype->SystemID)
                             : "";
    bool start_list = named(root, "StartList");
    // On another root the DOCTYPE counts only if its system identifier mentions IOF. Other XML
    // with a DOCTYPE falls through to "", and read_iof then reports the wrong root element instead
    // of a wrong version.
    if (doctype != nullptr && (start_list || system.find("IOF") != std::string::npos)) {
        return "IOF XML 2.0.3 nebo starsi (soubor ma DOCTYPE" +
               (system.empty() ? std::string() : " \"" + system + "\"") + ")" + way_out;
    }
    if (!start_list) return "";
    if (!space.empty()) return "IOF XML s jmennym prostorem \"" + space + "\"" + way_out;
    std::string old = version2_element(root);
    if (!old.empty()) return "IOF XML 2.0.3 nebo starsi (soubor ma prvek " + old + ")" + way_out;
    // Reached only by a StartList with no version, no namespace, no DOCTYPE and no element of
    // version 2. read_iof reads it as 3.0 and adds a warning.
    unsaid = true;
    return "";
}

// A Country or Nationality: its code (CZE), else the country's name.
std::string country_of(const xmlNode* node) {
    std::string code = attribute(node, "code");
    return code.empty() ? text_of(node) : code;
}

}  // namespace

bool looks_like_xml(const std::string& bytes) {
    // compare takes at most three bytes from the front, so input shorter than the mark is simply
    // unequal. Only the first byte that is not blank decides; empty or all-blank input gives
    // false.
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    return at < bytes.size() && bytes[at] == '<';
}

// Checks the document in stages, then walks the classes twice: once to learn which races the file
// has, once to build the entrants. usable is set only at the very end. Each earlier return leaves
// it false and has put an error in the list; wrong_use is added where another --race would help.
IofResult read_iof(const std::string& bytes, const std::string& named_encoding, int race_number) {
    IofResult result;
    SourceList& list = result.list;
    XmlDocument xml = read_xml(bytes, named_encoding, "startlist.xml");
    if (xml.document == nullptr) {
        list.errors.push_back(
            xml.entity_declared ? xml.error + "; startovni listina IOF zadne nema, soubor se necte"
                                : xml.error);
        return result;
    }
    xmlDocPtr document = xml.document;

    const xmlNode* root = xmlDocGetRootElement(document);
    bool unsaid = false;
    // The version is judged before the root's name, so a file of an older version is told how to
    // be saved again even when its root is not StartList.
    std::string other = root != nullptr ? other_version(document, root, unsaid) : "";
    if (!other.empty()) {
        list.errors.push_back(other);
        return result;
    }
    if (root == nullptr || !named(root, "StartList")) {
        list.errors.push_back(
            std::string("XML neni startovni listina IOF 3.0: korenovy prvek je ") +
            (root != nullptr ? reinterpret_cast<const char*>(root->name) : "zadny") +
            ", ne StartList");
        return result;
    }
    if (unsaid)
        list.warnings.push_back(
            "XML neuvadi verzi IOF (iofVersion=\"3.0\"); cte se jako IOF XML 3.0");
    list.race_name = text_of(child(child(root, "Event"), "Name"));

    // The races a multi-race file gives starts for.
    std::set<int> races;
    bool teams = false;
    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
        if (!named(c, "ClassStart")) continue;
        for (const xmlNode* p = c->children; p != nullptr; p = p->next) {
            // Kept only for the wording of the last error. A file with both teams and single
            // runners is read for its runners.
            teams = teams || named(p, "TeamStart");
            if (!named(p, "PersonStart")) continue;
            for (const xmlNode* s = p->children; s != nullptr; s = s->next) {
                // A Start without raceNumber adds nothing to the set, so a file that says nothing
                // of races leaves it empty.
                std::string number = named(s, "Start") ? attribute(s, "raceNumber") : "";
                if (!number.empty()) races.insert(std::atoi(number.c_str()));
            }
        }
    }
    // With no race chosen, a file with one race number or none goes on. The set holds each number
    // once in ascending order, so the message lists them as "1, 2, 3".
    if (race_number == 0 && races.size() > 1) {
        std::string which;
        for (int r : races) which += (which.empty() ? "" : ", ") + std::to_string(r);
        list.errors.push_back("soubor ma starty nekolika zavodu (" + which +
                              "); vyberte jeden volbou --race N");
        result.wrong_use = true;
        return result;
    }
    // An empty set also ends here: --race is refused for a file whose starts carry no raceNumber.
    if (race_number != 0 && races.count(race_number) == 0) {
        list.errors.push_back("soubor nema starty zavodu " + std::to_string(race_number) +
                              " (--race)");
        result.wrong_use = true;
        return result;
    }

    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
        if (!named(c, "ClassStart")) continue;
        std::string category = text_of(child(child(c, "Class"), "Name"));
        for (const xmlNode* p = c->children; p != nullptr; p = p->next) {
            if (!named(p, "PersonStart")) continue;
            SourceEntrant entrant;
            // The line of the PersonStart in the XML takes the place of a table's row.
            entrant.row = static_cast<int>(xmlGetLineNo(p));
            entrant.category = category;
            const xmlNode* name = child(child(p, "Person"), "Name");
            std::string family = text_of(child(name, "Family"));
            std::string given = text_of(child(name, "Given"));
            // Family name first: "Novak" and "Jan" give "Novak Jan". If one part is missing the
            // other stands alone without a stray blank, and if both are missing the name is empty.
            entrant.name = family.empty() ? given : given.empty() ? family : family + " " + given;
            entrant.family = family;
            entrant.given = given;
            const xmlNode* person = child(p, "Person");
            if (const xmlNode* id = child(person, "Id")) {
                entrant.person_id = text_of(id);
                entrant.person_id_type = attribute(id, "type");
            }
            entrant.nationality = country_of(child(person, "Nationality"));
            const xmlNode* club = child(p, "Organisation");
            entrant.club = text_of(child(club, "Name"));
            entrant.club_id = text_of(child(club, "Id"));
            entrant.club_country = country_of(child(club, "Country"));
            const xmlNode* start = nullptr;
            for (const xmlNode* s = p->children; s != nullptr; s = s->next) {
                if (!named(s, "Start")) continue;
                std::string number = attribute(s, "raceNumber");
                // With no race chosen the first Start is taken. Otherwise it is the first one with
                // the chosen number, and a Start without a number does not match.
                if (race_number == 0 ||
                    (!number.empty() && std::atoi(number.c_str()) == race_number)) {
                    start = s;
                    break;
                }
            }
            // A runner without a start in the chosen race does not run it.
            if (start == nullptr && race_number != 0) continue;
            // With no race chosen, start may still be null here. Such a runner stays in the list
            // with an empty bib and no start time.
            entrant.number = text_of(child(start, "BibNumber"));
            std::string time = text_of(child(start, "StartTime"));
            if (!time.empty()) {
                // A malformed time is stored too, and it also marks the list as having start
                // times; its kind tells the later steps that it could not be read.
                entrant.start = parse_date_time(time);
                list.has_start_column = true;
            }
            list.entrants.push_back(entrant);
        }
    }
    // Empty means that there is no PersonStart at all: without a chosen race each one is kept, and
    // a chosen race was found in at least one of them by the first pass.
    if (list.entrants.empty()) {
        list.errors.push_back(teams ? "soubor je startovni listina stafet (TeamStart); lapo-import "
                                      "cte jen jednotlivce (PersonStart)"
                                    : "v souboru neni zadny zavodnik (PersonStart)");
        return result;
    }
    result.usable = true;
    return result;
}
