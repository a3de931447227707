// XML from the organiser's files (an IOF start list, the parts of a
// workbook) read by libxml2 with entity declarations refused, no DTD loaded
// and nothing fetched from the network, so a hostile file costs no more
// than its own bytes; and the few ways of walking its tree the readers use.
#pragma once

#include <libxml/tree.h>

#include <string>

struct XmlDocument {
    xmlDocPtr document = nullptr;  // null when it could not be read
    bool entity_declared = false;  // error then names the entity and its line
    std::string error;             // Czech, one line, when document is null

    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    ~XmlDocument();
};

// encoding, when not empty, overrides the document's own declaration; name
// is what libxml2 calls the document.
XmlDocument read_xml(const std::string& bytes, const std::string& encoding, const char* name);

// Bytes of a file quoted in a message: on one line, in UTF-8 (bytes of
// another encoding as '?'), cut to most bytes with "..." after them.
// libxml2's own messages quote the document so, in whatever encoding.
std::string message_text(const std::string& bytes, size_t most);

// An element of that local name (any namespace).
bool xml_named(const xmlNode* node, const char* name);
// The first child element of that local name, or null.
const xmlNode* xml_child(const xmlNode* node, const char* name);
// The value of the attribute of that local name, or "" (not trimmed).
std::string xml_attribute(const xmlNode* node, const char* name);
// The element's own text and CDATA children, not its descendants'.
std::string xml_own_text(const xmlNode* node);
