// The Chinese line recognizer's entry: the segments and their statistics, the lattice, the path search,
// the passes in their fixed order, write-back, the phrase dictionary and spaces.
#include "ocrcjkline/cocr_line.h"

#include <cstdlib>
#include <cstring>

#include "../pass_switch.h"
#include "ocrcharrec/phrase_pass.h"

namespace ocr {

namespace {

constexpr const char* kZhLinePassNames[PASS_COUNT] = {
    "PathResegmentPass",   "BracketPairPass",   "LineStatsPass",       "NarrowPairMergePass",
    "OversizeRereadPass",  "TallStrokeRunPass", "SmallPieceMergePass", "SquareUnionMergePass",
    "PiecePairRulesPass",  "DashRunPass",       "NarrowRunMergePass",  "RuleMergeNarrowPairs",
    "SquareLineMergePass", "WidthRegroupPass",  "SplitHookPass",       "LookalikeRulesPass",
    "PhraseMatchPass",     "WideNodeSplitPass", "Ph30Apply",           "LineInsertSpaces",
};

PassSwitch<CocrPass, PASS_COUNT> gPasses(kZhLinePassNames);

template <typename F>
void ZhLineRunPass(CocrPass pass, F&& f) {
    gPasses.Run(pass, f);
}

}  // namespace

const char* CocrPassName(CocrPass pass) {
    return gPasses.Name(pass);
}

bool CocrSetPassesOff(const std::vector<std::string>& names, std::string* unknown) {
    return gPasses.SetOff(names, unknown);
}

bool CocrPassEnabled(CocrPass pass) {
    return gPasses.Enabled(pass);
}

void SetCocrPassObserver(CocrPassObserver observer) {
    gPasses.SetObserver(observer);
}

void RulePassesRun(CocrLineContext* c) {
    ZhLineRunPass(PASS_BRACKET_PAIR, [&] { BracketPairPass(c); });
    ZhLineRunPass(PASS_LINE_STATS, [&] { LineStatsPass(c); });
    ZhLineRunPass(PASS_NARROW_PAIR_MERGE, [&] { NarrowPairMergePass(c); });
    ZhLineRunPass(PASS_OVERSIZE_REREAD, [&] { OversizeRereadPass(c); });
    ZhLineRunPass(PASS_TALL_STROKE_RUN, [&] { TallStrokeRunPass(c); });
    ZhLineRunPass(PASS_SMALL_PIECE_MERGE, [&] { SmallPieceMergePass(c); });
    ZhLineRunPass(PASS_SQUARE_UNION_MERGE, [&] { SquareUnionMergePass(c); });
    ZhLineRunPass(PASS_PIECE_PAIR_RULES, [&] { PiecePairRulesPass(c); });
    ZhLineRunPass(PASS_DASH_RUN, [&] { DashRunPass(c); });
    ZhLineRunPass(PASS_NARROW_RUN_MERGE, [&] { NarrowRunMergePass(c); });
    ZhLineRunPass(PASS_RULE_MERGE_NARROW_PAIRS, [&] { RuleMergeNarrowPairs(c); });
    ZhLineRunPass(PASS_SQUARE_LINE_MERGE, [&] { SquareLineMergePass(c); });
    ZhLineRunPass(PASS_WIDTH_REGROUP, [&] { WidthRegroupPass(c); });
    ZhLineRunPass(PASS_SPLIT_HOOK, [&] { SplitHookPass(c); });
}

int CocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int variantA, OcrImage page, int variantB, int simplified,
                  int reserved) {
    SegLineArrays arrays;
    CocrLineContext c{};
    if (!SegLineOpen(&c, &arrays, SegCollectPrimitives, &kCocrLatticeBuild, list, line, readingDirection,
                     orientation, charsetFlags, page))
        return 0;
    c.variantB = variantB != 0;
    c.simplified = simplified != 0;
    c.reserved = reserved != 0;
    c.variantA = variantA != 0;

    if (SegBestPath(&c) == 0) return 0;  // the buffers are gone
    SegPathClassify(&c);
    ZhLineRunPass(PASS_PATH_RESEGMENT, [&] { PathResegmentPass(&c); });
    RulePassesRun(&c);
    ZhLineRunPass(PASS_LOOKALIKE_RULES, [&] { LookalikeRulesPass(&c); });
    if (!c.simplified) ZhLineRunPass(PASS_PHRASE_MATCH, [&] { PhraseMatchPass(&c); });
    SegPathToNodes(&c);
    ZhLineRunPass(PASS_WIDE_NODE_SPLIT, [&] { WideNodeSplitPass(&c); });
    ZhLineRunPass(PASS_PH30_APPLY,
                  [&] { Ph30Apply(page, list, line, c.simplified, orientation, readingDirection); });
    ZhLineRunPass(PASS_LINE_INSERT_SPACES, [&] { LineInsertSpaces(&c); });
    SegFreeBuffers(&c);
    return 1;
}

}  // namespace ocr
