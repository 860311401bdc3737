// The split at the best low-ink column, helped by the word list, and the late pass that hands it the
// glyphs still read poorly for their width.
#include <algorithm>
#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "alphaline/word_lists.h"
#include "alphaline/word_passes.h"
#include "glyph_cut_trials.h"

namespace alphaline {

using pieces::CodeOf;
using pieces::CutPiece;
using pieces::Piece;
using pieces::Reads;

namespace {

constexpr std::uint8_t kDigitType = 8, kSymbolType = 16;

std::uint8_t typeOf(const LineRecognitionContext* context, std::uint16_t k) {
    return context->state && k < context->profile->classCount ? context->state->classType[k] : 0;
}

char lowered(const Profile& p, std::uint16_t k) {
    char c = CodeOf(p, k);
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool inWord(const LineRecognitionContext* context, const ComponentRecord* r) {
    return !r->space && r->candidateCount > 0 && typeOf(context, r->candidates[0]) != kSymbolType;
}

bool readsOneOf(const Profile& p, std::uint16_t k, const char* codes) {
    const char c = CodeOf(p, k);
    return c && std::strchr(codes, c) != nullptr;
}

// Whether a build refuses the split of `glyph` into pieces read as `left` and `right`: w into v v and m into
// r n everywhere, and the second-generation builds' own cases.
bool refusedSplit(const Profile& p, std::uint16_t glyph, std::uint16_t distance, std::uint16_t left,
                  std::uint16_t right) {
    static const SplitRefusal kShared[] = {{"wW", "vV", "vV", false}, {"m", "r", "n", false}};
    static const SplitRefusal kSecond[] = {{"M", "n", "n", true}};
    auto refused = [&](const SplitRefusal* table, int n) {
        for (int i = 0; i < n; ++i)
            if (readsOneOf(p, glyph, table[i].glyph) && readsOneOf(p, left, table[i].left) &&
                readsOneOf(p, right, table[i].right) && (!table[i].wellRead || distance < 2100))
                return true;
        return false;
    };
    if (refused(kShared, 2)) return true;
    const SplitRules* rules = p.splitRules;
    return rules && (refused(kSecond, 1) || refused(rules->refusals, rules->refusalCount));
}

// A piece that keeps the glyph's reading beside a full stop or a small dash: no split.
bool leavesAMark(const Profile& p, const ComponentRecord* glyph, const Piece& a, const Piece& b) {
    auto mark = [&](const Piece& q) {
        return Reads(p, q, '.') || (Reads(p, q, '-') && q.width() * q.height() <= 12);
    };
    const std::uint16_t k = glyph->candidates[0];
    return (a.block.classes[0] == k && mark(b)) || (b.block.classes[0] == k && mark(a));
}

// The Greek late pass's threshold for a glyph's reading.
std::uint32_t greekFloor(const Profile& p, const ComponentRecord* P, int w, int T, std::uint32_t floor) {
    const char c = CodeOf(p, P->candidates[0]);
    if (c && std::strchr("hMmwW", c)) return 1700;
    if ((c == static_cast<char>(0xD0) || c == static_cast<char>(0xF0)) && 10 * w > 13 * T) return 1600;
    if (c == static_cast<char>(0xF3) && 10 * w > 13 * T) return 1400;
    floor = P->caseFit ? 1900 : 1800;
    const std::uint16_t k = P->candidates[0];
    if (10 * w > 15 * P->height() && !(k < p.classCount && (p.shapeFlags[k] & 0x20))) floor = 1700;
    return floor;
}

struct ModeNumbers {
    std::uint32_t limit;
    std::uint32_t factor;
};
constexpr ModeNumbers kModes[4] = {{2500, 15}, {2100, 15}, {2100, 10}, {2100, 11}};

}  // namespace

int CountDigitsOutside(const char* text, int position, int n) {
    int digits = 0;
    for (int i = 0; text[i]; ++i)
        if ((i < position || i > position + n - 1) && text[i] >= '0' && text[i] <= '9') ++digits;
    return digits;
}

void BuildWordWithSplitSlot(const LineRecognitionContext* context, const ComponentRecord* P, char* text,
                            int* position, int* length, int k) {
    const Profile& p = *context->profile;
    const int limit = p.splitRules ? p.splitRules->patternLength : p.passes ? p.passes->wordTextLimit : 25;
    text[0] = 0;
    *position = 0;
    *length = 0;
    if (!inWord(context, P)) return;
    const ComponentRecord* first = P;
    while (first->previous && inWord(context, first->previous))
        first = first->previous;
    int n = 0, at = -1, letters = 0;
    for (const ComponentRecord* r = first; r && inWord(context, r) && letters < limit;
         r = r->next, ++letters) {
        const char c = lowered(p, r->candidates[0]);
        if (r == P) {
            at = n;
            for (int i = 0; i < k; ++i)
                text[n++] = c;
        } else {
            text[n++] = c;
        }
    }
    if (at < 0) {  // the glyph lies past the letters a word text holds
        text[0] = 0;
        return;
    }
    text[n] = 0;
    *position = at;
    *length = letters;
}

int CheckWordWithPieces(const LineRecognitionContext* context, std::uint16_t* distances,
                        const std::uint16_t* classes, int n, char* text, int position,
                        std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t t = typeOf(context, classes[i]);
        if (t == kDigitType || t == kSymbolType) return 0;
        text[position + i] = lowered(p, classes[i]);
    }
    if (!IsListedWord(context, text, subLanguage)) return 0;
    for (int i = 0; i < n; ++i)
        distances[i] = static_cast<std::uint16_t>(distances[i] * 5 / 6);
    return 1;
}

bool SplitAtBestColumn(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* P, int W, int H,
                       const std::uint16_t* counts, std::uint16_t dR0, int mode, std::uint8_t charset,
                       std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    if (!P->bitmap || mode < 0 || mode > 3) return false;
    char text[40];
    int pos = 0, len = 0;
    BuildWordWithSplitSlot(context, P, text, &pos, &len, 2);
    const int w = P->width(), h = P->height();
    std::uint32_t sum = 0;
    for (int x = 0; x < w; ++x)
        sum += counts[x];
    const std::uint32_t avg = sum / static_cast<std::uint32_t>(w);
    const std::uint32_t h3 = static_cast<std::uint32_t>(3 * h);
    std::uint32_t T = 5 * avg;
    if (p.secondGeneration) {
        if ((T & ~3u) > h3) T = h3;
    } else if (h3 < T) {
        T = h3 & ~3u;
    }
    T /= 4;
    int m = mode == 0 ? W / 3 : w / 4;
    if (P->joined) m /= 2;
    if (m < 2) m = 2;
    if (m >= w - m) return false;
    int s = (W + 10) / 16;
    if (s == 0) s = 1;
    const ModeNumbers numbers = kModes[mode];
    std::uint32_t bestLo = dR0 * numbers.factor / 16, bestHi = dR0;
    Piece bestL, bestR;
    std::uint16_t bestDL = 0, bestDR = 0;
    bool found = false, bestBonus = false;
    for (int x = m; x < w - m; x += s) {
        if (counts[x] >= T) continue;
        Piece L, R;
        if (!CutPiece(context, P, 0, x, W, H, charset, P->previous, P->next, &L)) continue;
        std::uint16_t dL = L.score;
        if (dL > dR0 || ((L.zone & 0x10) && !(L.zone & 0x200))) continue;
        if (p.secondGeneration && 2u * dL > 3u * bestHi) continue;
        if (!CutPiece(context, P, x, w - 1, W, H, charset, P->previous, P->next, &R)) continue;
        if (p.secondGeneration && leavesAMark(p, P, L, R)) continue;
        std::uint16_t dR = R.score;
        bool bonus = false;
        if (len >= 2 && CountDigitsOutside(text, pos, 2) == 0) {
            std::uint16_t d[2] = {dL, dR};
            const std::uint16_t k[2] = {L.block.classes[0], R.block.classes[0]};
            if (CheckWordWithPieces(context, d, k, 2, text, pos, subLanguage)) {
                dL = d[0];
                dR = d[1];
                bonus = true;
            }
        }
        const std::uint32_t lo = std::min(dL, dR), hi = std::max(dL, dR);
        const bool colon = !p.alphanumeric && (Reads(p, L, ':') || Reads(p, R, ':'));
        if (lo + 2 * hi < bestLo + 2 * bestHi && hi < dR0 && hi < numbers.limit && lo <= 2099 && !colon) {
            bestLo = lo;
            bestHi = hi;
            bestL = std::move(L);
            bestR = std::move(R);
            bestDL = dL;
            bestDR = dR;
            bestBonus = bonus;
            found = true;
            if (dL < 1600 && dR < 1600) break;
        }
    }
    if (!found) return false;
    {
        // The refusals read the pieces as their zones leave them.
        ComponentRecord a{}, b{};
        for (auto [r, q] : {std::pair<ComponentRecord*, Piece*>{&a, &bestL}, {&b, &bestR}}) {
            r->candidateCount = q->block.count;
            std::memcpy(r->candidates, q->block.classes, sizeof r->candidates);
            std::memcpy(r->distances, q->block.distances, sizeof r->distances);
            r->zoneFlags = q->zone;
            r->zoneState = q->zone ? 64 : 0;
        }
        CheckCandidateAgainstZones(context, &a);
        CheckCandidateAgainstZones(context, &b);
        if (refusedSplit(p, P->candidates[0], P->distances[0], a.candidates[0], b.candidates[0]))
            return false;
    }
    ComponentRecord* left = AddComponent(pool, P->parent, P->previous, P, bestL.asBox());
    if (!left) return false;
    left->bitmap = nullptr;
    pieces::TakePiece(left, &bestL, 64);
    CheckCandidateAgainstZones(context, left);
    pieces::TakePiece(P, &bestR, 64);
    CheckCandidateAgainstZones(context, P);
    if (bestBonus && bestDL < 1600 && bestDR < 1600) {
        left->distances[0] = bestDL;
        P->distances[0] = bestDR;
    }
    return true;
}

bool ResplitPoorGlyphs(LineRecognitionContext* context, ComponentRecord* G, ComponentPool* pool, int W, int H,
                       int italic, std::uint8_t charset, const std::uint8_t* classType,
                       std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    bool any = false;
    ComponentRecord* wordStart = G->firstChild;
    bool listed = false;
    char text[32];
    for (ComponentRecord* P = G->firstChild; P;) {
        ComponentRecord* next = P->next;
        if (P == wordStart) {
            ComponentRecord *first = nullptr, *after = nullptr;
            ExtractNextWord(context, P, &first, &after, text, static_cast<std::uint8_t>(italic));
            listed = first && text[0] && IsListedWord(context, text, subLanguage);
            wordStart = after;
        }
        if (P->space || P->candidateCount == 0) {
            P = next;
            continue;
        }
        const std::uint32_t d0 = P->distances[0];
        if ((P->skip && d0 <= 2300) || (!P->skip && d0 <= 1000)) {
            P = next;
            continue;
        }
        int gapL = 100, gapR = 100;
        if (P->previous && !P->previous->space) gapL = std::max(0, P->xMin - P->previous->xMax);
        if (P->next && !P->next->space) gapR = std::max(0, P->next->xMin - P->xMax);
        const int g3 = (gapL < 100 || gapR < 100) ? 3 * std::min(gapL, gapR) : 0;
        const std::uint16_t c = P->candidates[0];
        std::uint32_t d = d0;
        if (P->zoneState == 1) d = 12 * d0 / 10;
        if (listed && (c >= p.classCount || classType[c] != kSymbolType)) d = d * 5 / 6;
        const bool h = Reads(p, P, 'h'), b = Reads(p, P, 'b');
        const bool amp = !p.alphanumeric && Reads(p, P, '&');
        const bool trade = !p.alphanumeric && CodeOf(p, c) == static_cast<char>(0x99);
        std::uint32_t floor = P->caseFit ? 1900 : 1800;
        if (h) floor = 1700;
        if (trade) floor = 1400;
        const int w = P->width();
        const bool greek = p.splitRules && p.splitRules->greekThresholds;
        if (greek) floor = greekFloor(p, P, w, H, floor);
        if (!p.secondGeneration && !p.alphanumeric && Reads(p, P, '"')) {
            P = next;
            continue;
        }
        const std::uint32_t dist1 = P->candidateCount > 1 ? P->distances[1] : 65535;
        const bool etaTonos = greek && CodeOf(p, c) == static_cast<char>(0xDE);
        bool split;
        if ((d > 1600 && 3 * w > 5 * H) || 2 * w > 5 * H) {
            split = true;
        } else if (20 * w < 10 * W || w < g3 || (P->zoneFlags & 0x70) || P->candidateCount < 2 || d < floor) {
            split = false;
        } else if (amp) {
            split = d >= 2501 || (d >= 2101 && d <= 2500 && 10 * dist1 < 11 * d0);
        } else if (etaTonos) {
            split = d > 2500 || (P->candidateCount >= 2 && 10 * dist1 < 12 * d0);
        } else if (h || b) {
            split = 10 * dist1 < 11 * d0 || (!listed && 10 * dist1 < 12 * d0);
        } else if (trade) {
            split = !(P->zoneFlags & 0x800);
        } else {
            split = true;
        }
        if (split && P->bitmap) {
            std::vector<std::uint16_t> counts(static_cast<std::size_t>(w), 0);
            ColumnInkCounts(P->bitmap, w, P->height(), counts.data());
            const int mode = ((h || b) && !listed) ? 1 : amp ? 2 : 3;
            if (SplitAtBestColumn(context, pool, P, W, H, counts.data(),
                                  static_cast<std::uint16_t>(d > 65535 ? 65535 : d), mode, charset,
                                  subLanguage))
                any = true;
        }
        P = next;
    }
    return any;
}

}  // namespace alphaline
