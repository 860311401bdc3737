// The shape-rule pass: the drivers for classes of one, two and three codes and the pass over the line.
#include "alphaline_thai/thai_shape_rules.h"

#include <algorithm>
#include <cstdlib>

#include "alphaline_thai/thai_classes.h"
#include "alphaline_thai/thai_consonant_rules.h"
#include "alphaline_thai/thai_glyph_measures.h"
#include "alphaline_thai/thai_glyph_pinholes.h"
#include "alphaline_thai/thai_mark_rules.h"
#include "alphaline_thai/thai_script_passes.h"

namespace alphaline::thai {

namespace {

constexpr int kZoneListLimit = 5;
constexpr int kSmallPiece = 8;  // pieces below this in both width and height are specks

bool isToneMark(std::uint16_t code) {
    return code >= 0x0E48 && code <= 0x0E4C;
}

bool isUpperVowel(std::uint16_t code) {
    return code == 0x0E31 || (code >= 0x0E34 && code <= 0x0E37) || code == 0x0E4D;
}

bool isConfusableConsonant(std::uint16_t code) {
    switch (code) {
        case 0x0E04:
        case 0x0E08:
        case 0x0E0A:
        case 0x0E0B:
        case 0x0E14:
        case 0x0E15:
        case 0x0E16:
        case 0x0E17:
        case 0x0E19:
        case 0x0E20:
        case 0x0E21:
        case 0x0E23:
        case 0x0E25:
        case 0x0E27:
        case 0x0E2B:
        case 0x0E43:
            return true;
        default:
            return code >= 0x0E1A && code <= 0x0E1F;
    }
}

int pieceHeight(const GlyphPiece* p) {
    return p->bottom - p->top + 1;
}
int pieceWidth(const GlyphPiece* p) {
    return p->right - p->left + 1;
}
bool isTallPiece(const GlyphPiece* p) {
    return 10 * pieceHeight(p) >= 15 * pieceWidth(p);
}

// The pieces of a component's whole glyph without its specks, and those of them above and below its
// middle, each list ordered by bottom row.
class PieceSet {
  public:
    ~PieceSet() {
        FreeGlyphPieces(list_);
        std::free(labels_);
    }
    // False when out of memory.
    bool label(const ComponentRecord* c) {
        height_ = c->height();
        labels_ = CopyComponentBitmap(c, 0, 0, c->width() - 1, height_ - 1, false);
        if (!labels_) return false;
        LabelGlyphPieces(labels_, c->width(), height_, &list_);
        for (GlyphPiece* p = list_; p;) {
            GlyphPiece* next = p->next;
            if (pieceWidth(p) < kSmallPiece && pieceHeight(p) < kSmallPiece) {
                if (p->previous) p->previous->next = next;
                if (next) next->previous = p->previous;
                if (list_ == p) list_ = next;
                std::free(p);
            } else {
                ++count_;
            }
            p = next;
        }
        return true;
    }
    void sortIntoZones() {
        for (const GlyphPiece* p = list_; p && upperCount_ < kZoneListLimit && lowerCount_ < kZoneListLimit;
             p = p->next) {
            if (100 * p->bottom < 55 * height_)
                insertByBottom(upper_, &upperCount_, p);
            else if (100 * p->top > 65 * height_)
                insertByBottom(lower_, &lowerCount_, p);
            else
                middle_ = p;
        }
    }
    // The first piece across the glyph's middle row.
    const GlyphPiece* spanningMiddle() const {
        for (const GlyphPiece* p = list_; p; p = p->next)
            if (2 * p->top < height_ && 2 * p->bottom > height_) return p;
        return nullptr;
    }
    const std::uint16_t* labels() const { return labels_; }
    const GlyphPiece* list() const { return list_; }
    int count() const { return count_; }
    int height() const { return height_; }
    int upperCount() const { return upperCount_; }
    int lowerCount() const { return lowerCount_; }
    const GlyphPiece* upper(int i) const { return upper_[i]; }
    const GlyphPiece* middle() const { return middle_; }

  private:
    static void insertByBottom(const GlyphPiece** zone, int* n, const GlyphPiece* p) {
        int at = *n;
        while (at > 0 && zone[at - 1]->bottom > p->bottom) {
            zone[at] = zone[at - 1];
            --at;
        }
        zone[at] = p;
        ++*n;
    }

    std::uint16_t* labels_ = nullptr;
    GlyphPiece* list_ = nullptr;
    int count_ = 0, height_ = 0;
    const GlyphPiece* upper_[kZoneListLimit] = {};
    const GlyphPiece* lower_[kZoneListLimit] = {};
    int upperCount_ = 0, lowerCount_ = 0;
    const GlyphPiece* middle_ = nullptr;
};

// The class of the changed codes. Without one, a cluster whose vowel became U+0E4D before a U+0E32 keeps
// U+0E31 in its place and is marked, so that the sara am pass drops the mark and reads U+0E33.
std::int16_t rebuiltClass(ComponentRecord* c, std::uint16_t* codes, int length, std::uint16_t ownVowel) {
    const std::int16_t k = ThaiCodesToClass(codes, static_cast<std::uint16_t>(length));
    if (k >= 0) return k;
    const ComponentRecord* next = c->next;
    if (length < 2 || codes[1] != 0x0E4D || ownVowel == 0x0E4D || !next || next->space ||
        !next->candidateCount || next->candidates[0] != ThaiCodeToClass(0x0E32))
        return -1;
    codes[1] = 0x0E31;
    const std::int16_t marked = ThaiCodesToClass(codes, static_cast<std::uint16_t>(length));
    if (marked < 0) return -1;
    c->kind = kNikhahitMarked;
    return marked;
}

// The piece of a cluster's upper mark, or null: of two upper pieces the lower, unless an upper vowel's
// body stands beside a tall stroke (its tail); then the body, with `tail` set.
const GlyphPiece* markPiece(const PieceSet& set, std::uint16_t mark, bool* tail) {
    const GlyphPiece* piece = nullptr;
    *tail = false;
    if (set.upperCount() == 2) {
        const GlyphPiece *a = set.upper(0), *b = set.upper(1);
        piece = b;
        const int overlap = std::min(a->bottom, b->bottom) - std::max(a->top, b->top) + 1;
        const bool sideBySide = overlap * 2 + 2 > std::min(pieceHeight(a), pieceHeight(b));
        const GlyphPiece *left = a->left <= b->left ? a : b, *right = left == a ? b : a;
        if (mark >= 0x0E34 && mark <= 0x0E37 && sideBySide && isTallPiece(right)) {
            piece = left;
            *tail = true;
        }
    } else if (set.upperCount() == 1) {
        piece = set.upper(0);
    }
    if (!piece || set.count() < 3) return piece;
    // Another mark high up beside this one: which of them carries the class's mark is not clear.
    bool after = false;
    for (const GlyphPiece* p = set.list(); p; p = p->next) {
        if (p == piece) {
            after = true;
            continue;
        }
        if (!after || 3 * p->bottom >= set.height()) continue;
        const int overlap = std::min(p->bottom, piece->bottom) - std::max(p->top, piece->top);
        if (2 * overlap > std::min(p->bottom - p->top, piece->bottom - piece->top)) return nullptr;
    }
    return piece;
}

// The single letter a consonant of U+0E1A..U+0E1F becomes when its tone mark fused with its ascender.
std::uint16_t ascenderLetter(std::uint16_t consonant) {
    return consonant <= 0x0E1B ? 0x0E1B : consonant <= 0x0E1D ? 0x0E1D : 0x0E1F;
}

}  // namespace

std::int16_t ApplySingleCodeShapeRules(ComponentRecord* c, const std::uint16_t* codes, int,
                                       const ShapeRuleFlags& flags) {
    if (flags.consonant < 0) return -1;
    PieceSet set;
    if (!set.label(c) || set.count() == 0) return -1;
    const GlyphPiece* piece = set.spanningMiddle();
    if (!piece || set.count() > 1) return -1;
    const std::uint16_t r = ConsonantShapeRule(set.labels(), c, *piece, codes[0], true);
    if (!r || r == codes[0]) return -1;
    return ThaiCodesToClass(&r, 1);
}

std::int16_t ApplyTwoCodeShapeRules(ComponentRecord* c, const std::uint16_t* codes, int,
                                    const ShapeRuleFlags& flags) {
    const std::uint16_t c0 = codes[0], c1 = codes[1];
    const std::uint16_t consonant = flags.consonant > 0 ? c0 : 0;
    const std::uint16_t mark = flags.upperVowel > 0 || flags.tone > 0 ? c1 : 0;
    PieceSet set;
    if (!set.label(c)) return -1;
    if (set.count() >= 2) set.sortIntoZones();
    std::uint16_t out[3] = {c0, c1, 0};
    int length = 2;
    bool changed = false;
    if (set.count() == 1 && c0 >= 0x0E1A && c0 <= 0x0E1F && (c1 == 0x0E48 || c1 == 0x0E4B)) {
        out[0] = ascenderLetter(c0);
        length = 1;
        changed = true;
    } else {
        const GlyphPiece* body = consonant && set.count() >= 1 ? set.spanningMiddle() : nullptr;
        if (body) {
            const std::uint16_t r = ConsonantShapeRule(set.labels(), c, *body, consonant, false);
            if (r && r != c0) out[0] = r, changed = true;
        }
        bool tail = false;
        const GlyphPiece* piece = mark ? markPiece(set, mark, &tail) : nullptr;
        if (piece && (mark == 0x0E31 || (mark >= 0x0E48 && mark <= 0x0E4D))) {
            const std::uint16_t r = ResolveUpperMark(set.labels(), c, *piece, mark);
            if (r && r != c1) out[1] = r, changed = true;
        } else if (piece && mark >= 0x0E34 && mark <= 0x0E37) {
            std::uint16_t r = ResolveUpperVowel(set.labels(), c, *piece);
            // A sara i the vowel rule cannot read whose left edge steps in under a head is a loopless
            // face's mai tho.
            if (!r && c1 == 0x0E34 && HasMaiThoStep(set.labels(), c, *piece)) r = 0x0E49;
            if (r == 0x0E35 && tail) r = 0x0E37;
            if (r && r != c1) out[1] = r, changed = true;
            // A tall stroke right above the vowel's right half is a U+0E48 the class left out.
            const GlyphPiece *high = set.upper(0), *low = set.upper(1);
            if (set.upperCount() == 2 && !tail && 2 * high->left > low->left + low->right &&
                high->bottom < low->top && isTallPiece(high)) {
                out[2] = 0x0E48;
                length = 3;
                changed = true;
            }
        }
    }
    if (!changed) return -1;
    return rebuiltClass(c, out, length, c1);
}

std::int16_t ApplyThreeCodeShapeRules(ComponentRecord* c, const std::uint16_t* codes, int,
                                      const ShapeRuleFlags& flags, int referenceHeight) {
    const std::uint16_t c0 = codes[0], c1 = codes[1], c2 = codes[2];
    const std::uint16_t consonant = flags.consonant > 0 ? c0 : 0;
    const std::uint16_t upper = flags.upperVowel > 0 ? c1 : 0;
    const std::uint16_t tone = flags.tone > 0 ? c2 : 0;
    PieceSet set;
    if (!set.label(c) || set.count() < 2) return -1;
    set.sortIntoZones();
    std::uint16_t out[3] = {c0, c1, c2};
    int length = 3;
    bool changed = false;
    const GlyphPiece* middle = set.middle();
    if (consonant && middle) {
        // A tall body of two pieces read as U+0E0A or U+0E0B is left alone: its head may be a mark.
        const bool skip = (c0 == 0x0E0A || c0 == 0x0E0B) && set.count() == 2 &&
                          10 * (middle->bottom - middle->top) + 10 > 13 * referenceHeight;
        const std::uint16_t r = skip ? 0 : ConsonantShapeRule(set.labels(), c, *middle, consonant, false);
        if (r && r != c0) out[0] = r, changed = true;
    }
    const int uppers = set.upperCount(), lowers = set.lowerCount();
    if (set.count() >= 3 && (uppers == 2 || (uppers == 1 && lowers == 1))) {
        const GlyphPiece* vowel = set.upper(uppers == 2 ? 1 : 0);
        if (upper >= 0x0E34 && upper <= 0x0E37) {
            const std::uint16_t r = ResolveUpperVowel(set.labels(), c, *vowel);
            if (r && r != c1) out[1] = r, changed = true;
        } else if (upper == 0x0E31 || upper == 0x0E4D) {
            const std::uint16_t r = ResolveUpperMark(set.labels(), c, *vowel, upper);
            if (r && r != c1 && !isToneMark(r)) out[1] = r, changed = true;
        }
        if (isToneMark(tone)) {
            const std::uint16_t r = ResolveUpperMark(set.labels(), c, *set.upper(0), tone);
            if (r && r != c2 && isToneMark(r)) out[2] = r, changed = true;
        }
    }
    if (set.count() == 2 && uppers == 1) {
        // The vowel and the tone mark above it drawn as one piece.
        if ((upper == 0x0E35 || upper == 0x0E37) && c2 == 0x0E48) {
            const std::uint16_t r = ResolveSaraUeeWithMaiEk(set.labels(), c, *set.upper(0));
            if (r && r != c1) out[1] = r, changed = true;
        } else if (c1 == 0x0E31 && c2 == 0x0E48) {
            const std::uint16_t r = ResolveUpperMark(set.labels(), c, *set.upper(0), 0x0E31);
            if (r == 0x0E31 || r == 0x0E49) {
                out[1] = r;
                length = 2;
                changed = true;
            }
        }
    }
    if (!changed) return -1;
    return rebuiltClass(c, out, length, c1);
}

bool RunThaiShapeRules(ComponentRecord* group, int referenceHeight) {
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || !c->candidateCount) continue;
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(c->candidates[0], &n);
        if (!codes || !n) continue;
        std::uint16_t base = codes[0];
        // U+0E24 and U+0E26 are vowels among the consonants.
        if (base < 0x0E01 || base > 0x0E2E || base == 0x0E24 || base == 0x0E26)
            base = n == 1 && !isToneMark(base) ? base : 0;
        std::uint16_t vowel = 0, tone = 0;
        if (n >= 2) (isToneMark(codes[1]) ? tone : vowel) = codes[1];
        if (n == 3 && isToneMark(codes[2])) tone = codes[2];
        const ShapeRuleFlags flags{static_cast<std::int16_t>(isConfusableConsonant(base) ? 1 : -1),
                                   static_cast<std::int16_t>(isUpperVowel(vowel) ? 1 : -1),
                                   static_cast<std::int16_t>(tone ? 1 : -1), -1};
        if (flags.consonant < 0 && flags.upperVowel < 0 && flags.tone < 0) continue;
        // A light speck of the scan inside a stroke would be a loop or a notch to the rules: they read the
        // glyph with its specks filled, and the glyph itself stays for the passes after them.
        const SpeckFilledGlyph filled(c, referenceHeight);
        std::int16_t k = -1;
        if (n == 1)
            k = ApplySingleCodeShapeRules(c, codes, 1, flags);
        else if (n == 2)
            k = ApplyTwoCodeShapeRules(c, codes, 2, flags);
        else
            k = ApplyThreeCodeShapeRules(c, codes, 3, flags, referenceHeight);
        if (k >= 0 && k != c->candidates[0]) c->candidates[0] = static_cast<std::uint16_t>(k);
    }
    return true;
}

}  // namespace alphaline::thai
