// The Japanese look-alike pass: glyphs that kanji, the two kana scripts, Latin letters, digits and marks
// share are told apart by the scripts of the neighbouring cells, the cell's shape and position and the
// line's typical sizes, in five walks over the cell list.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ja_lookalike_cells.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace jalook {
namespace {

struct SmallPair {
    std::uint16_t large, small;
    int group;
};
// Group 7 is listed large form first, as the other groups are, so that only a small-looking large kana is
// ever made small.
constexpr SmallPair kSmallPairs[] = {
    {0x82E2, 0x82E1, 1}, {0x82E4, 0x82E3, 1}, {0x82E6, 0x82E5, 1}, {0x82C2, 0x82C1, 2}, {0x8341, 0x8340, 3},
    {0x8343, 0x8342, 3}, {0x8347, 0x8346, 3}, {0x8349, 0x8348, 3}, {0x8384, 0x8383, 4}, {0x8386, 0x8385, 4},
    {0x8388, 0x8387, 4}, {0x8363, 0x8362, 5}, {0x8350, 0x8396, 5}, {0x834A, 0x8395, 5}, {0x82A0, 0x829F, 6},
    {0x82A4, 0x82A3, 6}, {0x82A6, 0x82A5, 6}, {0x82A8, 0x82A7, 6}, {0x82ED, 0x82EC, 6}, {0x8345, 0x8344, 7},
    {0x838F, 0x838E, 7}};
constexpr std::uint16_t kLeaders1[] = {0x82AB, 0x82AC, 0x82B5, 0x82B6, 0x82BF, 0x82C9,
                                       0x82D0, 0x82D1, 0x82D2, 0x82DD, 0x82E8};
constexpr std::uint16_t kLeaders3[] = {0x834E, 0x834F, 0x8358, 0x8363, 0x836B,
                                       0x8374, 0x8375, 0x8376, 0x8380, 0x8359};
constexpr std::uint16_t kLeaders4[] = {0x834C, 0x834D, 0x8356, 0x8357, 0x8360, 0x8365, 0x836A,
                                       0x8371, 0x8372, 0x8373, 0x837E, 0x838A, 0x8394};

struct Bias {
    std::uint16_t code;
    std::int16_t value;
};
constexpr Bias kKanaSizeBias[] = {
    {0x829F, 4}, {0x82A1, 6}, {0x82A2, 4}, {0x82A3, 4}, {0x82A5, 4}, {0x82A7, 4}, {0x82B1, 4}, {0x82C1, 6},
    {0x82C2, 5}, {0x82C4, 3}, {0x82C5, 3}, {0x82CC, 3}, {0x82D6, 7}, {0x82D7, 5}, {0x82D8, 5}, {0x82E1, 4},
    {0x82E3, 4}, {0x82E5, 4}, {0x82EC, 4}, {0x8340, 4}, {0x8341, 3}, {0x8342, 4}, {0x8344, 3}, {0x8346, 7},
    {0x8347, 5}, {0x8348, 4}, {0x8352, 5}, {0x8358, 3}, {0x835A, 3}, {0x835C, 3}, {0x8360, 3}, {0x8362, 4},
    {0x8363, 3}, {0x836A, 5}, {0x836B, 3}, {0x836D, 3}, {0x836E, 5}, {0x8371, 3}, {0x8374, 3}, {0x8377, 7},
    {0x8378, 3}, {0x8379, 3}, {0x837D, 3}, {0x837E, 3}, {0x8381, 3}, {0x8382, 3}, {0x8383, 3}, {0x8385, 6},
    {0x8386, 5}, {0x8387, 4}, {0x8388, 3}, {0x838B, 3}, {0x838C, 3}, {0x838D, 5}, {0x838F, 3}, {0x8391, 5},
    {0x8392, 3}, {0x8393, 3}, {0x8395, 3}, {0x8396, 3}};

int KanaSizeBias(EngineCharCode c) {
    for (const Bias& b : kKanaSizeBias)
        if (b.code == S(c)) return b.value;
    return 0;
}

// The dot-position test of a mark against cell Y.
EngineCharCode DotPosition(const JaLookalikeWalk& w, const SegmentCell* s, const SegmentCell* y) {
    const int dm = std::abs(s->box.bottom - Middle(y)), db = std::abs(s->box.bottom - y->box.bottom);
    if ((w.dirKey == kDirAcross && dm < db) || (w.dirKey == kDirAcrossOther && dm > db)) return E(0x8145);
    return '.';
}

}  // namespace
}  // namespace jalook

int JaCodeKind(EngineCharCode code) {
    using namespace jalook;
    if (code == 0) return kJaKindNone;
    if (!IsDoubleByte(code)) return kJaKindSingleByte;
    const std::uint16_t s = S(code);
    if (s == 0x82D6 || s == 0x82D7 || s == 0x82D8) return kJaKindHeBePe;
    if (s >= 0x82A0 && s <= 0x82F1) return kJaKindHiragana;
    if ((s >= 0x82F2 && s <= 0x8394) || s == 0x8158 || s == 0x815B || s == 0x81A7) return kJaKindKatakana;
    return kJaKindKanji;
}

int JaSmallKanaPartner(EngineCharCode code, EngineCharCode* partner) {
    using namespace jalook;
    for (const SmallPair& p : kSmallPairs)
        if (E(p.large) == code) {
            if (partner != nullptr) *partner = E(p.small);
            return p.group;
        }
    if (partner != nullptr) *partner = 0;
    return 0;
}

bool JaSmallKanaPrecedes(EngineCharCode code, int group) {
    using namespace jalook;
    const std::uint16_t s = S(code);
    const auto in = [&](const auto& table) {
        return std::find(std::begin(table), std::end(table), s) != std::end(table);
    };
    return group == 1 ? in(kLeaders1) : group == 3 ? in(kLeaders3) : group == 4 ? in(kLeaders4) : false;
}

int JaKanaSizeIndex(EngineCharCode code) {
    using namespace jalook;
    if (!IsDoubleByte(code) || (Lead(code) != kSjisHiraganaLead && Lead(code) != kSjisKatakanaLead))
        return -1;
    return 189 * Lead(code) + (code >> 8) - 24729;
}

EngineCharCode JaKataKanjiTwin(EngineCharCode code, int toKanji) {
    using namespace jalook;
    const std::uint16_t s = S(code);
    const std::uint16_t* from = toKanji != 0 ? kTwinKata : kTwinKanji;
    const std::uint16_t* to = toKanji != 0 ? kTwinKanji : kTwinKata;
    for (std::size_t k = 0; k < std::size(kTwinKata); ++k)
        if (from[k] == s) return E(to[k]);
    return 0;
}

bool JaIsSingleByteSymbol(EngineCharCode code) {
    using namespace jalook;
    return code != 0 && code < kJaSingleByteEnd && !IsLetter(code) && !JaLookalikeIsDigit(code);
}

bool JaIsKanaKanji(EngineCharCode code) {
    using namespace jalook;
    if (!IsDoubleByte(code)) return false;
    const std::uint16_t s = S(code);
    return (s >= 0x829F && s <= 0x82F1) || (s >= 0x8340 && s <= 0x8396) || (s >= 0x889F && s <= 0xEEEC);
}

EngineCharCode JaUpperLook(EngineCharCode code) {
    const EngineCharCode c = code & 0xFF;
    return std::strchr("ckopsuvwxz", static_cast<int>(c)) != nullptr && c != 0
               ? static_cast<EngineCharCode>(c & ~0x20)
               : c;
}

EngineCharCode JaLowerLook(EngineCharCode code) {
    const EngineCharCode c = code & 0xFF;
    return std::strchr("CKOPSUVWXZ", static_cast<int>(c)) != nullptr && c != 0
               ? static_cast<EngineCharCode>(c | 0x20)
               : c;
}

bool JaIsDigit(EngineCharCode code) {
    using namespace jalook;
    return JaLookalikeIsDigit(code);
}

bool JaIsLetter(EngineCharCode code) {
    using namespace jalook;
    return IsLetter(code);
}

EngineCharCode JaIndexToCode(int index) {
    using namespace jalook;
    if (index < 0) return 0;
    if (index < 3) return E(index == 0 ? 0x8157 : index == 1 ? 0x8158 : 0x81A7);
    const int i = index - 3;
    return E(static_cast<std::uint16_t>(((0x82 + i / 189) << 8) | (0x40 + i % 189)));
}

void JaSizePositionRules(CocrLineContext* context) {
    using namespace jalook;
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    int ref = std::max(context->digitHeight, context->hanziHeight);
    if (ref == 0) ref = context->letterHeight;
    const int lineTop = context->line != nullptr ? context->line->box.top : 0;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* s = w.cell(k);
        if (s->cand.count == 0) continue;
        const EngineCharCode c = s->cand.codes[0];
        const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
        SegmentCell* prev = w.cell(k - 1);
        SegmentCell* next = w.cell(k + 1);
        const int e = w.horizontal() ? JaLookalikeH(s) : JaLookalikeW(s),
                  a = w.horizontal() ? JaLookalikeW(s) : JaLookalikeH(s);
        const PackedRect b = s->box;
        EngineCharCode x = 0;
        if (c == E(0x88EA) || c == E(0x815B)) {
            if (w.horizontal() && 15 * e < 10 * a) {
                const SegmentCell* y = prev != nullptr && 2 * JaLookalikeH(prev) > ref   ? prev
                                       : next != nullptr && 2 * JaLookalikeH(next) > ref ? next
                                                                                         : nullptr;
                if (y != nullptr && b.top < y->box.bottom + JaLookalikeH(y) / 4) x = '_';
                if (x == 0 && P < kJaSingleByteEnd && N < kJaSingleByteEnd) x = 10 * a <= 15 * e ? '.' : '-';
            }
        } else if (c == '\'' || c == '-' || c == '.' || c == '_' || c == '~') {
            if (w.verticalReading()) {
                if (c == '.') x = E(0x8145);
            } else if (w.horizontal()) {
                const int dP = P != 0 && (b.left - prev->box.right) * 10 < 15 * ref
                                   ? std::abs(JaLookalikeH(prev) - ref)
                                   : 999;
                const int dN = N != 0 && (next->box.left - b.right) * 10 < 15 * ref
                                   ? std::abs(JaLookalikeH(next) - ref)
                                   : 999;
                const SegmentCell* y = prev;
                if (P == 0 || dP > dN + 5) y = next;
                bool lower = true;
                if (y != nullptr && 2 * JaLookalikeH(y) >= ref) {
                    if (b.top < y->box.bottom + JaLookalikeH(y) / 3 && 15 * e < 10 * a) {
                        x = '_';
                        lower = false;
                    } else if (b.top > y->box.top - JaLookalikeH(y) / 4) {
                        lower = false;
                        if (19 * e < 10 * a) {
                            x = '~';
                        } else {
                            int found = 0;
                            if (e > 20 && 3 * e > 2 * ref)
                                found = FindCandidate(s, [](EngineCharCode v) {
                                    return IsDoubleByte(v) && v != E(0x88EA) && v != E(0x815B);
                                });
                            if (found > 0) {
                                s->cand.distances[0] = s->cand.distances[found];
                                x = s->cand.codes[found];
                            } else if (e > 20 && 3 * e > 2 * ref) {
                                lower = true;
                            } else if (a + 2 < e) {
                                x = '\'';
                            } else if (y->box.top <= b.top + 5) {
                                x = '"';
                            } else if (P == '.' || N == '.') {
                                x = '.';
                            } else {
                                x = DotPosition(w, s, y);
                            }
                        }
                    }
                }
                if (lower) {
                    if (a > e + 2) {
                        x = '-';
                    } else if (c == '\'') {
                        if (next != nullptr) {
                            const int dt = std::abs(b.top - next->box.top),
                                      dm = std::abs(b.top - Middle(next));
                            if ((w.dirKey == kDirAcross && dt > dm) ||
                                (w.dirKey == kDirAcrossOther && dm > dt)) {
                                if (P != '.' && N != '.') {
                                    const int bm = std::abs(b.bottom - Middle(next));
                                    const int bb = std::abs(b.bottom - next->box.bottom);
                                    x = (w.dirKey == kDirAcross && bm < bb) ||
                                                (w.dirKey == kDirAcrossOther && bm > bb)
                                            ? E(0x8145)
                                            : '.';
                                }
                            }
                        }
                    } else if (prev != nullptr && 2 * JaLookalikeH(prev) > context->charSize &&
                               P >= kJaSingleByteEnd && (N == 0 || N >= kJaSingleByteEnd) &&
                               w.dirKey == kDirAcross && b.top < prev->box.bottom + JaLookalikeH(prev) / 3) {
                        x = E(0x8142);
                    } else if (y != nullptr && P != '.' && N != '.') {
                        x = DotPosition(w, s, y);
                    }
                }
            }
        } else if (c == '0' || c == 'O' || c == 'o') {
            if (JaLookalikeIsDigit(P) || JaLookalikeIsDigit(N)) {
                if (2 * e > ref) x = '0';
            } else if (P < kJaSingleByteEnd && N < kJaSingleByteEnd) {
                x = 12 * e > 10 * ref ? 'O' : 'o';
            } else if (P >= kJaSingleByteEnd && (N == 0 || N >= kJaSingleByteEnd)) {
                if (ref == 0)
                    x = 15 * a < 10 * e ? '0' : 'O';
                else if (2 * e < ref)
                    x = E(0x8142);
                else if (10 * e > 15 * a)
                    x = '0';
                else
                    x = 12 * e >= 10 * ref ? 'O' : 'o';
            }
        } else if (c == '5' || c == 'S' || c == 's') {
            const EngineCharCode big = 12 * e > 10 * ref ? 'S' : 's';
            if (P < kJaSingleByteEnd) {
                if (!IsLetter(P) && !IsLetter(N) && N < kJaSingleByteEnd) {
                    if (12 * e > 10 * ref) x = '5';
                } else if (!JaLookalikeIsDigit(P) && !JaLookalikeIsDigit(N) && N < kJaSingleByteEnd) {
                    x = big;
                } else if (c != '5') {
                    x = big;
                }
            } else if (c != '5') {
                x = big;
            }
        } else if (c == '9' || c == 'g') {
            if (!IsLetter(P) && !IsLetter(N))
                x = '9';
            else if (!JaLookalikeIsDigit(P) && !JaLookalikeIsDigit(N))
                x = 'g';
        } else if (std::strchr("CcVvWwXxZz", static_cast<int>(c)) != nullptr && c < kJaAsciiEnd && c != 0) {
            x = 12 * e <= 10 * ref ? static_cast<EngineCharCode>(c | 0x20)
                                   : static_cast<EngineCharCode>(c & ~0x20);
        } else if (c == 'P' || c == 'p') {
            x = JaLookalikeH(s) < 4 * (lineTop - b.top) ? 'p' : 'P';
        } else if (c == '|') {
            if (JaLookalikeIsDigit(P) || JaLookalikeIsDigit(N)) {
                x = '1';
            } else {
                const int f =
                    FindCandidate(s, [](EngineCharCode v) { return v == '1' || v == 'I' || v == 'l'; });
                if (f > 0) x = s->cand.codes[f];
            }
        }
        if (x != 0 && x != c) PutFirst(s, x);
    }
}

void JaEllipsisMerge(CocrLineContext* context) {
    using namespace jalook;
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    if (w.verticalReading()) return;
    for (int i = 0; i + 2 < w.L(); ++i)
        if (w.code(i) == '.' && w.code(i + 1) == '.' && w.code(i + 2) == '.')
            SegPathMerge(context, i, i + 2, E(0x8163));
}

void JaScriptFixes(CocrLineContext* context) {
    using namespace jalook;
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    int U = 0;
    bool upperSeen = false;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* s = w.cell(k);
        if (s->cand.count == 0) continue;
        const EngineCharCode c = s->cand.codes[0];
        const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
        const std::uint16_t sc = S(c);
        EngineCharCode x = 0;
        if ((c == E(0x815B) || c == E(0x88EA) || c == '-' || c == '~') && P < kJaAsciiEnd &&
            N < kJaAsciiEnd) {
            x = '-';
        } else if (sc == 0x836A && (P == E(0x91E6) || N == E(0x9594) || N == E(0x8EBA))) {
            x = E(0x93F1);
        } else if ((c == 'c' || c == 'o' || c == 'p' || c == 's') && (IsUpper(P) || IsUpper(N))) {
            x = static_cast<EngineCharCode>(c & ~0x20);
        } else if ((c == 'i' || c == 'l' || c == '|') && P == E(0x91E6)) {
            x = '1';
        } else if (c == '-' || c == '~') {
            x = (P == 0 || Lead(P) >= kSjisKanjiLead) && Lead(N) >= kSjisKanjiLead ? E(0x88EA) : E(0x815B);
        } else if (Lead(c) >= kSjisKanjiLead && IsTwinKanji(c)) {
            const EngineCharCode kata = JaKataKanjiTwin(c, 0);
            if ((P == E(0x8ED0) || LeadIn(P, 0x81, 0x83)) && (N == E(0x8A94) || LeadIn(N, 0x81, 0x83)))
                x = kata;
            else if ((LeadIn(P, kSjisKatakanaLead, kSjisKatakanaLead) || P < kJaAsciiEnd) &&
                     (N < kJaAsciiEnd || N == E(0x88EA) || IsTwinKanji(N) ||
                      LeadIn(N, kSjisKatakanaLead, kSjisKatakanaLead)))
                x = kata;
        }
        if (x != 0 && x != c) PutFirst(s, x);
        if (IsUpper(s->cand.codes[0])) {
            upperSeen = true;
            U = std::max(U, JaLookalikeH(s));
        }
    }
    int limit = U;
    if (!upperSeen) {
        const int m = std::max(context->digitHeight, context->hanziHeight);
        limit = m != 0 ? 8 * m / 10 : 8 * context->letterHeight / 10;
    }
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* s = w.cell(k);
        if (s->cand.count == 0) continue;
        const EngineCharCode c = s->cand.codes[0];
        const EngineCharCode P = w.code(k - 1), N = w.code(k + 1);
        const bool upperNear = IsUpper(P) || IsUpper(N);
        EngineCharCode x = 0;
        if (c < kJaAsciiEnd && c != 0 && std::strchr("ckopsuvwxz", static_cast<int>(c)) != nullptr) {
            if (10 * JaLookalikeH(s) > 9 * limit || upperNear) x = static_cast<EngineCharCode>(c & ~0x20);
        } else if (c == 'l' || c == '|') {
            if (upperNear) x = 'I';
        }
        if (x == 0 && P != 0 && N != 0 && Lead(P) >= kSjisKanjiLead && Lead(N) >= kSjisKanjiLead &&
            IsTwinKata(c))
            x = JaKataKanjiTwin(c, 1);
        if (x != 0 && x != c) PutFirst(s, x);
    }
}

void JaSmallKanaPass(CocrLineContext* context) {
    using namespace jalook;
    const JaLookalikeWalk w{context, static_cast<int>(context->readingDirection + 4 * context->orientation)};
    const auto extent = [&](const SegmentCell* s) {
        return s == nullptr ? 0 : w.horizontal() ? JaLookalikeH(s) : JaLookalikeW(s);
    };
    bool prevSmall = false;
    for (int k = 0; k < w.L(); ++k) {
        SegmentCell* cell = w.cell(k);
        const bool wasPrevSmall = prevSmall;
        prevSmall = false;
        if (cell->cand.count == 0) continue;
        const EngineCharCode c = cell->cand.codes[0];
        EngineCharCode small = 0;
        const int g = JaSmallKanaPartner(c, &small);
        if (g == 0) continue;
        // The cells before and after in the list, whatever the reading direction.
        const SegmentCell* B = w.cell(k - 1);
        const SegmentCell* A = w.cell(k + 1);
        const EngineCharCode b = w.code(k - 1), an = w.code(k + 1);
        const int e = extent(cell), eB = extent(B), eA = extent(A);
        const std::uint16_t sc = S(c), sb = S(b);
        int T1 = 83, T2 = 81;
        if (sc == 0x82A2 || sc == 0x82C2) {
            T1 = 75, T2 = 70;
        } else if (sc == 0x8341) {
            T1 = 75, T2 = 73;
        } else if (sc == 0x8386 || sc == 0x8347) {
            if (sb == 0x8345 || sb == 0x8356 || sb == 0x8357)
                T1 = 75, T2 = 70;
            else
                T1 = 70, T2 = 65;
        } else if (sc == 0x8343) {
            if (sb == 0x8365 || sb == 0x8366)
                T1 = 95, T2 = 85;
            else if (sb == 0x8345 || sb == 0x8394)
                T1 = 90, T2 = 85;
        }
        const int sB = KanaSizeBias(b), sA = KanaSizeBias(an);
        const int L2 = std::min(99, T2 + sA);
        const bool afterKana = LeadIn(an, 0x81, 0x83);
        const bool notA = sc != 0x8341;
        bool make = false;
        if (LeadIn(b, kSjisHiraganaLead, kSjisKatakanaLead)) {
            const int L1 = std::min(99, T2 + sB);
            make = 100 * e <= L1 * eB || (afterKana && 100 * e < L2 * eA) ||
                   (wasPrevSmall && 100 * e <= 105 * eB && notA);
        }
        if (!make && (g == 3 || g == 5) && LeadIn(b, kSjisKatakanaLead, kSjisKatakanaLead)) {
            const int L3 = std::min(99, T1 + sB);
            make = 100 * e <= L3 * eB || (wasPrevSmall && 100 * e <= 105 * eB && notA);
        }
        if (!make)
            make = (b != 0 && JaSmallKanaPrecedes(b, g) && e < eB) ||
                   (B == nullptr && afterKana && 100 * e < L2 * eA);
        const bool tsu = sc == 0x82C2 && IsDoubleByte(b) && Lead(b) >= kSjisKanaLeadEnd;
        if (!make && tsu && afterKana) make = 100 * e < L2 * eA || (an == E(0x82C4) && 100 * e < 80 * eA);
        if (!make && tsu && A == nullptr) make = 100 * e < 60 * eB;
        if (!make && w.dirKey == kDirAcross && LeadIn(b, kSjisHiraganaLead, kSjisKatakanaLead) &&
            LeadIn(an, kSjisHiraganaLead, kSjisKatakanaLead)) {
            const PackedRect p = cell->box;
            make = B->box.top - p.top >= 3 && B->box.bottom - p.bottom >= 1 && A->box.top - p.top >= 3 &&
                   A->box.bottom - p.bottom >= 1;
        }
        if (make) {
            PutFirst(cell, small);
            prevSmall = true;
        }
    }
}

void JaLookalikePass(CocrLineContext* context) {
    using namespace jalook;
    JaContextRules(context);
    JaSizePositionRules(context);
    JaEllipsisMerge(context);
    JaScriptFixes(context);
    JaSmallKanaPass(context);
}

}  // namespace ocr
