// The Japanese line recognizer's entry: the segments and their statistics, the lattice, the path search,
// re-segmentation and the rule passes in their fixed order, the look-alike pass, write-back, the checks on
// the written nodes, the phrase dictionary and spaces.
#include <cstdlib>
#include <cstring>

#include "../pass_switch.h"
#include "ocrcharrec/phrase_pass.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

constexpr const char* kJaLinePassNames[JPASS_COUNT] = {
    "PathResegmentPass",
    "JaRuleAddressDigits",
    "JaRuleBrackets",
    "LineStatsPass",
    "JaRuleWideMergedCells",
    "JaRuleSplitDoubleWidth",
    "JaRuleMergeStrokes",
    "JaRuleMergeParts",
    "JaRuleMergeSmallCells",
    "JaRuleMergeTallCells",
    "JaRuleSplitWideNumerals",
    "JaRuleShiftBoundary",
    "JaRulePostalCode",
    "JaRuleJoinLastPair",
    "JaRuleNumberField",
    "JaRuleVerticalStrokes",
    "JaRuleDashRuns",
    "JaRuleKanjiWidthJoin",
    "JaRuleNarrowPieces",
    "JaRuleVoicedMarkJoin",
    "JaRuleRegroupByKanjiWidth",
    "JaRuleSymbolRuns",
    "JaLookalikePass",
    "JaVoicedMarkPass",
    "JaKanaScriptPass",
    "Ph30Apply",
    "LineInsertSpaces",
};

PassSwitch<JocrPass, JPASS_COUNT> gPasses(kJaLinePassNames);

template <typename F>
void JaLineRunPass(JocrPass pass, F&& f) {
    gPasses.Run(pass, f);
}

}  // namespace

const char* JocrPassName(JocrPass pass) {
    return gPasses.Name(pass);
}

bool JocrPassKnown(const std::string& name) {
    return gPasses.Index(name) >= 0;
}

bool JocrSetPassesOff(const std::vector<std::string>& names, std::string* unknown) {
    return gPasses.SetOff(names, unknown);
}

void SetJocrPassObserver(JocrPassObserver observer) {
    gPasses.SetObserver(observer);
}

void JaRulePassesRun(CocrLineContext* c) {
    JaLineRunPass(JPASS_ADDRESS_DIGITS, [&] { JaRuleAddressDigits(c); });
    JaLineRunPass(JPASS_BRACKETS, [&] { JaRuleBrackets(c); });
    JaLineRunPass(JPASS_LINE_STATS, [&] { JaLineStatsPass(c); });
    JaLineRunPass(JPASS_WIDE_MERGED_CELLS, [&] { JaRuleWideMergedCells(c); });
    JaLineRunPass(JPASS_SPLIT_DOUBLE_WIDTH, [&] { JaRuleSplitDoubleWidth(c); });
    JaLineRunPass(JPASS_MERGE_STROKES, [&] { JaRuleMergeStrokes(c); });
    JaLineRunPass(JPASS_MERGE_PARTS, [&] { JaRuleMergeParts(c); });
    JaLineRunPass(JPASS_MERGE_SMALL_CELLS, [&] { JaRuleMergeSmallCells(c); });
    JaLineRunPass(JPASS_MERGE_TALL_CELLS, [&] { JaRuleMergeTallCells(c); });
    JaLineRunPass(JPASS_SPLIT_WIDE_NUMERALS, [&] { JaRuleSplitWideNumerals(c); });
    JaLineRunPass(JPASS_SHIFT_BOUNDARY, [&] { JaRuleShiftBoundary(c); });
    JaLineRunPass(JPASS_POSTAL_CODE, [&] { JaRulePostalCode(c); });
    JaLineRunPass(JPASS_JOIN_LAST_PAIR, [&] { JaRuleJoinLastPair(c); });
    JaLineRunPass(JPASS_NUMBER_FIELD, [&] { JaRuleNumberField(c); });
    JaLineRunPass(JPASS_VERTICAL_STROKES, [&] { JaRuleVerticalStrokes(c); });
    JaLineRunPass(JPASS_DASH_RUNS, [&] { JaRuleDashRuns(c); });
    JaLineRunPass(JPASS_KANJI_WIDTH_JOIN, [&] { JaRuleKanjiWidthJoin(c); });
    JaLineRunPass(JPASS_NARROW_PIECES, [&] { JaRuleNarrowPieces(c); });
    JaLineRunPass(JPASS_VOICED_MARK_JOIN, [&] { JaRuleVoicedMarkJoin(c); });
    JaLineRunPass(JPASS_REGROUP_BY_KANJI_WIDTH, [&] { JaRuleRegroupByKanjiWidth(c); });
    JaLineRunPass(JPASS_SYMBOL_RUNS, [&] { JaRuleSymbolRuns(c); });
}

int JocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int bit16Flag, OcrImage page) {
    SegLineArrays arrays;
    JocrLineContext c{};
    if (!SegLineOpen(&c, &arrays, JaSegCollectPrimitives, &kJocrLatticeBuild, list, line, readingDirection,
                     orientation, charsetFlags, page))
        return 0;
    c.variantA = bit16Flag != 0;
    c.verticalReading =
        (readingDirection == kReadDown || readingDirection == kReadDownOther) && orientation == kOrientPage;

    SegBestPath(&c);  // without memory for the second grouping the first one stands
    SegPathClassify(&c);
    JaPathNumeralCheck(&c);
    JaLineRunPass(JPASS_PATH_RESEGMENT, [&] { JaPathResegmentPass(&c); });
    JaRulePassesRun(&c);
    JaLineRunPass(JPASS_LOOKALIKE, [&] { JaLookalikePass(&c); });
    SegPathToNodes(&c);
    JaLineRunPass(JPASS_VOICED_MARK, [&] { JaVoicedMarkPass(&c, c.orientation); });
    JaLineRunPass(JPASS_KANA_SCRIPT, [&] { JaKanaScriptPass(&c, c.orientation); });
    JaLineRunPass(JPASS_PH30_APPLY,
                  [&] { Ph30ApplyJapanese(page, list, line, orientation, readingDirection); });
    JaLineRunPass(JPASS_LINE_INSERT_SPACES, [&] { LineInsertSpaces(&c); });
    SegFreeBuffers(&c);
    return 1;
}

}  // namespace ocr
