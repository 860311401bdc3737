// The Vietnamese build's tables and rules in the engine's grouping passes, and the join of a mark cut off
// a circumflex vowel.
#include "alphaline_vietnamese/viet_grouping.h"

#include <cstdlib>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

namespace {

struct ClassBytes {
    std::uint8_t member[kMaxClasses] = {};
    explicit ClassBytes(const char16_t* codes) { MarkClassSet(member, codes); }
};

int readingCodes(std::uint16_t k, std::uint16_t* out) {
    if (k >= kClassCount) return 0;
    out[0] = VietToLower(kClassToCode[k]);
    return 1;
}

bool isListedWide(const LineRecognitionContext*, const std::uint16_t* text) {
    return LookupLexiconWordWide(text) == 0;
}

int admit(const GroupPair& q, bool geometry, bool reading) {
    if (const int forced = ForcedSharedPair(q)) return forced;
    return AdmitPairByLayout(q, geometry, reading);
}

struct Tables {
    // Pieces that a doubtful left (right) part of a broken glyph reads as.
    ClassBytes leftPart{u"clrvILV1`^([]'.|"};
    ClassBytes rightPart{u"lnvIV1`^)[]'<|"};
    ClassBytes wordBreak{u"!@#$%&*=+;\"?"};
    ClassBytes lookAlike{u"cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|"};
    ClassBytes smallMark{u"'.`,I"};
};

// The shared rescues in the order tried; the m of n and 7 after the L of a stroke and a dash.
constexpr std::uint8_t kRescueOrder[] = {1, 100, 101, 2, 3, 4, 102, 5, 6, 0};

bool readsAnyOf(const ComponentRecord* r, const char16_t* codes) {
    if (!r || r->space || r->candidateCount == 0) return false;
    for (const char16_t* c = codes; *c; ++c)
        if (r->candidates[0] == VietCodeToClass(*c)) return true;
    return false;
}

}  // namespace

const GroupRules& VietGroupRules() {
    static const Tables t;
    static const GroupRules rules = [] {
        GroupRules g = WideBuildGroupRules();
        g.leftPart = t.leftPart.member;
        g.rightPart = t.rightPart.member;
        g.wordBreak = t.wordBreak.member;
        g.lookAlike = t.lookAlike.member;
        g.smallMark = t.smallMark.member;
        g.textLimit = 21;
        g.longestWord = kLongestWord;
        g.rescueOrder = kRescueOrder;
        g.admit = &admit;
        g.readingCodes = &readingCodes;
        g.isListedWide = &isListedWide;
        return g;
    }();
    return rules;
}

int MergeMarkWithCircumflexVowel(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                                 int W, int H, int, const ocr::OcrImage*, const std::uint16_t* classMaskTable,
                                 std::uint16_t mask) {
    constexpr char16_t kCircumflexVowels[] = u"\u00E2\u00EA\u00F4";
    const Profile& p = *context->profile;
    const std::uint16_t* savedMasks = context->classMask;
    if (classMaskTable) context->classMask = classMaskTable;
    int result = 1;
    for (ComponentRecord* R = group->firstChild; R; R = R->next) {
        if (!readsAnyOf(R, u"',")) continue;
        ComponentRecord *first = nullptr, *second = nullptr;
        if (readsAnyOf(R->previous, kCircumflexVowels)) {
            first = R->previous;
            second = R;
        } else if (readsAnyOf(R->next, kCircumflexVowels)) {
            first = R;
            second = R->next;
        } else {
            continue;
        }
        if (!first->bitmap || !second->bitmap) continue;
        const std::int16_t boxA[4] = {first->xMin, first->yMax, first->xMax, first->yMin};
        const std::int16_t boxB[4] = {second->xMin, second->yMax, second->xMax, second->yMin};
        std::int16_t box[4];
        std::uint8_t* joint = UnionGlyphBitmap(box, boxA, first->bitmap, boxB, second->bitmap);
        CandidateBlock block;
        if (!joint ||
            !ClassifyGlyphImage(context, joint, box, &block, W, H, static_cast<std::uint8_t>(mask))) {
            std::free(joint);
            result = 0;
            break;
        }
        const std::uint16_t zone =
            ZoneFlagsOfBox(p, Box{box[0], box[1], box[2], box[3]}, first->previous, second->next,
                           context->lines, context->characterWidth, context->characterHeight, 0);
        CommitGlyphJoin(pool, first, second, nullptr, box, joint, block, zone);
        R = first;
    }
    context->classMask = savedMasks;
    return result;
}

}  // namespace alphaline::vietnamese
