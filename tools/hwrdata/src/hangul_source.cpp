// Hangul forms: the form name records the letter variants ("ㄹ one stroke"), so that the synthetic writers of
// each form (seeded by its name) differ.
#include "hwrdata/hangul_source.h"

#include <algorithm>
#include <cmath>

namespace hwrdata {

namespace {

// The basic letters of a syllable that have variants, in writing order, each once.
std::vector<char32_t> variantLetters(const SyllableLetters& l) {
    // A letter that comes twice, as ㄱ does in 각, is listed once because a choice is keyed by
    // letter and so applies wherever the letter stands.
    std::vector<char32_t> out;
    const char32_t letters[3] = {initialLetters()[static_cast<size_t>(l.initial)],
                                 vowelLetters()[static_cast<size_t>(l.vowel)],
                                 finalLetters()[static_cast<size_t>(l.final)]};
    for (char32_t letter : letters) {
        // The final's entry is NUL when the syllable has none.
        if (!letter) continue;
        for (char32_t part : jamoParts(letter))
            if (jamoFormNames(part).size() > 1 && std::find(out.begin(), out.end(), part) == out.end())
                out.push_back(part);
    }
    return out;
}

std::string choiceName(const JamoChoice& choice) {
    std::string name;
    for (const auto& [letter, form] : choice) {
        // Form 0 is the default shape and goes unnamed, so a choice without variants gives the
        // empty name.
        if (form == 0) continue;
        if (!name.empty()) name += ", ";
        name += utf8(letter) + " " + jamoFormNames(letter).at(static_cast<size_t>(form));
    }
    return name;
}

SourceChar hangulChar(char32_t syllable, Strokes strokes, std::string form) {
    SourceChar c;
    c.code = syllable;
    c.script = Script::Hangul;
    c.strokes = std::move(strokes);
    c.form = std::move(form);
    c.source = "jamo table";
    return c;
}

}  // namespace

// Gives each syllable its default form and then variants that change one letter at a time, all on
// the same even blend of the layouts. The default is tried even when formsPerSyllable is below 1.
std::vector<SourceChar> buildHangulForms(const std::vector<char32_t>& syllables,
                                         const std::vector<HangulLayout>& layouts, int formsPerSyllable) {
    std::vector<SourceChar> out;
    if (layouts.empty()) return out;
    // Equal weights of 1 / n sum to 1, as blendLayouts() needs. The empty list was turned away
    // above, so n is not 0.
    const HangulLayout blend =
        blendLayouts(layouts, std::vector<double>(layouts.size(), 1.0 / static_cast<double>(layouts.size())));
    for (char32_t syllable : syllables) {
        const auto letters = syllableLetters(syllable);
        if (!letters) continue;
        if (auto s = composeSyllable(syllable, blend)) out.push_back(hangulChar(syllable, std::move(*s), ""));
        // Variants in turn over the letters: every letter's first variant before any letter's second.
        const std::vector<char32_t> varied = variantLetters(*letters);
        // Starts at 1 for the default form: formsPerSyllable = 3 leaves room for two variants.
        int made = 1;
        // The round is the form index tried for each letter. If the first letter has 3 forms and
        // the second 2, the order is first/1, second/1, first/2.
        for (size_t round = 1; made < formsPerSyllable; ++round) {
            bool any = false;
            for (char32_t letter : varied) {
                if (made >= formsPerSyllable) break;
                if (round >= jamoFormNames(letter).size()) continue;
                any = true;
                const JamoChoice choice{{letter, static_cast<int>(round)}};
                if (auto s = composeSyllable(syllable, blend, choice)) {
                    out.push_back(hangulChar(syllable, std::move(*s), choiceName(choice)));
                    ++made;
                }
            }
            // No letter has a form this high, so later rounds would find none either; without this
            // the loop would not end when too few variants exist.
            if (!any) break;
        }
    }
    return out;
}

// Draws one random writer's form: a variant or the default for each letter, and a random blend of
// layouts. On failure the result has no strokes, which callers must check. The order of the draws
// decides what a seeded generator yields.
SourceChar writeHangulForm(char32_t syllable, const std::vector<HangulLayout>& layouts, Random& random) {
    const auto letters = syllableLetters(syllable);
    if (!letters || layouts.empty()) return hangulChar(syllable, {}, "");
    JamoChoice choice;
    for (char32_t letter : variantLetters(*letters)) {
        // variantLetters() lists only letters with at least two forms, so the modulus below is not
        // zero. Three forms give 1 or 2, and half the time the letter keeps form 0.
        const int forms = static_cast<int>(jamoFormNames(letter).size());
        if (random.uniform(0, 1) >= 0.5)
            choice[letter] = 1 + static_cast<int>(random.next() % static_cast<uint64_t>(forms - 1));
    }
    // Negative logarithms of uniform draws, divided by their sum: 0.5 and 0.25 give 0.693 and
    // 1.386, hence weights 1/3 and 2/3. The floor of 1e-9 keeps the logarithm finite.
    std::vector<double> weights;
    double sum = 0;
    // Flat Dirichlet weights: every blend of the layouts equally likely.
    for (size_t i = 0; i < layouts.size(); ++i)
        sum += weights.emplace_back(-std::log(std::max(random.uniform(0, 1), 1e-9)));
    for (double& w : weights)
        w /= sum;
    auto strokes = composeSyllable(syllable, blendLayouts(layouts, weights), choice);
    return hangulChar(syllable, strokes ? std::move(*strokes) : Strokes{}, choiceName(choice));
}

std::optional<SourceSet> loadKoreanSources(SourceOptions options, int formsPerSyllable, std::string* error) {
    // `options` is a copy, so the caller's settings stay as they were.
    options.hanzi = false;
    auto set = loadSources(options, error);
    if (!set) return std::nullopt;
    std::erase_if(set->chars, [](const SourceChar& c) {
        return c.script == Script::Hanzi || c.script == Script::Hiragana || c.script == Script::Katakana;
    });
    const auto syllables = ksx1001Syllables(error);
    // Fonts are measured only once the syllable list is there. The one test below covers both
    // failures, and `error` holds the message of the step that failed.
    const auto layouts = syllables ? measureDefaultLayouts(error) : std::nullopt;
    if (!layouts) return std::nullopt;
    for (auto& c : buildHangulForms(*syllables, *layouts, formsPerSyllable))
        set->chars.push_back(std::move(c));
    return set;
}

}  // namespace hwrdata
