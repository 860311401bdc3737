// Reading the symbol list's property-list file with libxml2.
#include "symbols/symbol_list.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace tolvane {

namespace {

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string textOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

const xmlNode* nextElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

}  // namespace

std::map<std::string, std::string> loadSymbolList(const std::string& path) {
    std::map<std::string, std::string> entries;
    if (path.empty()) return entries;
    // No network and no external entities: the file is data, never a reason to fetch anything.
    xmlDoc* doc =
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return entries;
    const xmlNode* root = xmlDocGetRootElement(doc);
    const xmlNode* dict = root && named(root, "plist") ? nextElement(root->children) : nullptr;
    if (dict && named(dict, "dict")) {
        for (const xmlNode* key = nextElement(dict->children); key; key = nextElement(key->next)) {
            const xmlNode* value = nextElement(key->next);
            if (!value) break;
            if (named(key, "key") && named(value, "string")) entries[textOf(key)] = textOf(value);
            key = value;
        }
    }
    xmlFreeDoc(doc);
    return entries;
}

}  // namespace tolvane
