// Character wrapping and tail truncation over the text measurer.
#include "platform/text_layout.h"

namespace platform {

namespace {

// The byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::vector<std::string> wrapTextByCharacter(const std::string& text, const Font& font, double width) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // a line has begun (a hard break begins the next even when it stays empty)
    for (const std::string& c : characters(text)) {
        if (c == "\n") {
            lines.push_back(line);
            line.clear();
            open = true;
            continue;
        }
        std::string longer = line + c;
        if (!line.empty() && GraphicsContext::measureText(longer, font).width > width) {
            lines.push_back(line);
            line = c;
        } else {
            line = std::move(longer);
        }
        open = true;
    }
    if (open) lines.push_back(line);
    return lines;
}

std::string truncateTail(const std::string& text, const Font& font, double width) {
    if (GraphicsContext::measureText(text, font).width <= width) return text;
    const std::string ellipsis = "\u2026";
    std::string head;
    for (const std::string& c : characters(text)) {
        if (GraphicsContext::measureText(head + c + ellipsis, font).width > width) break;
        head += c;
    }
    return head + ellipsis;
}

std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const std::string& c : characters(text))
        units += c.size() == 4 ? 2 : 1;
    return units;
}

std::string prefixOfUtf16Units(const std::string& text, std::size_t units) {
    std::string out;
    std::size_t used = 0;
    for (const std::string& c : characters(text)) {
        std::size_t n = c.size() == 4 ? 2 : 1;
        if (used + n > units) break;
        used += n;
        out += c;
    }
    return out;
}

}  // namespace platform
