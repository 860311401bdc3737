// Hershey .jhf parsing. Coordinates are characters: value = character - 'R'; the pair " R" is a pen-up.
#include "hwrdata/hershey.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hwrdata {

// Turns Hershey font files into strokes in the source box. loadHersheyFont reads a whole file and
// hands its text to parseHershey, which moves one cursor through it and collects glyphs in file
// order; hersheyToSource then scales a list of paths. Parsing is all or nothing: the first bad
// glyph discards those before it, and the reason goes to the caller's error string if there is
// one.
std::string defaultHersheyDirectory() {
    if (const char* d = std::getenv("HWR_HERSHEY_DIR"); d && *d) return d;
    return "/usr/share/hershey-fonts";
}

// Empty text gives an empty list, not a failure. The glyph number in an error is the count already
// parsed, so it starts at 0.
std::optional<std::vector<HersheyGlyph>> parseHershey(const std::string& text, std::string* error) {
    std::vector<HersheyGlyph> glyphs;
    size_t pos = 0;
    auto fail = [&](const std::string& what) -> std::optional<std::vector<HersheyGlyph>> {
        if (error) *error = "glyph " + std::to_string(glyphs.size()) + ": " + what;
        return std::nullopt;
    };
    auto skipNewlines = [&] {
        while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    };
    for (;;) {
        skipNewlines();
        if (pos >= text.size()) break;
        if (pos + 8 > text.size()) return fail("header cut short");
        const std::string count = text.substr(pos + 5, 3);
        char* end = nullptr;
        const long n = std::strtol(count.c_str(), &end, 10);
        // At least one pair is required because pairs[0] is read below as the side bounds; a count
        // of 3 means the bounds and two further pairs.
        if (end == count.c_str() || n < 1) return fail("bad vertex count");
        pos += 8;
        std::vector<std::pair<int, int>> pairs;
        while (static_cast<long>(pairs.size()) < n) {
            // Long glyphs wrap, so a line break may fall between pairs; one inside a pair fails
            // the range check.
            skipNewlines();
            if (pos + 2 > text.size()) return fail("coordinates cut short");
            const char a = text[pos], b = text[pos + 1];
            pos += 2;
            if (a < ' ' || a > '~' || b < ' ' || b > '~') return fail("coordinate out of range");
            pairs.push_back({a - 'R', b - 'R'});
        }
        HersheyGlyph g;
        // "MW" gives left -5 and right 5.
        g.left = pairs[0].first;
        g.right = pairs[0].second;
        Stroke cur;
        for (size_t i = 1; i < pairs.size(); ++i) {
            // The pen-up pair decodes to (-50, 0).
            if (pairs[i] == std::pair<int, int>{' ' - 'R', 0}) {
                if (!cur.empty()) g.paths.push_back(std::move(cur));
                cur.clear();
                continue;
            }
            cur.push_back({static_cast<double>(pairs[i].first), static_cast<double>(pairs[i].second)});
        }
        if (!cur.empty()) g.paths.push_back(std::move(cur));
        glyphs.push_back(std::move(g));
        // The rest of the line (if any) is not part of the glyph.
        while (pos < text.size() && text[pos] != '\n')
            ++pos;
    }
    return glyphs;
}

std::optional<std::vector<HersheyGlyph>> loadHersheyFont(const std::string& dir, const std::string& name,
                                                         std::string* error) {
    const std::string path = dir + "/" + name + ".jhf";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto glyphs = parseHershey(text.str(), &why);
    if (!glyphs && error) *error = path + ": " + why;
    return glyphs;
}

Strokes hersheyToSource(const std::vector<Stroke>& paths, double emUnits) {
    // emUnits must not be zero. The glyph origin lands mid-box, so with 32 units x = 16 reaches
    // the box's edge.
    const double scale = kSourceBox / emUnits;
    Strokes out;
    for (const auto& p : paths) {
        Stroke s;
        for (const auto& q : p)
            s.push_back({kSourceBox / 2 + q.x * scale, kSourceBox / 2 + q.y * scale});
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace hwrdata
