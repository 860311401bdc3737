// Gathers the sources in script order: CJK, kana, Latin and symbols, gestures.
#include "hwrdata/sources.h"

#include "hwrdata/gestures.h"
#include "hwrdata/hanzi_source.h"
#include "hwrdata/hershey.h"
#include "hwrdata/kana_glyphs.h"
#include "hwrdata/latin_glyphs.h"

namespace hwrdata {

SourceOptions defaultSourceOptions() {
    return {defaultHanziDirectory(), defaultHersheyDirectory(), {}};
}

std::optional<SourceSet> loadSources(const SourceOptions& options, std::string* error) {
    SourceSet set;
    auto hanzi = HanziSource::open(options.hanziDir, error);
    if (!hanzi) return std::nullopt;
    const std::vector<char32_t>& wanted =
        options.hanziSubset.empty() ? hanzi->characters() : options.hanziSubset;
    for (char32_t cp : wanted) {
        std::string why;
        auto c = hanzi->load(cp, &why);
        if (c)
            set.chars.push_back(std::move(*c));
        else
            set.warnings.push_back(why);
    }
    auto japanese = loadHersheyFont(options.hersheyDir, "japanese", error);
    auto print = japanese ? loadHersheyFont(options.hersheyDir, "futural", error) : std::nullopt;
    auto script = print ? loadHersheyFont(options.hersheyDir, "scripts", error) : std::nullopt;
    if (!script) return std::nullopt;
    for (auto& c : buildKana(*japanese, &set.warnings))
        set.chars.push_back(std::move(c));
    for (auto& c : buildJapanesePunctuation(*japanese))
        set.chars.push_back(std::move(c));
    for (auto& c : buildLatin(*print, *script, &set.warnings))
        set.chars.push_back(std::move(c));
    for (auto& c : buildGestures())
        set.chars.push_back(std::move(c));
    return set;
}

}  // namespace hwrdata
