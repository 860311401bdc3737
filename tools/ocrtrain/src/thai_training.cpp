// Thai training lines: their text, the cluster labels of the renderer's glyph boxes and the build's cutting.
#include "thai_training.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "alpha_builds.h"
#include "alphaline/components.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_line_cutting.h"
#include "box_matched_samples.h"

namespace ocrtrain {

namespace {

namespace th = alphaline::thai;

// Prototypes a set: about two a class, more where a class's glyphs spread.
constexpr int kPrototypesASet = 2000;
// The TLWG faces have no CJK brackets (classes 94..97); a CJK face draws them, with Latin and digits.
constexpr const char* kBracketFace = "Noto Sans CJK SC";

// The marks that stand above or below a consonant: no class of their own, drawn only in clusters.
bool IsClusterMark(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4D);
}

// The glyphs of the line as the build cuts them before it classifies.
std::vector<CutGlyph> CutThaiLine(ocr::OcrImage image) {
    return GlyphsCutBy(&th::CutLineIntoClusterGlyphs, image);
}

// What one face draws: its single-code characters by kind, the clusters whose codes it covers, its words.
struct FaceCharacters {
    std::vector<char32_t> thai, latin, signs;
    std::vector<int> clusters;
    std::vector<std::u32string> words;
};

// Text for one page: first every cluster and Thai character the face draws, once each in a shuffled order
// (so that every class of the model has glyphs), then `lines` lines of list words, strings of them drawn at
// random, numbers in Thai and Latin digits, Latin strings and signs.
std::string ThaiPageText(std::uint64_t seed, int lines, const FaceCharacters& f) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<std::u32string> items;
    for (int k : f.clusters) {
        std::uint16_t n = 0;
        const std::uint16_t* codes = th::ExpandThaiClass(k, &n);
        items.emplace_back(codes, codes + n);
    }
    for (char32_t c : f.thai)
        items.emplace_back(1, c);
    std::shuffle(items.begin(), items.end(), random);
    auto randomItem = [&] { return items[pick(items.size())]; };
    std::u32string text;
    for (std::size_t at = 0; at < items.size();) {
        for (int t = 0; t < 6 && at < items.size(); ++t) {
            const std::size_t length = 3 + pick(3);
            for (std::size_t c = 0; c < length && at < items.size(); ++c)
                text += items[at++];
            text += U" ";
        }
        text += U"\n";
    }
    for (int l = 0; l < lines; ++l) {
        for (int t = 0; t < 6; ++t) {
            std::u32string token;
            const int kind = static_cast<int>(pick(20));
            if (kind < 8 && !f.words.empty()) {
                token = f.words[pick(f.words.size())];
            } else if (kind < 12 && !items.empty()) {
                const int length = 2 + static_cast<int>(pick(4));
                for (int c = 0; c < length; ++c)
                    token += randomItem();
            } else if (kind < 15) {
                const bool thaiDigits = pick(2) == 0 && !f.thai.empty();
                const int digits = 1 + static_cast<int>(pick(5));
                for (int d = 0; d < digits; ++d)
                    token += static_cast<char32_t>((thaiDigits ? 0x0E50 : '0') + pick(10));
            } else if (kind < 18 && !f.latin.empty()) {
                const int length = 2 + static_cast<int>(pick(4));
                for (int c = 0; c < length; ++c)
                    token += f.latin[pick(f.latin.size())];
            } else if (!f.signs.empty()) {
                token += f.signs[pick(f.signs.size())];
            } else {
                token += static_cast<char32_t>('0' + pick(10));
            }
            text += (t ? U" " : U"") + token;
        }
        text += U"\n";
    }
    std::string out;
    for (char32_t c : text)
        out += Utf8OfCodePoint(c);
    return out;
}

}  // namespace

std::uint16_t ThaiClassOfText(const std::string& text) {
    const std::u32string points = CodePointsOfUtf8(text);
    if (points.empty() || points.size() > 3) return 0xFFFF;
    std::u16string codes;
    for (char32_t c : points) {
        if (c > 0xFFFF) return 0xFFFF;
        codes += static_cast<char16_t>(c);
    }
    if (codes.size() == 1) {
        // A code without a class of its own maps to 255 below 160 (a cluster's number) and to 0 above.
        const std::uint16_t k = th::ThaiCodeToClass(codes[0]);
        const bool known = codes[0] < th::kCodeToClassSize ? k != th::kNoClass : k != 0;
        return known && codes[0] > 0x20 ? k : 0xFFFF;
    }
    const std::int16_t k = th::ThaiCodesToClass(reinterpret_cast<const std::uint16_t*>(codes.data()),
                                                static_cast<std::uint16_t>(codes.size()));
    return k < 0 || k >= th::kClassCount ? 0xFFFF : static_cast<std::uint16_t>(k);
}

std::vector<ScriptSet> ThaiSets() {
    std::vector<std::uint16_t> groups(th::kClassCount);
    for (int c = 0; c < th::kClassCount; ++c)
        groups[c] = static_cast<std::uint16_t>(c);
    for (int g = 0; g < th::kConfusionGroupCount; ++g)
        for (int m = 0; m < th::kConfusionGroups[g].size; ++m)
            groups[th::kConfusionGroups[g].members[m]] = static_cast<std::uint16_t>(2000 + g);
    return {
        {{"thai.0", "kTrainedThai0", th::kClassCount, kPrototypesASet, 6}, groups, {}},
        {{"thai.1", "kTrainedThai1", th::kClassCount, kPrototypesASet, 6}, groups, {}},
    };
}

bool ThaiConfigNamed(const std::string& name, AlphaConfig* config) {
    AlphaConfig c;
    c.name = name;
    c.wholeGlyphs = true;
    if (name == "full") {
        // Norasi, Laksaman and the Noto Thai faces are held out. With Tlwg Typist and Mono, Arundina Sans and
        // Serif and the loopless Sawasdee, every other size a face and the scan variants, the loopless Noto
        // Sans Thai read better (72 % to 60 % of its characters wrong, lines of list words) but the looped
        // held-out pages worse (4.8 % to 6.2 %, at 10 pt 2.5 % to 6.4 %), so the build keeps these. Sawasdee
        // alone, Debian's one loopless Thai face that is not held out, reads the loopless Noto Sans Thai
        // pages better (52 % to 30 % of characters wrong) and the looped ones no worse (5.4 % to 5.2 %).
        // Debian has no other loopless Thai face; the loopless Kanit, IBM Plex Sans Thai and Chakra Petch
        // come from npm font packages (their Thai files, the build's fontconfig file). With them the unseen
        // loopless Prompt (npm, never drawn; prose pages, Thai letters) read far better (12 pt 25.6 % to 7.6
        // % wrong, 10 pt 24.1 % to 3.2 %; a second seed 20.6 % to 4.6 %, 24.2 % to 3.3 %), and so did the
        // held-out pages (8.4 % to 5.9 %, loopless 24.4 % to 11.6 %; 8.1 % to 5.6 %), while the dev pages in
        // the looped hand-lettered Purisa read worse (47.5 % to 52.6 %; 49.7 % to 52.4 %).
        c.families = {"Loma",         "Garuda",    "Kinnari",
                      "Waree",        "Umpush",    "Tlwg Typo",
                      "Sawasdee",     "Kanit",     "IBM Plex Sans Thai",
                      "Chakra Petch", kBracketFace};
        // One loopless family among six looped ones: its glyphs kept twice as often read the unseen
        // hand-lettered Purisa better (51.7 % to 49.5 % of characters wrong; a second seed 53.7 % to 52.2 %)
        // and the held-out loopless Noto Sans Thai (28.1 % to 26.4 %; 36.0 % to 25.4 %). The loops of the
        // looped faces erased or filled in copies of their lines read both worse.
        c.familyWeights = {{"Sawasdee", 2.0}};
        // Glyphs that the cutting leaves in pieces taught whole as well, as the joining passes classify them:
        // the unseen Purisa read better (49.5 % to 47.5 % of characters wrong), Sawasdee too (10.7 % to 8.4
        // %: no nu read bo baimai 120 times to 21), the looped monospace Tlwg Typist worse (2.2 % to 2.4 %).
        c.splitGlyphsWhole = true;
        c.capHeights = {12, 14, 17, 20, 24, 29, 35, 42};
        c.linesPerPage = 30;
        c.samplesPerClass = 150;
    } else if (name == "reduced") {
        c.families = {"Loma", "Garuda", kBracketFace};
        c.capHeights = {14, 20, 28, 38};
        c.linesPerPage = 20;
        c.samplesPerClass = 30;
    } else {
        return false;
    }
    *config = c;
    return true;
}

bool CollectThaiSamples(const AlphaConfig& config, int threads, ScriptSamples* samples, std::string* error) {
    std::vector<std::u32string> entries, words;
    if (!HunspellWords("th_TH", &entries, error)) return false;
    for (const std::u32string& w : entries)
        if (w.size() >= 2 && w.size() <= 12) words.push_back(w);
    // The single codes of the model, then the marks its clusters carry.
    BoxMatchedLines lines;
    LineSource& source = lines.source;
    for (int k = 0; k < th::kSingleClassCount; ++k)
        source.characters.push_back(th::kClassToCode[k]);
    for (char32_t c = 0x0E31; c <= 0x0E4D; ++c)
        if (IsClusterMark(c)) source.characters.push_back(c);
    source.faceText = [&](const std::vector<bool>& covered) -> LineSource::PageText {
        FaceCharacters f;
        std::vector<char32_t> drawn;
        for (std::size_t k = 0; k < source.characters.size(); ++k)
            if (covered[k]) drawn.push_back(source.characters[k]);
        std::sort(drawn.begin(), drawn.end());
        auto draws = [&](char32_t c) { return std::binary_search(drawn.begin(), drawn.end(), c); };
        for (int k = 0; k < th::kSingleClassCount; ++k) {
            const char32_t c = th::kClassToCode[k];
            if (!draws(c)) continue;
            if (k >= th::kFirstThaiClass)
                f.thai.push_back(c);
            else if (k < th::kFirstPunctuationClass)
                f.latin.push_back(c);
            else
                f.signs.push_back(c);
        }
        for (int k = th::kFirstCluster; k < th::kClassCount; ++k) {
            std::uint16_t n = 0;
            const std::uint16_t* codes = th::ExpandThaiClass(k, &n);
            if (std::all_of(codes, codes + n, [&](std::uint16_t c) { return draws(c); }))
                f.clusters.push_back(k);
        }
        for (const std::u32string& w : words)
            if (std::all_of(w.begin(), w.end(), draws)) f.words.push_back(w);
        return [f](std::uint64_t seed, int count) { return ThaiPageText(seed, count, f); };
    };
    lines.classes = th::kClassCount;
    lines.classOfText = &ThaiClassOfText;
    lines.cut = &CutThaiLine;
    SamplePools pools;
    if (!CollectBoxMatchedSamples(config, lines, threads, &pools, error)) return false;
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "%zu words, %d faces, %llu glyphs cut, %llu labelled, kept %zu and %zu, "
                  "%llu whole glyphs added",
                  words.size(), pools.faces, static_cast<unsigned long long>(pools.cut),
                  static_cast<unsigned long long>(pools.labelled), pools.sets[0].size(), pools.sets[1].size(),
                  static_cast<unsigned long long>(pools.wholes));
    samples->summary = summary;
    samples->sets = {std::move(pools.sets[0]), std::move(pools.sets[1])};
    return true;
}

}  // namespace ocrtrain
