// The Korean line recognizer's entry: the segments and their statistics, the lattice, the path search
// and refinement, the rule passes, write-back, punctuation fixes, spaces, the Hangul verifier and the
// phrase dictionary, in that order.
#include <cstdlib>
#include <cstring>

#include "../pass_switch.h"
#include "ocrcharrec/phrase_pass.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ko_line.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr {

namespace {

constexpr const char* kKoLinePassNames[KPASS_COUNT] = {
    "KocrLinePreClean",     "SegPathRefine",     "RuleParenPairs",       "RuleClassSizes",
    "RuleNarrowJoinSquare", "RuleResegmentWide", "RuleMergeToSquare",    "RuleHangulBarJoin",
    "RulePairFixes",        "RuleDashRuns",      "RuleMergeNarrowPairs", "KocrNodeRepair",
    "NodePunctFix",         "LineSpaceInsert",   "KocrVerifyHangul",     "Ph30Apply",
};

PassSwitch<KocrPass, KPASS_COUNT> gPasses(kKoLinePassNames);

template <typename F>
void KoLineRunPass(KocrPass pass, F&& f) {
    gPasses.Run(pass, f);
}

bool IsChinesePassName(const std::string& name) {
    for (int k = 0; k < PASS_COUNT; ++k)
        if (name == CocrPassName(static_cast<CocrPass>(k))) return true;
    return false;
}

}  // namespace

const char* KocrPassName(KocrPass pass) {
    return gPasses.Name(pass);
}

bool KocrIsPassName(const std::string& name) {
    return gPasses.Index(name) >= 0;
}

bool KocrSetPassesOff(const std::vector<std::string>& names, std::string* unknown) {
    return gPasses.SetOff(names, unknown, IsChinesePassName);
}

bool KocrPassEnabled(KocrPass pass) {
    return gPasses.Enabled(pass);
}

void SetKocrPassObserver(KocrPassObserver observer) {
    gPasses.SetObserver(observer);
}

void kocr::RulePassesRun(KocrLineState* c) {
    KoLineRunPass(KPASS_RULE_PAREN_PAIRS, [&] { RuleParenPairs(c); });
    KoLineRunPass(KPASS_RULE_CLASS_SIZES, [&] { RuleClassSizes(c); });
    KoLineRunPass(KPASS_RULE_NARROW_JOIN_SQUARE, [&] { RuleNarrowJoinSquare(c); });
    KoLineRunPass(KPASS_RULE_RESEGMENT_WIDE, [&] { RuleResegmentWide(c); });
    KoLineRunPass(KPASS_RULE_MERGE_TO_SQUARE, [&] { RuleMergeToSquare(c); });
    KoLineRunPass(KPASS_RULE_HANGUL_BAR_JOIN, [&] { RuleHangulBarJoin(c); });
    KoLineRunPass(KPASS_RULE_PAIR_FIXES, [&] { RulePairFixes(c); });
    KoLineRunPass(KPASS_RULE_DASH_RUNS, [&] { RuleDashRuns(c); });
    KoLineRunPass(KPASS_RULE_MERGE_NARROW_PAIRS, [&] { ocr::RuleMergeNarrowPairs(c); });
}

int KocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int modeBit17, OcrImage page) {
    if (line == nullptr) return 0;
    KoLineRunPass(KPASS_LINE_PRE_CLEAN, [&] { kocr::KocrLinePreClean(page, list, line); });
    SegSize sizes[kSegMaxSegments];
    std::int16_t gaps[kSegMaxSegments] = {};
    std::uint16_t classes[kSegMaxSegments] = {};
    KocrLineState c{};
    const std::int16_t n = kocr::SegCollectPrimitives(line, static_cast<std::uint32_t>(orientation), sizes,
                                                      gaps, classes, &c.widthStat, &c.heightStat, &c.gapStat);
    if (n < 1 || n > kSegMaxSegments - 1) return 0;
    const std::size_t cellCount = static_cast<std::size_t>(kSegMaxSpan) * n;
    c.cells = static_cast<SegmentCell*>(std::calloc(cellCount, sizeof(SegmentCell)));
    c.marks = static_cast<std::uint16_t*>(std::calloc(cellCount, sizeof(std::uint16_t)));
    c.bestPath = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int16_t)));
    c.path = static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int16_t)));
    if (c.cells == nullptr || c.marks == nullptr || c.bestPath == nullptr || c.path == nullptr) {
        SegFreeBuffers(&c);
        return 0;
    }
    c.sizes = sizes;
    c.gaps = gaps;
    c.shapes = classes;
    c.segCount = n;
    c.colonSegment = -1;
    c.page = page;
    c.list = list;
    c.line = line;
    c.readingDirection = static_cast<std::uint32_t>(readingDirection);
    c.orientation = static_cast<std::uint32_t>(orientation);
    c.charsetFlags = charsetFlags;
    c.variantB = static_cast<std::uint8_t>(modeBit17 & 0xFF);
    c.build = &kocr::kKocrLatticeBuild;
    int i = 0;
    for (const OcrNode* node = line->firstChild; node != nullptr && i < n; node = node->next, ++i) {
        c.cells[i].box = node->box;
        c.cells[i].boxExtra = node->tag;
    }

    // Without memory for the second grouping the lattice is gone: the line keeps the layout's nodes.
    if (SegBestPath(&c) == 0) return 1;
    SegPathClassify(&c);
    KoLineRunPass(KPASS_SEG_PATH_REFINE, [&] { kocr::SegPathRefine(&c); });
    kocr::RulePassesRun(&c);
    kocr::SegPathWriteBack(&c);
    KoLineRunPass(KPASS_NODE_REPAIR, [&] { kocr::KocrNodeRepair(&c); });
    KoLineRunPass(KPASS_NODE_PUNCT_FIX, [&] { kocr::NodePunctFix(&c); });
    KoLineRunPass(KPASS_LINE_SPACE_INSERT, [&] { kocr::LineSpaceInsert(&c); });
    KoLineRunPass(KPASS_VERIFY_HANGUL, [&] { KocrVerifyHangul(&c); });
    KoLineRunPass(KPASS_PH30_APPLY,
                  [&] { Ph30ApplyKorean(page, list, line, orientation, readingDirection); });
    SegFreeBuffers(&c);
    return 1;
}

}  // namespace ocr
