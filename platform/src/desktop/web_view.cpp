// The web view of the window model: kept pages, their archive and the page's text.
#include "platform/web_view.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/file_io.h"

namespace platform {

namespace {

bool isNamed(const xmlNode* node, std::initializer_list<const char*> names) {
    const char* name = reinterpret_cast<const char*>(node->name);
    for (const char* n : names)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}

void appendLineBreak(std::string& out) {
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.back() != '\n') out += '\n';
}

// Text with runs of white space as one space, a line break around each block.
void collectText(const xmlNode* node, std::string& out, int depth) {
    for (; node && depth < 256; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            for (const xmlChar* c = node->content; c && *c; ++c) {
                bool space = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\f';
                if (!space) {
                    out += static_cast<char>(*c);
                } else if (!out.empty() && out.back() != ' ' && out.back() != '\n') {
                    out += ' ';
                }
            }
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        if (isNamed(node, {"head", "script", "style", "noscript", "template", "title"})) continue;
        bool block =
            isNamed(node, {"p",     "div", "br", "li", "tr", "h1", "h2",         "h3",  "h4", "h5",     "h6",
                           "table", "ul",  "ol", "dl", "dt", "dd", "blockquote", "pre", "hr", "section"});
        if (block) appendLineBreak(out);
        collectText(node->children, out, depth + 1);
        if (block) appendLineBreak(out);
    }
}

}  // namespace

std::string htmlPageText(const std::string& html) {
    if (html.empty()) return {};
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return {};
    std::string text;
    collectText(xmlDocGetRootElement(doc), text, 0);
    xmlFreeDoc(doc);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

WebView::WebView(Rect frame) : View(frame) {
    setFlipped(true);
    font_.pointSize = 14;
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    current_ = {std::move(html), std::move(baseURL)};
    loads_.push_back(current_);
    if (loads_.size() > kKeptLoads) loads_.pop_front();
    ++loadCount_;
    text_ = htmlPageText(current_.html);
    if (!archiveDir_.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/%04ld.html", loadCount_);
        if (!writeFileAtomically(archiveDir_ + name, current_.html, 0644))
            std::fprintf(stderr, "web view: cannot write %s%s\n", archiveDir_.c_str(), name);
    }
    setNeedsDisplay();
}

void WebView::draw(GraphicsContext& g) {
    Rect b = bounds();
    g.fillRect(b, Color::white());
    g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}, Color::rgb(0.7, 0.7, 0.7),
                 1);
    if (text_.empty()) return;
    // Several lines always, so that the text wraps at the view's width and starts at its top.
    g.drawText(text_ + "\n", {b.minX() + 8, b.minY() + 6, std::max(0.0, b.width() - 16), b.height() - 12},
               font_, Color::black(), TextAlignment::Left);
}

}  // namespace platform
