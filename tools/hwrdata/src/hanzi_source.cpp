// hanzi-writer-data files: {"strokes": [...outlines...], "medians": [[[x, y], ...], ...], ...}. The box is
// 1024 units wide with the baseline at y = -124 and the top at y = 900.
#include "hwrdata/hanzi_source.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef HWR_HANZI_DIR
#define HWR_HANZI_DIR ""
#endif

namespace hwrdata {

namespace {
constexpr double kHanziUnits = 1024.0;
constexpr double kHanziTop = 900.0;
}  // namespace

std::string defaultHanziDirectory() {
    // A variable that is set but empty counts as unset and leaves the choice to the directory
    // compiled in.
    if (const char* d = std::getenv("HWR_HANZI_DIR"); d && *d) return d;
    return HWR_HANZI_DIR;
}

// Reads only the medians, one stroke each. A single malformed stroke or point rejects the whole
// character, so callers do not get one with strokes missing.
std::optional<Strokes> parseHanziMedians(const std::string& jsonText, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<Strokes> {
        if (error) *error = what;
        return std::nullopt;
    };
    // The last argument turns exceptions off; a syntax error comes back as a discarded value,
    // tested below.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto it = j.find("medians");
    if (it == j.end() || !it->is_array() || it->empty()) return fail("no medians");
    Strokes strokes;
    const double scale = kSourceBox / kHanziUnits;
    for (const auto& m : *it) {
        if (!m.is_array() || m.empty()) return fail("empty median");
        Stroke s;
        for (const auto& p : m) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return fail("a median point is not [x, y]");
            // The data's y grows upwards and the source box's downwards, so y is flipped: 900
            // becomes 0 and -124 becomes 1024 * scale, which is kSourceBox.
            s.push_back({p[0].get<double>() * scale, (kHanziTop - p[1].get<double>()) * scale});
        }
        strokes.push_back(std::move(s));
    }
    return strokes;
}

// Lists characters by file name alone; the contents are first read and checked in load().
std::optional<HanziSource> HanziSource::open(const std::string& dir, std::string* error) {
    HanziSource src;
    src.dir_ = dir;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Five bytes of ".json" and at least one before them. The size test also keeps the
        // substr() start in range.
        if (name.size() < 6 || name.substr(name.size() - 5) != ".json") continue;
        // Names that are not exactly one character are passed over.
        if (auto cp = singleCodePoint(name.substr(0, name.size() - 5))) src.characters_.push_back(*cp);
    }
    if (ec || src.characters_.empty()) {
        if (error) *error = "no character files in " + dir;
        return std::nullopt;
    }
    // has() searches by halves and needs sorted code points, while a directory is listed in no
    // fixed order.
    std::sort(src.characters_.begin(), src.characters_.end());
    return src;
}

bool HanziSource::has(char32_t cp) const {
    return std::binary_search(characters_.begin(), characters_.end(), cp);
}

// Goes straight to the file without asking has(), so an unlisted character fails as an unreadable
// path. Parse errors get the path in front to show which file is meant.
std::optional<SourceChar> HanziSource::load(char32_t cp, std::string* error) const {
    const std::string path = dir_ + "/" + utf8(cp) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto strokes = parseHanziMedians(text.str(), &why);
    if (!strokes) {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    }
    SourceChar c;
    c.code = cp;
    c.script = Script::Hanzi;
    c.strokes = std::move(*strokes);
    return c;
}

}  // namespace hwrdata
