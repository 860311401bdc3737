// The neighbour-list pass: a character whose pairing with its neighbours is not attested gives way to a
// close runner-up that the next character's forward list names.
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {

constexpr int kForwardCodes = 36;
// The last index of the neighbour lists' records in each code page.
constexpr int kLastBig5Index = 5400, kLastGbIndex = 6767;
constexpr std::uint32_t kMinRecordBytes = 2;  // a record shorter than one code pair names nothing
// Runners-up whose distance times 9/10 is at most the best one's are close enough to take over.
constexpr int kCloseNumerator = 9, kCloseDenominator = 10;

struct Record {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
};

bool RecordOf(const NeighbourList* list, EngineCharCode code, int codePage, Record* out) {
    if (list == nullptr || !IsDoubleByte(code)) return false;
    const int index = PhraseCodeToIndex(code, codePage);
    if (index < 0 || index > (codePage == NEIGHBOUR_BIG5 ? kLastBig5Index : kLastGbIndex)) return false;
    return NeighbourRecord(*list, index, &out->bytes, &out->length) && out->length >= kMinRecordBytes;
}

// Whether code is among the record's first `limit` codes (a pair whose first byte is 0 ends it).
bool Contains(const Record& r, EngineCharCode code, int limit) {
    for (std::uint32_t k = 0; k + 1 < r.length && static_cast<int>(k / 2) < limit; k += 2) {
        if (r.bytes[k] == 0) break;
        if ((r.bytes[k] | (r.bytes[k + 1] << 8)) == code) return true;
    }
    return false;
}

}  // namespace

void PhraseMatchPass(CocrLineContext* c) {
    const int codePage = c->simplified ? NEIGHBOUR_GB : NEIGHBOUR_BIG5;
    const NeighbourList* backward = PhraseFileLoad(0, codePage);
    const NeighbourList* forward = PhraseFileLoad(1, codePage);
    const bool turned = c->orientation == kOrientPage &&
                        (c->readingDirection == kReadDown || c->readingDirection == kReadDownOther);
    const EngineCharCode one = ByScript(c, 0xA440, 0xD2BB);
    EngineCharCode P = 0, P2 = 0;
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        SegmentCell& cell = PathCell(c, i);
        const EngineCharCode C = PathCode(c, i), N = PathCode(c, i + 1);
        [&] {
            Record bp, bp2, fn;
            if (RecordOf(backward, P, codePage, &bp) && Contains(bp, C, 1 << 20)) {
                if (!RecordOf(backward, P2, codePage, &bp2) || !Contains(bp2, P, 1 << 20)) return;
            }
            if (!RecordOf(forward, N, codePage, &fn) || Contains(fn, C, kForwardCodes)) return;
            if (cell.cand.count < 2) return;
            const int best = cell.cand.distances[0];
            for (int k = 1;
                 k < cell.cand.count && kCloseNumerator * cell.cand.distances[k] / kCloseDenominator <= best;
                 ++k) {
                const EngineCharCode code = cell.cand.codes[k];
                if (code == one) {
                    const int w = BoxWidth(cell.box), h = BoxHeight(cell.box);
                    const bool longCell = turned ? 10 * h >= 15 * w : 10 * w >= 15 * h;
                    if (!longCell) continue;
                }
                if (Contains(fn, code, kForwardCodes)) {
                    c->build->candListInsert(&cell.cand, code, 0);
                    return;
                }
            }
        }();
        P2 = P;
        P = PathCode(c, i);
    }
}

}  // namespace ocr
