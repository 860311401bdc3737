// The DOM queries of the headless page: the first element of a class, its text or its markup.
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <cstring>
#include <sstream>

#include "dictionary/google_dictionary_translation_engine.h"

namespace dictionary {

namespace {

// Answers two known page queries on an HTML string by parsing it with libxml2 and walking the
// tree; no script is run. evaluateDomScript turns the script into a class name, firstOfClass finds
// the element with the help of hasClass, and the answer is that element's text or its inner
// markup. The parsed document lives for one call, and the nodes found in it are valid only until
// it is freed.
bool hasClass(const xmlNode* node, const std::string& name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("class"));
    if (!value) return false;
    std::istringstream classes(reinterpret_cast<const char*>(value));
    xmlFree(value);
    for (std::string c; classes >> c;)
        if (c == name) return true;
    return false;
}

const xmlNode* firstOfClass(const xmlNode* node, const std::string& name, int depth) {
    // Parents are tested before their children. The loop takes the siblings and only nesting adds
    // depth, so long lists cost no stack, while elements 256 levels below the root are not
    // searched.
    for (; node && depth < 256; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (hasClass(node, name)) return node;
        if (const xmlNode* found = firstOfClass(node->children, name, depth + 1)) return found;
    }
    return nullptr;
}

std::string innerHTML(xmlDoc* doc, const xmlNode* node) {
    std::string out;
    xmlBuffer* buffer = xmlBufferCreate();
    for (const xmlNode* c = node->children; c; c = c->next) {
        // htmlNodeDump appends to the buffer, so without emptying it the second child would bring
        // the first along again.
        xmlBufferEmpty(buffer);
        htmlNodeDump(buffer, doc, const_cast<xmlNode*>(c));
        out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    }
    xmlBufferFree(buffer);
    return out;
}

}  // namespace

OptString evaluateDomScript(const std::string& html, const std::string& script) {
    bool presence = script == GoogleDictionaryTranslationEngine::kPresenceScript;
    if (!presence && script != GoogleDictionaryTranslationEngine::kResultScript) return std::nullopt;
    if (html.empty()) return std::nullopt;
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return std::nullopt;
    OptString result;
    if (const xmlNode* node = firstOfClass(xmlDocGetRootElement(doc), presence ? "gt-cd-c" : "gt-cc", 0)) {
        if (presence) {
            xmlChar* text = xmlNodeGetContent(node);
            // An element that exists but is empty gives an empty string; nullopt is left to mean
            // that no such element was found.
            result = text ? reinterpret_cast<const char*>(text) : "";
            xmlFree(text);
        } else {
            result = innerHTML(doc, node);
        }
    }
    xmlFreeDoc(doc);
    return result;
}

}  // namespace dictionary
