// Gathers the sources in script order: CJK, kana, Latin and symbols, gestures.
#include "hwrdata/sources.h"

#include <map>

#include "hwrdata/gestures.h"
#include "hwrdata/hanzi_source.h"
#include "hwrdata/hershey.h"
#include "hwrdata/kana_glyphs.h"
#include "hwrdata/kanjivg_source.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/stroke_variants.h"

namespace hwrdata {

SourceOptions defaultSourceOptions() {
    SourceOptions o;
    o.hanziDir = defaultHanziDirectory();
    o.hersheyDir = defaultHersheyDirectory();
    o.kanjivgDir = defaultKanjivgDirectory();
    return o;
}

namespace {

void tagSource(std::vector<SourceChar>& chars, size_t from, const char* source) {
    for (size_t i = from; i < chars.size(); ++i)
        if (chars[i].source.empty()) chars[i].source = source;
}

// KanjiVG's form of every non-Chinese character the other sources have, with the variants built on it,
// each placed after the character's other forms.
bool addKanjivgForms(SourceSet& set, const std::string& dir, std::string* error) {
    auto kanjivg = KanjivgSource::open(dir, error);
    if (!kanjivg) return false;
    std::map<char32_t, Script> scripts;
    for (const auto& c : set.chars)
        if (c.script != Script::Hanzi && c.script != Script::Gesture) scripts.emplace(c.code, c.script);
    std::vector<SourceChar> added;
    for (char32_t cp : kanjivg->characters()) {
        const auto it = scripts.find(cp);
        if (it == scripts.end() || isKanjivgKanji(cp)) continue;
        std::string why;
        if (auto c = kanjivg->load(cp, it->second, &why))
            added.push_back(std::move(*c));
        else
            set.warnings.push_back(why);
    }
    for (auto& v : buildStrokeVariants(added, &set.warnings))
        added.push_back(std::move(v));
    std::map<char32_t, std::vector<SourceChar>> byCode;
    for (auto& c : added)
        byCode[c.code].push_back(std::move(c));
    std::vector<SourceChar> merged;
    merged.reserve(set.chars.size() + added.size());
    for (size_t i = 0; i < set.chars.size(); ++i) {
        const char32_t code = set.chars[i].code;
        merged.push_back(std::move(set.chars[i]));
        const bool last = i + 1 == set.chars.size() || set.chars[i + 1].code != code;
        if (auto it = byCode.find(code); last && it != byCode.end() && code == merged.back().code) {
            for (auto& c : it->second)
                merged.push_back(std::move(c));
            byCode.erase(it);
        }
    }
    set.chars = std::move(merged);
    return true;
}

}  // namespace

std::optional<std::vector<SourceChar>> loadKanjivgKanji(const std::string& dir,
                                                        const std::function<bool(char32_t)>& wanted,
                                                        std::string* error) {
    auto kanjivg = KanjivgSource::open(dir, error);
    if (!kanjivg) return std::nullopt;
    std::vector<SourceChar> out;
    for (char32_t cp : kanjivg->characters()) {
        if (!isKanjivgKanji(cp) || !wanted(cp)) continue;
        if (auto c = kanjivg->load(cp, Script::Hanzi, nullptr)) out.push_back(std::move(*c));
    }
    return out;
}

std::optional<SourceSet> loadSources(const SourceOptions& options, std::string* error) {
    SourceSet set;
    if (options.hanzi) {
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
        tagSource(set.chars, 0, "hanzi-writer-data");
    }
    const size_t hershey = set.chars.size();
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
    tagSource(set.chars, hershey, "hershey");
    if (options.kanjivg && !addKanjivgForms(set, options.kanjivgDir, error)) return std::nullopt;
    const size_t gestures = set.chars.size();
    for (auto& c : buildGestures())
        set.chars.push_back(std::move(c));
    tagSource(set.chars, gestures, "builder");
    return set;
}

}  // namespace hwrdata
