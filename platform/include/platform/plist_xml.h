// Walking a property-list document read with libxml2: element names, text content and the next element.
// Header-only, for the programs that read plist files (they link libxml2 themselves).
#pragma once

#include <libxml/tree.h>

#include <cstring>
#include <string>

namespace platform::plistxml {

inline bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

inline std::string textOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// `node` itself when it is an element, else the next element among its siblings; null when none is left.
inline const xmlNode* nextElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

}  // namespace platform::plistxml
