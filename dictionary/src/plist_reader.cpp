// The property-list reader over libxml2.
#include "plist_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>

#include "platform/plist_xml.h"

namespace dictionary {

namespace {

using platform::plistxml::named;
using platform::plistxml::nextElement;
using platform::plistxml::textOf;

// Builds a Value tree from an XML property list. readPlistFile parses the file with libxml2 and
// passes the first element under the plist root to readValue, which calls itself for the contents
// of arrays and dictionaries. One unknown or malformed element makes the whole result nothing, not
// a partial tree.
std::optional<platform::Value> readValue(const xmlNode* node, int depth) {
    // Bounds the recursion: the top value has depth 0, and a value at depth 65 fails the whole
    // read.
    if (depth > 64) return std::nullopt;
    if (named(node, "string") || named(node, "date") || named(node, "data"))
        return platform::Value(textOf(node));
    // strtoll never fails here: text without a leading number gives 0, and a value out of range is
    // clamped to the nearest limit.
    if (named(node, "integer"))
        return platform::Value(static_cast<long long>(std::strtoll(textOf(node).c_str(), nullptr, 10)));
    if (named(node, "real")) return platform::Value(std::strtod(textOf(node).c_str(), nullptr));
    if (named(node, "true")) return platform::Value(true);
    if (named(node, "false")) return platform::Value(false);
    if (named(node, "array")) {
        platform::Array items;
        for (const xmlNode* c = nextElement(node->children); c; c = nextElement(c->next)) {
            auto v = readValue(c, depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        return platform::Value(std::move(items));
    }
    if (named(node, "dict")) {
        platform::Dictionary dict;
        // Children are taken in pairs. Setting k to the value at the end lets the loop step move
        // on to the next key. When a key is repeated, the later value replaces the earlier one.
        for (const xmlNode* k = nextElement(node->children); k; k = nextElement(k->next)) {
            if (!named(k, "key")) return std::nullopt;
            const xmlNode* v = nextElement(k->next);
            if (!v) return std::nullopt;
            auto value = readValue(v, depth + 1);
            if (!value) return std::nullopt;
            dict[textOf(k)] = std::move(*value);
            k = v;
        }
        return platform::Value(std::move(dict));
    }
    return std::nullopt;
}

}  // namespace

std::optional<platform::Value> readPlistFile(const std::string& path) {
    // NONET keeps libxml2 from fetching anything over the network; the other flags silence its
    // messages.
    xmlDoc* doc =
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return std::nullopt;
    std::optional<platform::Value> result;
    const xmlNode* root = xmlDocGetRootElement(doc);
    if (root && named(root, "plist")) {
        if (const xmlNode* top = nextElement(root->children)) result = readValue(top, 0);
    }
    xmlFreeDoc(doc);
    return result;
}

}  // namespace dictionary
