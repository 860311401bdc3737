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

namespace {

// Whether a line may break on either side of the character that starts at `at` (ideographs, kana, Hangul
// and full-width forms break anywhere).
bool breaksAnywhere(const std::string& text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0xE2) return false;
    char32_t c = lead >= 0xF0 ? 0x20000 : ((lead & 0x0F) << 12) | ((text[at + 1] & 0x3F) << 6);
    return c >= 0x2E80;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> wrapTextByWord(const std::string& text, const Font& font,
                                                                double width) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // One paragraph, broken into lines.
        std::size_t lineStart = start, lastBreak = std::string::npos;
        for (std::size_t i = start; i < end;) {
            std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), end - i);
            const bool blank = text[i] == ' ' || text[i] == '\t';
            if (!blank && i > lineStart && breaksAnywhere(text, i)) lastBreak = i;
            if (!blank && i > lineStart &&
                GraphicsContext::measureText(text.substr(lineStart, i + n - lineStart), font).width > width) {
                std::size_t at = lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : i;
                lines.push_back({lineStart, at});
                lineStart = at;
                lastBreak = std::string::npos;
                if (at != i) continue;  // measure the characters after the break again from the new line
            }
            i += n;
            if (blank || breaksAnywhere(text, i - n)) lastBreak = i < end ? i : lastBreak;
        }
        lines.push_back({lineStart, end});
        if (end == text.size()) break;
        start = end + 1;
    }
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
