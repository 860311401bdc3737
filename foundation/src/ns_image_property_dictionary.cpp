// NSImage(PropertyDictionary): cap insets from an XML property list among the resources.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/ns_image_additions.h"
#include "platform/bundle.h"

namespace foundation {

namespace {

// The numbers of the top-level dictionary: <key> followed by <real>, <integer> or <string>.
std::map<std::string, double> numbersOfPlist(const std::string& path) {
    std::map<std::string, double> out;
    // No network and no entity expansion: a resource file is data, never a reference elsewhere.
    xmlDocPtr doc =
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A file that can't be read or parsed gives an empty map, just like a dictionary without
    // numbers, so the caller needs no separate error path.
    if (!doc) return out;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr dict = nullptr;
    if (root && std::strcmp(reinterpret_cast<const char*>(root->name), "plist") == 0)
        for (xmlNodePtr n = root->children; n && !dict; n = n->next)
            if (n->type == XML_ELEMENT_NODE &&
                std::strcmp(reinterpret_cast<const char*>(n->name), "dict") == 0)
                dict = n;
    std::string key;
    // Only direct children of the dictionary are visited, so keys inside nested dictionaries or
    // arrays never reach the map.
    for (xmlNodePtr n = dict ? dict->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const char* tag = reinterpret_cast<const char*>(n->name);
        xmlChar* text = xmlNodeGetContent(n);
        std::string content = text ? reinterpret_cast<const char*>(text) : "";
        xmlFree(text);
        if (std::strcmp(tag, "key") == 0) {
            key = content;
            continue;
        }
        if (!key.empty() &&
            (!std::strcmp(tag, "real") || !std::strcmp(tag, "integer") || !std::strcmp(tag, "string"))) {
            char* end = nullptr;
            double v = std::strtod(content.c_str(), &end);
            // strtod leaves end at the start when it finds no number, so "abc" stores nothing,
            // while "12pt" stores 12. A repeated key keeps its last number.
            if (end != content.c_str()) out[key] = v;
        }
        // A key serves one value element only. Without this, the key of a skipped value, such as
        // an array, would be paired with the next number.
        key.clear();
    }
    xmlFreeDoc(doc);
    return out;
}

}  // namespace

// All four insets must be present as numbers; a missing resource or a single missing key gives the
// default EdgeInsets.
EdgeInsets NSImagePropertyDictionary::capInsetsForImageName(const std::string& name) {
    const std::string path = platform::pathForResource(name, "plist");
    if (path.empty()) return {};
    auto n = numbersOfPlist(path);
    const char* keys[] = {"CapInsetsTop", "CapInsetsLeft", "CapInsetsBottom", "CapInsetsRight"};
    // This check has to come before the lookups below, since operator[] would insert a missing key
    // as 0.
    for (const char* k : keys)
        if (!n.count(k)) return {};
    return {n["CapInsetsTop"], n["CapInsetsLeft"], n["CapInsetsBottom"], n["CapInsetsRight"]};
}

}  // namespace foundation
