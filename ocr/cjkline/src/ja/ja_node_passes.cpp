// Checks on the written nodes of a horizontal Japanese line: the voiced and semi-voiced marks of kana read
// against the small components in their upper-right quarter, and a kana whose neighbours are both of the
// other script; and the spacing classes of the space pass.
#include <algorithm>
#include <iterator>

#include "ocrcharrec/box_components.h"
#include "ocrcharrec/phrase_pass.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

// Index-aligned: the ba, pa and ha forms; the voiced and plain forms; one shape in the two kana scripts.
constexpr std::uint16_t kVoicedB[] = {0x82CE, 0x82D1, 0x82D4, 0x82D7, 0x82DA,
                                      0x836F, 0x8372, 0x8375, 0x8378, 0x837B};
constexpr std::uint16_t kVoicedP[] = {0x82CF, 0x82D2, 0x82D5, 0x82D8, 0x82DB,
                                      0x8370, 0x8373, 0x8376, 0x8379, 0x837C};
constexpr std::uint16_t kPlainH[] = {0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9,
                                     0x836E, 0x8371, 0x8374, 0x8377, 0x837A};
constexpr std::uint16_t kVoicedG[] = {0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2, 0x82B4, 0x82B6, 0x82B8,
                                      0x82BA, 0x82BC, 0x82BE, 0x82C0, 0x82C3, 0x82C5, 0x82C7, 0x834B,
                                      0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B,
                                      0x835D, 0x835F, 0x8361, 0x8364, 0x8366, 0x8368};
constexpr std::uint16_t kPlainK[] = {0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82B3, 0x82B5, 0x82B7,
                                     0x82B9, 0x82BB, 0x82BD, 0x82BF, 0x82C2, 0x82C4, 0x82C6, 0x834A,
                                     0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A,
                                     0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367};
constexpr std::uint16_t kKanaHira[] = {0x82A4, 0x82A9, 0x82AB, 0x82B9, 0x82B1,
                                       0x82C9, 0x82D6, 0x82E0, 0x82E2, 0x82E8};
constexpr std::uint16_t kKanaKata[] = {0x8345, 0x834A, 0x834C, 0x835A, 0x8352,
                                       0x836A, 0x8377, 0x8382, 0x8384, 0x838A};
static_assert(std::size(kVoicedG) == 30 && std::size(kPlainK) == 30);

constexpr int kMaxComponents = 64;
constexpr int kMaxMarks = 32;

std::uint16_t JaNodeSjis(EngineCharCode code) {
    return static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8));
}

template <std::size_t N>
int IndexIn(const std::uint16_t (&table)[N], EngineCharCode code) {
    const std::uint16_t s = JaNodeSjis(code);
    for (std::size_t k = 0; k < N; ++k)
        if (table[k] == s) return static_cast<int>(k);
    return -1;
}

bool DotLike(std::uint16_t code) {
    return code == '\'' || code == ',' || code == '-' || code == '.' || code == '^' || code == '`';
}

int MarkHeight(const VoicedMarkRecord& r) {
    return r.top - r.bottom;
}
int MarkWidth(const VoicedMarkRecord& r) {
    return r.right - r.left;
}

// Whether the larger of two extents is at least three times the smaller (a zero counts as apart).
bool Apart(int a, int b) {
    if (a == 0 || b == 0) return true;
    return static_cast<float>(std::max(a, b)) / static_cast<float>(std::min(a, b)) >= 3.0f;
}

bool OverlapVertically(const VoicedMarkRecord& a, const VoicedMarkRecord& b) {
    const VoicedMarkRecord& higher = a.top >= b.top ? a : b;
    const VoicedMarkRecord& other = &higher == &a ? b : a;
    return higher.bottom <= other.top;
}

// The taller of two marks (the second when both are as tall).
const VoicedMarkRecord& Taller(const VoicedMarkRecord& a, const VoicedMarkRecord& b) {
    return std::abs(a.top - a.bottom) + 1 > std::abs(b.top - b.bottom) + 1 ? a : b;
}

// Puts r first: promoted when it is among candidates 1 .. limit - 1, else written over the first code.
void Replace(OcrNode* node, std::uint16_t sjis, int limit) {
    const EngineCharCode r = Dbcs(sjis);
    const int count = std::min<int>({node->cand.count, kMaxCandidates, limit});
    for (int k = 1; k < count; ++k)
        if (node->cand.codes[k] == r) {
            CandListPromote(node, k);
            return;
        }
    node->cand.codes[0] = r;
    if (node->cand.count == 0) node->cand.count = 1;
}

// Candidate 1 is `sjis` and the first two distances pass `close`.
template <typename Close>
void PromoteSecond(OcrNode* node, std::uint16_t sjis, Close close) {
    if (node->cand.count >= 2 && node->cand.codes[1] == Dbcs(sjis) &&
        close(node->cand.distances[0], node->cand.distances[1]))
        CandListPromote(node, 1);
}

}  // namespace

namespace jocr {

bool IsHiraganaSjis(std::uint16_t sjis) {
    return sjis >= 0x829F && sjis <= 0x82F1;
}
bool IsKatakanaSjis(std::uint16_t sjis) {
    return sjis >= 0x8340 && sjis <= 0x8396;
}

int CharClassOf(EngineCharCode code) {
    if (JaIsKanaKanji(code)) return 0;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return 4;
    if (code >= '0' && code <= '9') return 2;
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
        (code >= 123 && code <= 126))
        return 3;
    return 5;
}

}  // namespace jocr

bool BoxesOverlapVertically(const VoicedMarkRecord& a, const VoicedMarkRecord& b) {
    return OverlapVertically(a, b);
}
bool BoxHeightsApart(const VoicedMarkRecord& a, const VoicedMarkRecord& b) {
    return Apart(MarkHeight(a), MarkHeight(b));
}
bool BoxWidthsApart(const VoicedMarkRecord& a, const VoicedMarkRecord& b) {
    return Apart(MarkWidth(a), MarkWidth(b));
}

int JaVoicedMarkFind(CocrLineContext* c, PackedRect box, VoicedMarkRecord* records) {
    BoxComponentList list{};
    BoxComponentsBuild(c->page, box, &list);
    struct Piece {
        std::int16_t left, top, right, bottom;
        std::uint16_t word;
    } pieces[kMaxComponents];
    int count = 0;
    for (const BoxComponent* p = list.head; p != nullptr; p = p->next) {
        if (count == kMaxComponents) {
            BoxComponentsFree(&list);
            return 0;
        }
        pieces[count++] = {p->left, p->top, p->right, p->bottom, p->unused};
    }
    BoxComponentsFree(&list);
    if (count == 0) return 0;
    const int xc = (box.left + box.right) / 2, yc = (box.top + box.bottom) / 2;
    const int limit = (box.right - box.left) / 5 + 2;
    int marks = 0;
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (p.left < xc || p.bottom < yc || p.right - p.left > limit) continue;
        if (marks == kMaxMarks) return 0;
        if (p.right - p.left < 2 || p.top - p.bottom < 2) continue;
        SegmentCell cell{};
        cell.box = {p.left, p.top, p.right, p.bottom};
        cell.boxExtra = p.word;
        JaClassifyCell(c, &cell, static_cast<int>(c->charSize), 0, 1);
        // A component whose cut failed reads nothing and is left out.
        if (cell.cand.count == 0) continue;
        VoicedMarkRecord& r = records[marks++];
        r = VoicedMarkRecord{};
        for (int j = 0; j < 5 && j < cell.cand.count; ++j)
            r.codes[j] = cell.cand.codes[j];
        r.left = p.left, r.top = p.top, r.right = p.right, r.bottom = p.bottom;
        r.word = p.word;
    }
    return marks;
}

void JaVoicedMarkPass(CocrLineContext* c, std::uint32_t orientation) {
    if (orientation == kOrientQuarter || c->line == nullptr) return;
    VoicedMarkRecord records[kMaxMarks] = {};
    for (OcrNode* node = c->line->firstChild; node != nullptr; node = node->next) {
        if (node->cand.count == 0) continue;
        const EngineCharCode code = node->cand.codes[0];
        const int b = IndexIn(kVoicedB, code), p = IndexIn(kVoicedP, code);
        const int g = IndexIn(kVoicedG, code), k = IndexIn(kPlainK, code);
        if (b < 0 && p < 0 && g < 0 && k < 0) continue;
        const int m = JaVoicedMarkFind(c, node->box, records);
        const auto equal = [](int d0, int d1) { return d0 == d1; };
        if (b >= 0) {
            if (m == 0) {
                PromoteSecond(node, kPlainH[b], equal);
            } else if (m == 1) {
                if (!DotLike(records[0].codes[0])) Replace(node, kVoicedP[b], 5);
            } else if (m == 2) {
                const VoicedMarkRecord &r0 = records[0], &r1 = records[1];
                const bool apart =
                    Apart(MarkHeight(r0), MarkHeight(r1)) && Apart(MarkWidth(r0), MarkWidth(r1));
                // Apart in both extents, or side by side without overlapping: the taller mark decides.
                if (apart || !BoxesOverlapVertically(r0, r1)) {
                    if (!DotLike(Taller(r0, r1).codes[0])) Replace(node, kVoicedP[b], 5);
                }
            }
        } else if (p >= 0) {
            if (m == 0) {
                PromoteSecond(node, kPlainH[p], equal);
            } else if (m == 2) {
                const VoicedMarkRecord &r0 = records[0], &r1 = records[1];
                if (DotLike(r0.codes[0]) && DotLike(r1.codes[0]) && BoxesOverlapVertically(r0, r1) &&
                    !BoxHeightsApart(r0, r1))
                    Replace(node, kVoicedB[p], 5);
            }
        }
        if (g >= 0 && m == 0) PromoteSecond(node, kPlainK[g], equal);
        if (k >= 0 && (m == 1 || m == 2))
            PromoteSecond(node, kVoicedG[k], [](int d0, int d1) { return std::abs(d1 - d0) <= 200; });
    }
}

void JaKanaScriptPass(CocrLineContext* c, std::uint32_t orientation) {
    if (orientation == kOrientQuarter || c->line == nullptr || c->line->firstChild == nullptr) return;
    for (OcrNode* node = c->line->firstChild->next; node != nullptr && node->next != nullptr;
         node = node->next) {
        const OcrNode* P = node->prev;
        const OcrNode* N = node->next;
        if (P == nullptr || P->cand.count == 0 || node->cand.count == 0 || N->cand.count == 0) continue;
        const std::uint16_t sp = JaNodeSjis(P->cand.codes[0]), s = JaNodeSjis(node->cand.codes[0]),
                            sn = JaNodeSjis(N->cand.codes[0]);
        if (sp == 0 || s == 0 || sn == 0) continue;
        std::uint16_t replacement = 0;
        if (jocr::IsHiraganaSjis(sp) && jocr::IsHiraganaSjis(sn) && jocr::IsKatakanaSjis(s)) {
            const int k = IndexIn(kKanaKata, node->cand.codes[0]);
            if (k >= 0 && k != 5) replacement = k == 1 ? 0x97CD : kKanaHira[k];
        } else if (jocr::IsKatakanaSjis(sp) && jocr::IsKatakanaSjis(sn) && jocr::IsHiraganaSjis(s)) {
            const int k = IndexIn(kKanaHira, node->cand.codes[0]);
            if (k >= 0 && k != 5 && k != 7 && k != 8) replacement = kKanaKata[k];
        }
        if (replacement != 0) Replace(node, replacement, kMaxCandidates);
    }
}

}  // namespace ocr
