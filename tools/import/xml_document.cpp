// Reading XML with libxml2, safely.
#include "import/xml_document.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <cstring>
#include <utility>

#include "import/input_encoding.hpp"

namespace {

// Carries the first entity declaration from the libxml2 callback back to read_xml, which looks at
// it once the parse has returned.
struct ParseGuard {
    bool entity_declared = false;
    std::string entity_name;
    int line = 0;
};

// The guard of the one parse under way; the program reads one file at a time.
ParseGuard* guard_now = nullptr;

// None of the files read here has a use for entities: a declaration ends
// the reading before anything could be expanded or fetched.
void refuse_entity(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                   xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    // Only the first declaration is kept, so the name and line reported are those where reading
    // was stopped, even if the callback came again.
    if (guard_now != nullptr && !guard_now->entity_declared) {
        guard_now->entity_declared = true;
        guard_now->entity_name = reinterpret_cast<const char*>(name);
        guard_now->line = xmlSAX2GetLineNumber(parser);
    }
    xmlStopParser(parser);
}

// Swallows libxml2's generic messages; read_xml takes its error text from the parser context
// instead.
void silent(void*, const char*, ...) {}

}  // namespace

// The source is left with a null tree, so its destructor frees nothing and each tree keeps one
// owner.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept
    : document(std::exchange(other.document, nullptr)),
      entity_declared(other.entity_declared),
      error(std::move(other.error)) {}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    // Without this test, assigning an object to itself would free its tree and then keep the
    // dangling pointer.
    if (this != &other) {
        if (document != nullptr) xmlFreeDoc(document);
        document = std::exchange(other.document, nullptr);
        entity_declared = other.entity_declared;
        error = std::move(other.error);
    }
    return *this;
}

XmlDocument::~XmlDocument() {
    if (document != nullptr) xmlFreeDoc(document);
}

XmlDocument read_xml(const std::string& bytes, const std::string& encoding, const char* name) {
    XmlDocument result;
    // This handler is set in libxml2 itself, not in one parser, and stays in place after the
    // return.
    xmlSetGenericErrorFunc(nullptr, silent);
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (parser == nullptr) {
        result.error = "XML parser nejde spustit (malo pameti)";
        return result;
    }
    // The guard lives on this stack frame, so guard_now has to be null again before the function
    // returns.
    ParseGuard guard;
    guard_now = &guard;
    // Taking the place of the default handler also means that a declared entity is not recorded in
    // the tree.
    parser->sax->entityDecl = refuse_entity;
    // No entity is substituted (no XML_PARSE_NOENT), no DTD loaded, nothing
    // fetched; libxml2's own limits on depth and sizes stay on (no
    // XML_PARSE_HUGE).
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    xmlDocPtr document =
        xmlCtxtReadMemory(parser, bytes.data(), static_cast<int>(bytes.size()), name,
                          encoding.empty() ? nullptr : encoding.c_str(), options);
    guard_now = nullptr;
    // Tested before the general failure: a stopped parse fails too, and would otherwise be
    // reported without the entity's name.
    if (guard.entity_declared) {
        result.entity_declared = true;
        result.error = "XML deklaruje entitu \"" + guard.entity_name + "\" (radek " +
                       std::to_string(guard.line) + ")";
    } else if (document == nullptr || !parser->wellFormed) {
        // The error belongs to the parser, so its message is copied into why before
        // xmlFreeParserCtxt below.
        const xmlError* error = xmlCtxtGetLastError(parser);
        std::string why = error != nullptr && error->message != nullptr
                              ? message_text(error->message, 200)
                              : "neznama chyba";
        int line = error != nullptr ? error->line : 0;
        result.error = "XML nejde precist: radek " + std::to_string(line) + ": " + why;
    } else {
        result.document = document;
        // The tree now belongs to result; the null keeps the xmlFreeDoc below from freeing it.
        document = nullptr;
    }
    if (document != nullptr) xmlFreeDoc(document);
    xmlFreeParserCtxt(parser);
    return result;
}

// Each byte is replaced by one byte, so the length holds until the cut. Validity is judged for the
// whole message: one bad byte turns every byte from 0x80 up into '?'. The newline libxml2 ends its
// messages with becomes a space and is trimmed at the end.
std::string message_text(const std::string& message, size_t most) {
    bool utf8 = valid_utf8(message);
    std::string text;
    for (char c : message) {
        auto b = static_cast<unsigned char>(c);
        text += b < 0x20 || b == 0x7F ? ' ' : b >= 0x80 && !utf8 ? '?' : c;
    }
    if (text.size() > most) {
        // Steps back to a character's first byte so that none is split: with most 200 and a
        // two-byte character at 199 and 200, the cut falls at 199 and the character is dropped
        // whole. The dots come on top of most.
        size_t cut = most;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool xml_named(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const xmlNode* xml_child(const xmlNode* node, const char* name) {
    // Null gives null, so calls can be nested along a path and the result tested once.
    if (node == nullptr) return nullptr;
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (xml_named(c, name)) return c;
    }
    return nullptr;
}

// A missing attribute and an empty one both give "", so a caller cannot tell them apart.
std::string xml_attribute(const xmlNode* node, const char* name) {
    if (node == nullptr || node->type != XML_ELEMENT_NODE) return "";
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
        std::string value;
        // libxml2 keeps an attribute's value as child nodes, possibly several; they are joined in
        // order.
        for (const xmlNode* c = a->children; c != nullptr; c = c->next) {
            if (c->content != nullptr) value += reinterpret_cast<const char*>(c->content);
        }
        return value;
    }
    return "";
}

std::string xml_own_text(const xmlNode* node) {
    std::string text;
    if (node == nullptr) return text;
    // Child elements split the text into several nodes: <a>x<b>y</b>z</a> gives "xz" for a.
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) &&
            c->content != nullptr)
            text += reinterpret_cast<const char*>(c->content);
    }
    return text;
}
