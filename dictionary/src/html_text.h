// Making outside text safe to put into the dictionary's pages.
#pragma once

#include <string>

namespace dictionary {

// `text` with every occurrence of `from` replaced by `to`, left to right.
std::string replacingAll(std::string text, const std::string& from, const std::string& to);

// Text as HTML text: & < > " ' become character references.
std::string htmlEscaped(const std::string& text);

// An HTML fragment through an allow-list: text and formatting elements with plain attributes stay; script,
// style sheets, frames, plug-ins, links, meta and base elements, forms and images go with their content;
// other elements give way to their content; event attributes and every URL that is not http(s) go.
std::string sanitizedHTMLFragment(const std::string& html);

}  // namespace dictionary
