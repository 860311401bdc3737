// The Japanese line recognizer's entry: the segments and their statistics, the lattice, the path search,
// re-segmentation and the rule passes in their fixed order, the look-alike pass, write-back, the checks on
// the written nodes, the phrase dictionary and spaces.
#include <cstdlib>
#include <cstring>

#include "../pass_switch.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcharrec/phrase_pass.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

constexpr const char* kPassNames[JPASS_COUNT] = {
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

PassSwitch<JocrPass, JPASS_COUNT> gPasses(kPassNames);

template <typename F>
void RunPass(JocrPass pass, F&& f) {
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
    RunPass(JPASS_ADDRESS_DIGITS, [&] { JaRuleAddressDigits(c); });
    RunPass(JPASS_BRACKETS, [&] { JaRuleBrackets(c); });
    RunPass(JPASS_LINE_STATS, [&] { JaLineStatsPass(c); });
    RunPass(JPASS_WIDE_MERGED_CELLS, [&] { JaRuleWideMergedCells(c); });
    RunPass(JPASS_SPLIT_DOUBLE_WIDTH, [&] { JaRuleSplitDoubleWidth(c); });
    RunPass(JPASS_MERGE_STROKES, [&] { JaRuleMergeStrokes(c); });
    RunPass(JPASS_MERGE_PARTS, [&] { JaRuleMergeParts(c); });
    RunPass(JPASS_MERGE_SMALL_CELLS, [&] { JaRuleMergeSmallCells(c); });
    RunPass(JPASS_MERGE_TALL_CELLS, [&] { JaRuleMergeTallCells(c); });
    RunPass(JPASS_SPLIT_WIDE_NUMERALS, [&] { JaRuleSplitWideNumerals(c); });
    RunPass(JPASS_SHIFT_BOUNDARY, [&] { JaRuleShiftBoundary(c); });
    RunPass(JPASS_POSTAL_CODE, [&] { JaRulePostalCode(c); });
    RunPass(JPASS_JOIN_LAST_PAIR, [&] { JaRuleJoinLastPair(c); });
    RunPass(JPASS_NUMBER_FIELD, [&] { JaRuleNumberField(c); });
    RunPass(JPASS_VERTICAL_STROKES, [&] { JaRuleVerticalStrokes(c); });
    RunPass(JPASS_DASH_RUNS, [&] { JaRuleDashRuns(c); });
    RunPass(JPASS_KANJI_WIDTH_JOIN, [&] { JaRuleKanjiWidthJoin(c); });
    RunPass(JPASS_NARROW_PIECES, [&] { JaRuleNarrowPieces(c); });
    RunPass(JPASS_VOICED_MARK_JOIN, [&] { JaRuleVoicedMarkJoin(c); });
    RunPass(JPASS_REGROUP_BY_KANJI_WIDTH, [&] { JaRuleRegroupByKanjiWidth(c); });
    RunPass(JPASS_SYMBOL_RUNS, [&] { JaRuleSymbolRuns(c); });
}

int JocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int bit16Flag, OcrImage page) {
    SegLineArrays arrays;
    JocrLineContext c{};
    if (!SegLineOpen(&c, &arrays, JaSegCollectPrimitives, &kJocrLatticeBuild, list, line, readingDirection,
                     orientation, charsetFlags, page))
        return 0;
    c.variantA = bit16Flag != 0;
    c.verticalReading = (readingDirection == 1 || readingDirection == 3) && orientation == 0;

    SegBestPath(&c);  // without memory for the second grouping the first one stands
    SegPathClassify(&c);
    JaPathNumeralCheck(&c);
    RunPass(JPASS_PATH_RESEGMENT, [&] { JaPathResegmentPass(&c); });
    JaRulePassesRun(&c);
    RunPass(JPASS_LOOKALIKE, [&] { JaLookalikePass(&c); });
    SegPathToNodes(&c);
    RunPass(JPASS_VOICED_MARK, [&] { JaVoicedMarkPass(&c, c.orientation); });
    RunPass(JPASS_KANA_SCRIPT, [&] { JaKanaScriptPass(&c, c.orientation); });
    RunPass(JPASS_PH30_APPLY, [&] { Ph30ApplyJapanese(page, list, line, orientation, readingDirection); });
    RunPass(JPASS_LINE_INSERT_SPACES, [&] { LineInsertSpaces(&c); });
    SegFreeBuffers(&c);
    return 1;
}

void InstallJapaneseLineRecognizer() {
    CharrecNeighbourTable().JocrRecogLine = JocrRecogLine;
}

}  // namespace ocr
