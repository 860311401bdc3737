// Gathers the sources in script order: CJK, kana, Latin and symbols (the drawn forms and the real writers'
// last), gestures.
#include "hwrdata/sources.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "hwrdata/drawn_forms.h"
#include "hwrdata/gestures.h"
#include "hwrdata/hanzi_source.h"
#include "hwrdata/hershey.h"
#include "hwrdata/joined_forms.h"
#include "hwrdata/kana_glyphs.h"
#include "hwrdata/kanjivg_source.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/left_out_forms.h"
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

// Jinmeiyo kanji of JIS X 0213 that neither stroke source draws, each written with the strokes of the form it
// varies by a dot or a stroke's shape (卽 即, 緖 緒, 郞 郎, 顚 顛).
constexpr std::pair<char32_t, char32_t> kDrawnAs[] = {
    {U'\u537D', U'\u5373'}, {U'\u7DD6', U'\u7DD2'}, {U'\u90DE', U'\u90CE'}, {U'\u985A', U'\u985B'}};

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

// KanjiVG's form of every wanted Japanese kanji the CJK medians lack, after the medians' characters.
bool addKanjivgKanji(SourceSet& set, const SourceOptions& o, std::string* error) {
    auto kanjivg = KanjivgSource::open(o.kanjivgDir, error);
    if (!kanjivg) return false;
    std::map<char32_t, size_t> have;
    for (size_t i = 0; i < set.chars.size(); ++i)
        have.emplace(set.chars[i].code, i);
    const std::set<char32_t> files(kanjivg->characters().begin(), kanjivg->characters().end());
    const std::set<char32_t> subset(o.hanziSubset.begin(), o.hanziSubset.end());
    std::vector<SourceChar> added;
    for (char32_t cp : o.japaneseKanji) {
        if (have.count(cp) || (!subset.empty() && !subset.count(cp))) continue;
        std::string why;
        std::optional<SourceChar> c;
        if (files.count(cp)) {
            c = kanjivg->load(cp, Script::Hanzi, &why);
        } else {
            for (auto [variant, base] : kDrawnAs) {
                if (variant != cp) continue;
                if (auto it = have.find(base); it != have.end())
                    c = set.chars[it->second];
                else if (files.count(base))
                    c = kanjivg->load(base, Script::Hanzi, &why);
                if (c) {
                    c->code = cp;
                    c->form = "drawn as " + utf8(base);
                }
            }
            if (!c && why.empty()) why = "no stroke source draws " + utf8(cp);
        }
        if (c)
            added.push_back(std::move(*c));
        else
            set.warnings.push_back(why);
    }
    set.chars.insert(set.chars.end(), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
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
        if (options.kanjivg && !options.japaneseKanji.empty() && !addKanjivgKanji(set, options, error))
            return std::nullopt;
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
    set.chars.erase(std::remove_if(set.chars.begin(), set.chars.end(),
                                   [](const SourceChar& c) { return drawnReplaces(c.code); }),
                    set.chars.end());
    const size_t drawn = set.chars.size();
    for (auto& c : buildDrawnForms(&set.warnings))
        set.chars.push_back(std::move(c));
    for (auto& c : buildJoinedForms(&set.warnings))
        set.chars.push_back(std::move(c));
    tagSource(set.chars, drawn, kDrawnSource);
    set.chars.erase(std::remove_if(set.chars.begin(), set.chars.end(), leftOutForm), set.chars.end());
    if (!options.realInk.empty()) {
        std::vector<RealSample> samples;
        if (!readRealSamples(options.realInk, &samples, error)) return std::nullopt;
        for (auto& c : realInkForms(samples, options.realInkWriters))
            set.chars.push_back(std::move(c));
    }
    const size_t gestures = set.chars.size();
    for (auto& c : buildGestures())
        set.chars.push_back(std::move(c));
    tagSource(set.chars, gestures, "builder");
    return set;
}

}  // namespace hwrdata
