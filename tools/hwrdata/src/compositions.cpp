#include "hwrdata/compositions.h"

#include <algorithm>
#include <cstdlib>

#include "platform/file_io.h"

#ifndef HWR_DECOMPOSITION_FILE
#define HWR_DECOMPOSITION_FILE ""
#endif

namespace hwrdata {

namespace {

// The one BMP code point that `s` spells in UTF-8, or 0 (empty, longer, outside the BMP, malformed).
uint16_t singleBmpCharacter(std::string_view s) {
    if (s.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    char32_t cp = 0;
    size_t len = 0;
    if (b(0) < 0x80) {
        cp = b(0), len = 1;
    } else if ((b(0) & 0xE0) == 0xC0) {
        cp = b(0) & 0x1F, len = 2;
    } else if ((b(0) & 0xF0) == 0xE0) {
        cp = b(0) & 0x0F, len = 3;
    } else {
        return 0;
    }
    if (s.size() != len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // Digits and other ASCII stand for the table's own numbered components, never for characters.
    if (cp < 0x80 || (len == 3 && cp < 0x800) || (cp >= 0xD800 && cp < 0xE000)) return 0;
    return static_cast<uint16_t>(cp);
}

}  // namespace

std::string defaultCompositionSource() {
    if (const char* f = std::getenv("HWR_DECOMPOSITION_FILE"); f && *f) return f;
    return HWR_DECOMPOSITION_FILE;
}

std::vector<Composition> parseSideBySideCompositions(std::string_view text) {
    std::vector<Composition> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // "whole:a(left,right)", possibly behind the wrapper's opening quote.
        if (const size_t q = line.find('`'); q < line.find(':')) line = line.substr(q + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view rest = line.substr(colon + 1);
        if (rest.size() < 5 || rest.substr(0, 2) != "a(") continue;
        const size_t comma = rest.find(',');
        const size_t close = rest.find(')');
        if (comma == std::string_view::npos || close == std::string_view::npos || comma > close) continue;
        const Composition c{singleBmpCharacter(rest.substr(2, comma - 2)),
                            singleBmpCharacter(rest.substr(comma + 1, close - comma - 1)),
                            singleBmpCharacter(line.substr(0, colon))};
        if (c.left && c.right && c.whole) out.push_back(c);
    }
    return out;
}

std::vector<Composition> compositionTable(const std::vector<Composition>& all,
                                          const std::function<bool(uint16_t)>& known) {
    std::vector<Composition> out;
    for (const Composition& c : all)
        if (known(c.left) && known(c.right) && known(c.whole)) out.push_back(c);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<std::vector<Composition>> loadSideBySideCompositions(const std::string& path,
                                                                   std::string* error) {
    auto bytes = platform::readWholeFile(path);
    if (!bytes) {
        if (error) *error = "cannot read the decomposition table " + path;
        return std::nullopt;
    }
    auto all = parseSideBySideCompositions(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (all.empty()) {
        if (error) *error = "no side-by-side composition in " + path;
        return std::nullopt;
    }
    return all;
}

}  // namespace hwrdata
