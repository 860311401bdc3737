// The Western European build's own pipeline steps: the word passes after the code mapping and the Italian
// accented vowels before it.
#include "alphaline_we/we_pipeline.h"

#include "alphaline/classifier.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/line_geometry.h"
#include "alphaline/post_correction.h"
#include "alphaline/word_suggestions.h"

namespace alphaline::we {

void RunWesternCodePasses(const SecondPassArgs& a) {
    const std::uint16_t s = a.context->subLanguage;
    ApplyWordSuggestions(a.context, a.group, a.pool, s);
    SplitWordsAtCaseChange(a.context, a.group, a.pool, a.italic);
    for (int i = 0; i < 2; ++i)
        SplitRunTogetherWords(a.context, a.group, a.pool, s, a.italic);
    ApplyWordSuggestions(a.context, a.group, a.pool, s);
    SplitRunTogetherWords(a.context, a.group, a.pool, s, a.italic);
}

void MarkItalianAccentedVowels(const SecondPassArgs& a) {
    if (a.context->subLanguage != 5) return;
    const Profile& p = *a.context->profile;
    const std::uint16_t small[2] = {ClassOfCode(p, 'a'), ClassOfCode(p, 'o')};
    const std::uint16_t accented[2] = {ClassOfCode(p, 0xE0), ClassOfCode(p, 0xF2)};
    for (ComponentRecord* c = a.group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0) continue;
        if (!(c->zoneFlags & kRaised) || !(c->zoneFlags & (kTinyMark | kShort))) continue;
        for (int v = 0; v < 2; ++v)
            if (c->candidates[0] == small[v]) WriteOverLastCandidate(c, accented[v]);
    }
}

}  // namespace alphaline::we
