// Reading the symbol list's property-list file with libxml2.
#include "symbols/symbol_list.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "platform/plist_xml.h"

namespace tolvane {

using platform::plistxml::named;
using platform::plistxml::nextElement;
using platform::plistxml::textOf;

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
