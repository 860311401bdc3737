// What the late line passes share: the line's typical character height and gap, the confidence of a
// character's reading, copying a block recognition into a character node, recognising consecutive
// character nodes as one character and merging them, and the two merges of characters written close
// together (over the line's best path and over the line node's characters).
#include <algorithm>
#include <memory>
#include <vector>

#include "path_access.h"
#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace {

struct Sized {
    uint16_t code;
    TreeRect box;
};

// The typical height of the CJK characters among items: two passes, the second with half the first
// pass's result as the bound of a small character.
int16_t typical_height(const std::vector<Sized>& items, int S0) {
    const int cap = S0 > 0 ? 2 * S0 : 32767;
    int smallSum = 0, smallN = 0, tallSum = 0, tallN = 0;
    int cappedSum = 0, cappedN = 0;
    const auto pass = [&](int smallBound) {
        cappedSum = cappedN = 0;
        for (const Sized& it : items) {
            if (!isChinese(it.code)) continue;
            const int d = it.box.top - it.box.bottom, h = d + 1;
            if (d < smallBound) {
                smallSum += h;
                ++smallN;
                continue;
            }
            tallSum += h;
            ++tallN;
            if (h < cap) {
                cappedSum += h;
                ++cappedN;
            }
        }
        if (cappedN == 0) {
            cappedSum = tallN ? tallSum : smallSum;
            cappedN = tallN ? tallN : smallN;
        }
    };
    pass(S0 < 40 ? 20 : S0 / 2);
    pass((cappedSum / std::max(cappedN, 1)) >> 1);
    const int16_t r = static_cast<int16_t>(cappedSum / std::max(cappedN, 1));
    return r == 0 ? static_cast<int16_t>(S0) : r;
}

}  // namespace

int16_t AvgCharHeight(LineParam& rec) {
    std::vector<Sized> items;
    for (int i = 0; i < path_count(rec); ++i)
        items.push_back({pos_code(rec, i), pos_entry(rec, i).rect()});
    return typical_height(items, rec.charSize);
}

int16_t AvgCharHeightC(LineParam& rec) {
    std::vector<Sized> items;
    for (const bListNode* c = rec.line->firstChild; c; c = c->next)
        items.push_back({c->candCount ? c->candCode[0] : uint16_t{0}, c->rect()});
    const int16_t h = typical_height(items, rec.charSize);
    rec.line->key = static_cast<uint32_t>(static_cast<int32_t>(h));
    return h;
}

int16_t AvgSpaceLine(LineParam& rec) {
    const int S0 = rec.charSize;
    const int n = path_count(rec);
    if (n <= 0) return 0;
    std::unique_ptr<int16_t[]> gaps(new (std::nothrow) int16_t[n]());
    if (!gaps) return 0;
    int recorded = 0, sum = 0, count = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const BlockEntry& a = pos_entry(rec, i);
        const BlockEntry& b = pos_entry(rec, i + 1);
        if (!isChinese(pos_code(rec, i)) || !isChinese(pos_code(rec, i + 1))) continue;
        if (!(2 * (a.top - a.bottom) + 2 > S0 && 2 * (b.top - b.bottom) + 2 > S0)) continue;
        const int16_t g = static_cast<int16_t>(b.left - a.right - 1);
        gaps[recorded++] = g;
        if (g > 0) {
            sum += g;
            ++count;
        }
    }
    const int base = count ? ((sum / count) * 5 + 1) / 3 : 0;
    const int lim = 4 * base < S0 ? S0 / 4 : base;
    int narrowSum = 0, narrowN = 0, wideSum = 0, wideN = 0;
    for (int k = 0; k < recorded; ++k) {
        const int g = gaps[k];
        if (g <= 0) continue;
        if (g <= lim) {
            narrowSum += g;
            ++narrowN;
        } else if (g <= 3 * lim) {
            wideSum += g;
            ++wideN;
        }
    }
    const uint16_t narrow = narrowN ? static_cast<uint16_t>(narrowSum / narrowN + 1) : 0;
    const uint16_t wide = wideN ? static_cast<uint16_t>(wideSum / wideN) : 0;
    return static_cast<int16_t>(narrowN < 2 * wideN ? (narrow + wide) >> 1 : narrow);
}

int isConfidenceChar(const bListNode* node) {
    if (node->candCount == 0) return 0;
    const uint16_t d0 = static_cast<uint16_t>(node->candScore[0]);
    if (node->candCount == 1) return d0 < 400 ? 1 : 0;
    const uint16_t d1 = static_cast<uint16_t>(node->candScore[1]);
    // A perfect first reading is clearly better than any second one that is not perfect too.
    if (d0 == 0) return d1 > 0 ? 1 : 0;
    return static_cast<int16_t>(((d1 - d0) * 256) / d0) > 40 ? 1 : 0;
}

int DumpRecogResult2Char(const RecogOut* r, bListNode* node) {
    node->left = r->left;
    node->top = r->top;
    node->right = r->right;
    node->bottom = r->bottom;
    const int n = std::clamp<int>(r->count, 0, 10);
    node->candCount = static_cast<uint16_t>(n);
    if (n == 0) return 0;
    for (int i = 0; i < n; ++i) {
        node->candCode[i] = r->code(i);
        node->candScore[i] = static_cast<int16_t>(r->score(i));
        node->candAux[i] = r->aux(i);
    }
    // A code sequence keeps its length and reference beside its one candidate.
    if (node->candCode[0] == 0xFFFF && n == 1)
        for (int k = 0; k < 5; ++k)
            node->candCode[1 + k] = r->words[3 * r->count + k];
    return n;
}

int MergeCharR(LineParam& rec, bListNode* first, int n, uint16_t required) {
    const RecogOut* r = RecognizeCharNode(rec, first, n, false);
    if (r == nullptr || r->count <= 0) return 0;
    if (required != 0 && r->code(0) != required) return 0;
    for (int i = 1; i < n && first->next; ++i)
        MergeChar(rec.tree, first, first->next);
    DumpRecogResult2Char(r, first);
    return 1;
}

namespace {

struct SpaceItem {
    TreeRect box;
    uint16_t code;
    uint32_t key;
    bool confident;
};

int rect_width_of(TreeRect b) {
    return b.right - b.left + 1;
}
int height_of(TreeRect b) {
    return b.top - b.bottom + 1;
}

// The partner that character c of items is to be merged with by space, or -1. H is the typical character
// height, S the typical gap. The line-node pass also asks its readings' confidence and keeps a voiced kana
// apart from a following 、.
int space_partner(const std::vector<SpaceItem>& items, int c, int H, int S, int pageType, bool lineNodes) {
    constexpr int kNone = 9999;
    const int n = static_cast<int>(items.size());
    const SpaceItem& C = items[c];
    // Only a narrow or small Chinese reading with a neighbour much closer than the usual gap can be half a
    // character.
    if (C.key >= 0x30000) return -1;
    const int gapPrev = c > 0 ? C.box.left - items[c - 1].box.right : kNone;
    const int gapNext = c + 1 < n ? items[c + 1].box.left - C.box.right : kNone;
    const int g = std::min(gapPrev, gapNext);
    if (!(2 * g <= S)) return -1;
    const uint16_t code = C.code;
    const int w = rect_width_of(C.box), h = height_of(C.box);
    int kind = 0;
    if (isChinese(code) && (10 * w < 5 * h || (2 * w < H && 2 * h < H)))
        kind = 1;
    else if (isChinese(code) && 10 * w < 7 * h && 10 * g < 3 * S)
        kind = 2;
    else
        return -1;

    // The nearer neighbour is the partner.
    const bool nextIsPartner = !(gapPrev < gapNext);
    const int p = nextIsPartner ? c + 1 : c - 1;
    const SpaceItem& P = items[p];
    const int left = std::min(c, p), right = std::max(c, p);
    const int pairGap = items[right].box.left - items[left].box.right;
    const TreeRect pair{items[left].box.left, std::max(C.box.top, P.box.top), items[right].box.right,
                        std::min(C.box.bottom, P.box.bottom)};
    const int W2 = rect_width_of(pair), H2 = height_of(pair);
    const int gapBefore = left > 0 ? items[left].box.left - items[left - 1].box.right : kNone;
    const int gapAfter = right + 1 < n ? items[right + 1].box.left - items[right].box.right : kNone;
    const uint16_t codeBefore = left > 0 ? items[left - 1].code : 0;
    const uint16_t codeAfter = right + 1 < n ? items[right + 1].code : 0;
    const uint16_t pc = P.code;
    const int wP = rect_width_of(P.box), hP = height_of(P.box);

    // Two characters of one phrase stay as the phrase reads them, and confident full readings on line nodes
    // stay apart (kana pairs on a Japanese page excepted).
    if (P.key >= 0x30000) return -1;
    if (C.key != 0 && P.key != 0) {
        if (C.key != P.key) return -1;
        const bool bothKana = pageType == 3 && isKana(code) && isKana(pc);
        if (lineNodes && pairGap > 0 && 3 * h < 10 * w && 3 * hP < 10 * wP && !bothKana && C.confident &&
            P.confident)
            return -1;
    }
    // Punctuation keeps its side: a comma or full stop ends what is before it, a corner quote opens or closes
    // where it stands, when the space beside it says so.
    const auto veto = [&] {
        switch (pc) {
            case u',':
            case u'。':
                return nextIsPartner && pairGap > 0 && S < 2 * gapAfter;
            case u'、':
                return !nextIsPartner && pairGap > 0 && S < 2 * gapBefore;
            case u'「':
                return !nextIsPartner && S < 2 * gapBefore;
            case u'」':
                return nextIsPartner && S < 2 * gapAfter;
            default:
                return false;
        }
    };
    // A narrow half close to its partner and far from the others merges when the pair is about one character
    // wide (a voicing mark stays off a following 、).
    if (kind == 2) {
        const bool markBeforeComma = lineNodes && IsJapRTPCode(code, 6) >= 0 && pc == u'、' && nextIsPartner;
        return 3 * pairGap < std::min(gapBefore, gapAfter) && 10 * W2 < 15 * H2 && 10 * W2 < 14 * H &&
                       !veto() && !markBeforeComma
                   ? p
                   : -1;
    }
    // Two narrow Chinese halves about one character wide merge, unless they are a phrase written with spaces
    // between its characters.
    if (isChinese(pc) && 10 * wP < 7 * hP && 10 * W2 < 12 * H2 && 10 * W2 < 15 * H) {
        const bool spacedPhrase = C.key != 0 && C.key == P.key && 10 * w > 4 * h && 10 * wP > 4 * hP &&
                                  ((isChinese(codeBefore) && 10 * gapBefore < 15 * pairGap) ||
                                   (isChinese(codeAfter) && 10 * gapAfter < 15 * pairGap));
        if (!spacedPhrase) return p;
    }
    // Otherwise, on widely spaced lines, a small piece much closer to its partner than to the others merges
    // when the pair is about one character wide.
    return 5 * H < 10 * S && code != u'一' && 15 * pairGap < 10 * gapBefore && 15 * pairGap < 10 * gapAfter &&
                   10 * W2 < 15 * H2 && 10 * W2 < 15 * H && !veto()
               ? p
               : -1;
}

}  // namespace

int MergeBySpaceC(LineParam& rec) {
    if (is_on_line_time(rec.mode)) return 0;
    const int H = AvgCharHeightC(rec);
    rec.charSize = static_cast<int16_t>(H);
    const int S = AvgSpaceLineC(rec);
    rec.avgSpace = static_cast<int16_t>(S);
    if (10 * S < 3 * H || rec.line->firstChild == nullptr) return 0;
    int merged = 0;
    std::vector<SpaceItem> items;
    for (int c = 0;;) {
        items.clear();
        for (const bListNode* x = rec.line->firstChild; x; x = x->next)
            items.push_back(
                {x->rect(), x->candCount ? x->candCode[0] : uint16_t{0}, x->key, isConfidenceChar(x) != 0});
        if (c >= static_cast<int>(items.size())) break;
        const int p = space_partner(items, c, H, S, rec.pageType, true);
        const int left = std::min(c, p);
        if (p >= 0 && MergeCharR(rec, GetChildNodeByIndex(rec.line, left), 2, 0)) {
            merged = 1;
            c = left;
            continue;
        }
        ++c;
    }
    return merged;
}

int MergeBySpace(LineParam& rec) {
    const int H = AvgCharHeight(rec);
    rec.charSize = static_cast<int16_t>(H);
    const int S = AvgSpaceLine(rec);
    rec.avgSpace = static_cast<int16_t>(S);
    if (10 * S < 3 * H) return 0;
    LinePath& path = rec.linePath[0];
    bListNode* tmp = ConvertPath2Line(rec, path.count, path.indices);
    if (tmp == nullptr) return 0;
    int16_t work[kMaxBlocks] = {};
    PhraseCorrectP(rec.handle, rec.tree, tmp, rec.mode, rec.pageType, work);
    int merged = 0;
    std::vector<SpaceItem> items;
    for (int c = 0; c + 1 < path.count;) {
        items.clear();
        const bListNode* t = tmp->firstChild;
        for (int i = 0; i < path.count; ++i, t = t ? t->next : nullptr)
            items.push_back({pos_entry(rec, i).rect(), pos_code(rec, i), t ? t->key : 0u, true});
        const int p = space_partner(items, c, H, S, rec.pageType, false);
        const int left = std::min(c, p);
        if (p >= 0 && MergeBlock(rec, left, left + 1, 0) >= 0) {
            merged = 1;
            bListNode* keep = GetChildNodeByIndex(tmp, left);
            bListNode* gone = keep ? keep->next : nullptr;
            if (keep && gone) {
                const BlockEntry& e = pos_entry(rec, left);
                keep->candCount = e.candCount;
                for (int k = 0; k < 10; ++k) {
                    keep->candCode[k] = e.candCode[k];
                    keep->candScore[k] = static_cast<int16_t>(e.candScore[k]);
                    keep->candAux[k] = e.candAux[k];
                }
                keep->right = gone->right;
                keep->top = std::max(keep->top, gone->top);
                keep->bottom = std::min(keep->bottom, gone->bottom);
                ReturnCharacter(rec.tree, gone);
            }
            c = left;
            continue;
        }
        ++c;
    }
    ReturnLine(rec.tree, tmp);
    return merged;
}

HWR_NAMESPACE_END
