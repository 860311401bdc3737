// The Thai build's tables and rules in the engine's merging pass and character rules.
#include "alphaline_thai/thai_merging.h"

#include <cstdlib>

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_glyph_measures.h"
#include "thai_rule_sets.h"

namespace alphaline::thai {

namespace {

// Every punctuation and bracket class but the two that read like strokes.
ClassBytes contextStops() {
    ClassBytes s;
    for (int k = 64; k <= kLastPunctuationClass; ++k)
        s.member[k] = k != ThaiCodeToClass('\'') && k != ThaiCodeToClass('|');
    return s;
}

bool readsDigit(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount > 0 && IsDigitClass(r->candidates[0]);
}

// A colon whose dots are flat is sara a.
bool punctuationRule(const MergeRuleCall& call) {
    ComponentRecord* c = call.glyph;
    if (ReadsCode(c, ':')) {
        const int w = c->width(), h = c->height();
        // Out of memory or a glyph without ink leaves the colon as it is.
        std::uint16_t* copy = CopyComponentBitmap(c, 0, 0, w - 1, h - 1, false);
        if (!copy) return true;
        GlyphPiece* pieces = nullptr;
        LabelGlyphPieces(copy, w, h, &pieces);
        bool flat = false;
        for (const GlyphPiece* p = pieces; p && !flat; p = p->next) {
            const int pw = p->right - p->left + 1, ph = p->bottom - p->top + 1;
            flat = pw >= 10 && pw * 10 > ph * 13;
        }
        FreeGlyphPieces(pieces);
        std::free(copy);
        if (flat) PromoteIfPresent(c, ThaiCodeToClass(0x0E30));
        return true;
    }
    return false;
}

// A double quote is re-ranked hard when it sits low beside a neighbour (a comma pair), gently beside a
// letter.
std::uint32_t startFactor(const MergeRuleCall& call) {
    const ComponentRecord* c = call.glyph;
    if (c->candidates[0] != ThaiCodeToClass('"')) return 110;
    const ComponentRecord* prev = c->previous;
    const ComponentRecord* next = c->next;
    if (!prev || !next) return 100;
    if (!prev->space && c->yMin < prev->yMin + prev->height() / 3) return 130;
    if (!next->space && c->yMin < next->yMin + next->height() / 3) return 130;
    const std::uint16_t nb = next->space ? 255 : next->candidates[0];
    if (nb >= kSingleClassCount) return 115;
    const std::uint16_t code = kClassToCode[nb];
    const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    return code > 0x0E00 || letter ? 115 : 100;
}

// o, O and the Thai digit zero among digits read as the digit zero. True: the glyph is handled.
bool leadingRules(const MergeRuleCall& call) {
    ComponentRecord* c = call.glyph;
    const ComponentRecord* P = c->previous;
    const ComponentRecord* N = c->next;
    const std::uint16_t zero = ThaiCodeToClass('0');
    if (ReadsAnyCode(c, u"oO\u0E50")) {
        if (!P || !N) return true;
        if (ReadsAnyCode(c, u"O\u0E50") && readsDigit(P) && (readsDigit(N) || N->space)) {
            PromoteIfPresent(c, zero);
        } else if ((readsDigit(P) || P->space || ReadsAnyCode(P, u".,")) &&
                   (readsDigit(N) || N->space || ReadsAnyCode(N, u"Oo\u0E50.,%\"'"))) {
            PromoteIfPresent(c, zero);
        } else if (ReadsAnyCode(P, u".,") && readsDigit(P->previous) &&
                   (readsDigit(N) || ReadsAnyCode(N, u"Oo\u0E50"))) {
            PromoteIfPresent(c, zero);
        }
        return true;
    }
    // The engine's rules for these two are not this build's.
    return ReadsAnyCode(c, u"0i");
}

struct Tables {
    ClassBytes punctuation = ClassSetOf(u"@#&()-_+;:',.?/\u300A\u300B\u300C\u300D");
    ClassBytes stops = contextStops();
    ClassBytes weak = ClassSetOf(u"loIOZ01`~'|\u0E50");
    ClassBytes digitContext = ClassSetOf(u"bhjloBIJOSZ015|\u0E50");
    ClassBytes lookAlikes = ClassSetOf(u"loIO01\u0E50");
    ClassBytes blocking = ClassSetOf(u"bcdfghjklmnpqrstvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    ClassBytes thaiDigits = ClassSetOf(u"\u0E50\u0E51");
    ClassBytes round = ClassSetOf(u"oO\u0E50");
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

const MergeRules& ThaiMergeRules() {
    static const MergeRules rules = [] {
        const Tables& t = tables();
        MergeRules m = WideBuildMergeRules();
        m.punctuation = t.punctuation.member;
        m.shapeLookAlike = t.digitContext.member;
        m.nonVowelAlnum = t.blocking.member;
        m.contextStop = t.stops.member;
        m.contextSkip = t.weak.member;
        m.punctuationRule = &punctuationRule;
        m.leadingRules = &leadingRules;
        m.fallbackPair = t.lookAlikes.member;
        m.startFactor = &startFactor;
        m.rerankPassOver = t.thaiDigits.member;
        m.caseAfterRerank = true;
        m.roundAfterStroke = t.round.member;
        m.plainBarStart = true;
        return m;
    }();
    return rules;
}

}  // namespace alphaline::thai
