// Vietnamese training lines: the syllables of the word list, the build's class characters and its cutting.
#include "vietnamese_training.h"

#include <unicode/unorm2.h>

#include <cstdio>
#include <set>

#include "alpha_builds.h"
#include "alphaline_vietnamese/viet_classes.h"
#include "alphaline_vietnamese/viet_line_cutting.h"
#include "box_matched_samples.h"

namespace ocrtrain {

namespace {

namespace vn = alphaline::vietnamese;

constexpr int kPrototypes = 1339;

std::vector<CutGlyph> CutVietnameseLine(ocr::OcrImage image) {
    return GlyphsCutBy(&vn::CutLineIntoGlyphs, image);
}

std::vector<CutGlyph> CutVietnameseLineDotsApart(ocr::OcrImage image) {
    return GlyphsCutBy(&vn::CutLineIntoGlyphsDotsApart, image);
}

// The text in NFC; empty when ICU cannot normalise it or it leaves the 16-bit range.
std::u32string Composed(const std::u32string& text) {
    std::u16string units;
    for (char32_t c : text) {
        if (c > 0xFFFF) return {};
        units += static_cast<char16_t>(c);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return {};
    std::u16string out(2 * units.size() + 4, u'\0');
    const int32_t n = unorm2_normalize(nfc, units.data(), static_cast<int32_t>(units.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) return {};
    return std::u32string(out.begin(), out.begin() + n);
}

// Look-alike group of every class (the class itself when it is in none), by the build's own groups.
std::vector<std::uint16_t> LookAlikeGroups() {
    std::vector<std::uint16_t> group(vn::kClassCount);
    for (int c = 0; c < vn::kClassCount; ++c)
        group[c] = static_cast<std::uint16_t>(c);
    for (int g = 0; g < vn::kConfusionGroupCount; ++g)
        for (int m = 0; m < vn::kConfusionGroupSizes[g]; ++m)
            if (vn::kConfusionGroupMembers[g][m] < vn::kClassCount)
                group[vn::kConfusionGroupMembers[g][m]] = static_cast<std::uint16_t>(1000 + g);
    return group;
}

}  // namespace

std::vector<ScriptSet> VietnameseSets() {
    return {ScriptSet{
        {"vietnamese", "kTrainedVietnamese", vn::kClassCount, kPrototypes, 7}, LookAlikeGroups(), {}}};
}

bool VietnameseConfigNamed(const std::string& name, AlphaConfig* config) {
    AlphaConfig c;
    c.name = name;
    c.strictSet = false;
    c.wholeGlyphs = true;
    if (name == "full") {
        // Faces with the Vietnamese letters across the style families, none of ocreval's held-out faces
        // (FreeFont's, the Latin script's held-out serif, no longer either).
        c.families = {// serif
                      "DejaVu Serif", "Liberation Serif", "TeX Gyre Termes", "TeX Gyre Schola",
                      "Gentium Plus", "EB Garamond",
                      // slab-like
                      "Charis SIL",
                      // sans
                      "DejaVu Sans", "Liberation Sans", "TeX Gyre Heros", "Noto Sans", "Open Sans", "Carlito",
                      // monospace
                      "DejaVu Sans Mono", "Liberation Mono", "Noto Mono",
                      // condensed
                      "DejaVu Sans Condensed"};
        c.capHeights = {10, 12, 14, 17, 20, 24, 29, 35, 42, 50};
        c.linesPerPage = 8;
        c.sizeStride = 2;
        c.scanDamage = true;
        c.samplesPerClass = 1200;
    } else if (name == "reduced") {
        c.families = {"DejaVu Sans", "Liberation Serif"};
        c.capHeights = {12, 17, 24, 35};
        c.linesPerPage = 10;
        c.samplesPerClass = 300;
    } else {
        return false;
    }
    *config = c;
    return true;
}

bool VietnameseAlphabet(SampleAlphabet* alphabet, std::string* error) {
    SampleAlphabet a;
    std::set<char32_t> characters;
    for (int k = 0; k < vn::kClassCount; ++k) {
        a.unicode.push_back(vn::kClassToCode[k]);
        characters.insert(vn::kClassToCode[k]);
    }
    std::vector<std::u32string> entries;
    if (!HunspellWords("vi_VN", &entries, error)) return false;
    for (const std::u32string& e : entries) {
        const std::u32string w = Composed(e);
        if (w.size() < 2 || w.size() > 14) continue;
        bool ours = true;
        for (char32_t c : w)
            ours = ours && characters.count(c);
        if (ours) a.words.push_back(w);
    }
    if (a.words.empty()) {
        *error = "vi_VN.dic holds no word of the Vietnamese build's characters";
        return false;
    }
    a.cut = &CutVietnameseLine;
    a.wholeHeight = true;
    // Two letters cut as one glyph (k and h whose serifs touch) are no one letter: taught as the letter
    // whose box covers half of it, the pair read as that letter (kh as k) and was not split again.
    a.touchingLeftOut = true;
    *alphabet = std::move(a);
    return true;
}

bool CollectVietnameseSamples(const AlphaConfig& config, int threads, ScriptSamples* samples,
                              std::string* error) {
    SampleAlphabet alphabet;
    if (!VietnameseAlphabet(&alphabet, error)) return false;
    // The reduced tables, two faces, keep the touching pairs: without them they read the V of a rendered
    // Viet line as v.
    if (config.name == "reduced") alphabet.touchingLeftOut = false;
    // They also cut their glyphs as before the dots below joined their letters: on two faces the joined
    // dots cost the tones of a rendered line (the grave of U+1EDD read as the hook above); the full tables,
    // trained on many faces, learn the joined letters.
    if (config.name == "reduced") alphabet.cut = &CutVietnameseLineDotsApart;
    SamplePools pools;
    if (!CollectAlphaSamples(config, alphabet, threads, &pools, error)) return false;
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "%zu words, %d faces, %llu glyphs cut, %llu labelled, kept %zu, %llu whole glyphs added",
                  alphabet.words.size(), pools.faces, static_cast<unsigned long long>(pools.cut),
                  static_cast<unsigned long long>(pools.labelled), pools.sets[0].size(),
                  static_cast<unsigned long long>(pools.wholes / 2));
    samples->summary = summary;
    samples->sets = {std::move(pools.sets[0])};
    return true;
}

}  // namespace ocrtrain
