// The Western European build's own pipeline steps: the letter-case pass, the word passes after the code
// mapping and the Italian accented vowels before it.
#include "alphaline_we/we_pipeline.h"

#include "alphaline/classifier.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/line_geometry.h"
#include "alphaline/post_correction.h"
#include "alphaline/word_suggestions.h"
#include "alphaline_we/we_diaeresis.h"
#include "alphaline_we/we_guillemets.h"
#include "alphaline_we/we_letter_case.h"
#include "alphaline_we/we_ligatures.h"
#include "alphaline_we/we_post_correction.h"
#include "alphaline_we/we_word_repair.h"

namespace alphaline::we {

// Candidates must already hold code page 1252 codes, not classifier classes, since
// SpellFiLigatures compares them with literal letters. The passes edit the group's glyph list in
// place, so each one works on what the previous one left.
void RunWesternCodePasses(const SecondPassArgs& a) {
    const std::uint16_t s = a.context->subLanguage;
    // Without a state the threshold falls back to 0 and the passes still run.
    const std::uint16_t T = a.context->state ? a.context->state->wordGapThreshold : 0;
    // Cutting comes before the word passes, so that they meet f and i as two glyphs where one was
    // read h.
    SpellFiLigatures(a.group, a.pool, a.context->lines, a.italic);
    JoinSecondDiaeresisDot(a.group, a.pool, a.context->lines, s);
    JoinGuillemetHalves(a.group, a.pool);
    CorrectWordsBySuggestions(a.group, a.pool, s);
    SplitWordsAtCaseChange(a.group, a.pool, a.italic, s, T);
    for (int i = 0; i < 2; ++i)
        SplitRunTogetherWords(a.group, a.pool, a.italic, s, T);
    CorrectWordsBySuggestions(a.group, a.pool, s);
    // On failure the last split is skipped, but changes made by the earlier passes stay in the
    // group.
    if (!ApplyWesternWordRules(a.group, a.pool, s)) {
        if (a.failed) *a.failed = true;
        return;
    }
    SplitRunTogetherWords(a.group, a.pool, a.italic, s, T);
}

void NormalizeWesternLetterCase(const SecondPassArgs& a) {
    NormalizeLetterCase(a.context, a.group, a.italic);
}

void MarkItalianAccentedVowels(const SecondPassArgs& a) {
    if (a.context->subLanguage != 5) return;
    const Profile& p = *a.context->profile;
    // Candidates are still classes at this point, so the codes go through the profile; equal
    // indexes pair a with à (0xE0) and o with ò (0xF2).
    const std::uint16_t small[2] = {ClassOfCode(p, 'a'), ClassOfCode(p, 'o')};
    const std::uint16_t accented[2] = {ClassOfCode(p, 0xE0), ClassOfCode(p, 0xF2)};
    for (ComponentRecord* c = a.group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0) continue;
        // kRaised alone is not enough: kTinyMark or kShort must be set too.
        if (!(c->zoneFlags & kRaised) || !(c->zoneFlags & (kTinyMark | kShort))) continue;
        for (int v = 0; v < 2; ++v)
            if (c->candidates[0] == small[v]) WriteOverLastCandidate(c, accented[v]);
    }
}

}  // namespace alphaline::we
