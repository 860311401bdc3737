// Two sara e read side by side become the sara ae they are halves of.
#include "alphaline_thai/thai_sara_e_pairs.h"

#include <algorithm>

#include "alphaline/glyph_grouping.h"
#include "alphaline_thai/thai_classes.h"
#include "thai_rule_sets.h"

namespace alphaline::thai {

namespace {

// The paper between the two strokes of one sara ae is at most this share of the line's character height
// (percent); Sawasdee's two plain strokes stand 12-13 % apart at 10 and 12 pt, 300 and 150 dpi.
constexpr int kSaraEPairGapPercent = 50;
// The two strokes share at least this share of the shorter one's height (percent): one row, not a mark.
constexpr int kSaraEPairOverlapPercent = 50;

bool sideBySide(const ComponentRecord* A, const ComponentRecord* B, int H) {
    const int gap = B->xMin - A->xMax - 1;
    const int overlap = std::min(A->yMax, B->yMax) - std::max(A->yMin, B->yMin) + 1;
    const int shorter = std::min(A->height(), B->height());
    return gap <= kSaraEPairGapPercent * H / 100 && B->xMax > A->xMax &&
           100 * overlap >= kSaraEPairOverlapPercent * shorter;
}

}  // namespace

int JoinSaraEPairs(ComponentRecord* group, ComponentPool* pool, int H) {
    const std::uint16_t ae = ThaiCodeToClass(0x0E41);
    int joined = 0;
    for (ComponentRecord* A = group->firstChild; A; A = A->next) {
        ComponentRecord* B = A->next;
        if (!ReadsCode(A, 0x0E40) || !ReadsCode(B, 0x0E40) || !A->bitmap || !B->bitmap ||
            !sideBySide(A, B, H))
            continue;
        const std::int16_t boxA[4] = {A->xMin, A->yMax, A->xMax, A->yMin};
        const std::int16_t boxB[4] = {B->xMin, B->yMax, B->xMax, B->yMin};
        std::int16_t box[4];
        std::uint8_t* bitmap = UnionGlyphBitmap(box, boxA, A->bitmap, boxB, B->bitmap);
        if (!bitmap) continue;
        CandidateBlock block;
        block.classes[0] = ae;
        block.distances[0] = std::max(A->distances[0], B->distances[0]);
        block.count = 1;
        for (int i = 1; i < A->candidateCount && block.count < kCandidateLimit; ++i)
            if (A->candidates[i] != ae) {
                block.classes[block.count] = A->candidates[i];
                block.distances[block.count++] = A->distances[i];
            }
        block.resultFlags = A->resultFlags;
        CommitGlyphJoin(pool, A, B, nullptr, box, bitmap, block, A->zoneFlags);
        ++joined;
    }
    return joined;
}

}  // namespace alphaline::thai
