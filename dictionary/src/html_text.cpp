// The escaper and the allow-list sanitiser of the dictionary's pages (libxml2's HTML parser).
#include "html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace dictionary {

// Turns outside text or markup into HTML that can be put inside a page, and offers the plain
// replace helper. sanitizedHTMLFragment parses the fragment into a tree and lets serialise write a
// new string from it, so the output holds only tags and attributes the code writes itself. The
// element and attribute lists decide what is written, isWebURL and isPlainStyle judge the values,
// and text and values pass through htmlEscaped on the way out.
std::string replacingAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, since an empty string matches at every position.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

namespace {

const std::set<std::string>& keptElements() {
    static const std::set<std::string> names = {
        "a",      "abbr",   "b",    "bdi",   "bdo",      "big",        "blockquote", "br",      "caption",
        "center", "cite",   "code", "col",   "colgroup", "dd",         "del",        "dfn",     "div",
        "dl",     "dt",     "em",   "font",  "h1",       "h2",         "h3",         "h4",      "h5",
        "h6",     "hr",     "i",    "ins",   "kbd",      "li",         "mark",       "ol",      "p",
        "pre",    "q",      "rp",   "rt",    "ruby",     "s",          "samp",       "small",   "span",
        "strike", "strong", "sub",  "sup",   "table",    "tbody",      "td",         "tfoot",   "th",
        "thead",  "tr",     "tt",   "u",     "ul",       "var",        "wbr",        "section", "article",
        "header", "footer", "nav",  "aside", "figure",   "figcaption", "label"};
    return names;
}

// Elements that go together with everything inside them.
const std::set<std::string>& droppedElements() {
    static const std::set<std::string> names = {
        "script", "style",  "iframe",  "frame",    "frameset", "object",  "embed",    "applet",
        "link",   "meta",   "base",    "form",     "input",    "button",  "select",   "textarea",
        "option", "img",    "image",   "svg",      "math",     "audio",   "video",    "source",
        "track",  "canvas", "picture", "template", "noscript", "noembed", "noframes", "title",
        "head",   "param",  "map",     "area",     "portal"};
    return names;
}

const std::set<std::string>& keptAttributes() {
    static const std::set<std::string> names = {"class",   "id",    "dir",    "lang",  "title",  "colspan",
                                                "rowspan", "align", "valign", "width", "height", "color",
                                                "size",    "face",  "href",   "style"};
    return names;
}

std::string lower(std::string s) {
    // std::tolower needs a value in the unsigned char range; a negative char from a UTF-8 byte
    // would be undefined behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool isWebURL(const std::string& value) {
    std::string v;
    for (char c : value)
        if (!std::isspace(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) >= 0x20) v += c;
    v = lower(v);
    return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
}

// A style declaration list without functions, escapes, at-rules or comments: colours, sizes, fonts.
bool isPlainStyle(const std::string& value) {
    // "color:#c00" passes, while "background:url(x)" is refused at its bracket.
    for (char c : value)
        if (c == '(' || c == '\\' || c == '@' || c == '<' || c == '>' || c == '&') return false;
    return value.find("/*") == std::string::npos && lower(value).find("expression") == std::string::npos;
}

std::string text(const xmlChar* s) {
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Writes `node` and its following siblings, going down into children one depth at a time. Comments
// and other node types that are neither text nor elements vanish.
void serialise(const xmlNode* node, std::string& out, int depth) {
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            out += htmlEscaped(text(node->content));
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        std::string name = lower(text(node->name));
        // This test comes before the allow-list test, because an element that is merely unknown
        // still hands on its content, and the text of a script must not appear that way.
        if (droppedElements().count(name)) continue;
        // An unknown element up to depth 200 loses its tag but keeps its children. An element
        // deeper than that goes with everything in it, which bounds the recursion.
        if (depth > 200 || !keptElements().count(name)) {
            if (depth <= 200) serialise(node->children, out, depth + 1);
            continue;
        }
        out += "<" + name;
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            std::string attr = lower(text(a->name));
            if (!keptAttributes().count(attr)) continue;
            // The parser has already decoded character references here, so the tests below see the
            // real characters and the value must be escaped again when written. The returned
            // string is a copy to be freed; a null one counts as empty.
            xmlChar* raw = xmlNodeListGetString(node->doc, a->children, 1);
            std::string value = text(raw);
            xmlFree(raw);
            if (attr == "href" && (name != "a" || !isWebURL(value))) continue;
            if (attr == "style" && !isPlainStyle(value)) continue;
            out += " " + attr + "=\"" + htmlEscaped(value) + "\"";
        }
        if (name == "a") out += " rel=\"noreferrer\"";
        out += ">";
        static const std::set<std::string> voidElements = {"br", "hr", "wbr", "col"};
        // Void elements have no end tag, so neither children nor "</br>" may follow.
        if (voidElements.count(name)) continue;
        serialise(node->children, out, depth + 1);
        out += "</" + name + ">";
    }
}

}  // namespace

// Works in one pass over the input, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b". Text that is already escaped is escaped once more, "&amp;" to "&amp;amp;". UTF-8 bytes
// pass unchanged.
std::string htmlEscaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string sanitizedHTMLFragment(const std::string& html) {
    if (html.empty()) return {};
    // The wrapper declares the charset and gives the parser a body to put the fragment in; only
    // the children of that body are written out.
    std::string doc =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + html + "</body></html>";
    htmlDocPtr parsed = htmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, "UTF-8",
                                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // Without a tree the input is shown as plain text, tags included.
    if (!parsed) return htmlEscaped(html);
    std::string out;
    const xmlNode* root = xmlDocGetRootElement(parsed);
    const xmlNode* body = nullptr;
    for (const xmlNode* c = root ? root->children : nullptr; c && !body; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), "body") == 0)
            body = c;
    if (body) serialise(body->children, out, 0);
    xmlFreeDoc(parsed);
    return out;
}

}  // namespace dictionary
