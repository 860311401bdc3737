// The line pipeline of the second-generation builds: the order of its steps with the conditions between
// them, and its own small steps (slant from the classified glyphs, pruning spaces, the code mapping).
// Steps whose members differ by build follow the build's step list.
#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline/post_correction.h"
#include "alphaline/second_generation.h"
#include "alphaline/second_words.h"
#include "alphaline/word_passes.h"
#include "alphaline/word_suggestions.h"
#include "ocrcore/stage_times.h"

namespace alphaline {

namespace {

void raiseWidth(std::uint16_t* W, std::uint16_t H) {
    if (*W < 2 * H / 3) *W = static_cast<std::uint16_t>(2 * H / 3);
}

bool isClass(const Profile& p, const ComponentRecord* c, char code) {
    return c && !c->space && c->candidateCount > 0 &&
           c->candidates[0] == p.codeToClass[static_cast<std::uint8_t>(code)];
}

// A space beside a dash is a word space, not a gap in a hyphenated word, when it is at least this many
// quarters of the mean width of the line's spaces beside no dash and before no full stop or comma; a space
// before a full stop or a comma that a glyph follows (a file name, .link), when it is at least this many
// quarters.
constexpr int kWordWideSpaceQuarters = 3;
constexpr int kWordWideStopSpaceQuarters = 4;

bool beforeAStop(const Profile& p, const ComponentRecord* S) {
    return isClass(p, S->next, '.') || isClass(p, S->next, ',');
}

// A stop that a glyph follows, not a space or the line's end: no sentence's stop.
bool stopStartsAWord(const ComponentRecord* S) {
    return S->next && S->next->next && !S->next->next->space;
}

bool besideADash(const Profile& p, const ComponentRecord* S) {
    return isClass(p, S->previous, '-') || isClass(p, S->next, '-');
}

// Whether space S is at least `quarters` quarters of the mean width of the line's spaces beside no dash and
// before no full stop or comma (false on a line without such a space).
bool wordWide(const Profile& p, const ComponentRecord* group, const ComponentRecord* S, int quarters) {
    int count = 0, sum = 0;
    for (const ComponentRecord* o = group->firstChild; o; o = o->next)
        if (o->space && o != S && !besideADash(p, o) && !beforeAStop(p, o)) {
            ++count;
            sum += o->width();
        }
    return count > 0 && 4 * count * S->width() >= quarters * sum;
}

}  // namespace

int IsItalicByGlyphs(const SecondBuildTables& tables, ComponentRecord* group) {
    return IsItalicByGlyphs(tables.slantTest, tables.profile.classCount, group);
}

int IsItalicByGlyphs(const std::uint8_t* slantTest, int n, ComponentRecord* group) {
    SlantCount qualified;
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount == 0) continue;
        if (c->candidates[0] >= n) c->candidates[0] = static_cast<std::uint16_t>(n - 1);
        if (!slantTest[c->candidates[0]] || c->distances[0] > 1799) continue;
        CountBoundarySlant(c, &qualified);
    }
    if (qualified.boundary > 0) {
        const std::int64_t r = (qualified.up - qualified.down) * 1000 / qualified.boundary;
        return r > 70 || (qualified.up >= 101 && r > 50) ? 1 : 0;
    }
    SlantCount all;
    for (ComponentRecord* c = group->firstChild; c; c = c->next)
        if (!c->space) CountBoundarySlant(c, &all);
    if (all.boundary == 0) return 0;
    return (all.up - all.down) * 1000 / all.boundary > 100 ? 1 : 0;
}

void DropSpuriousSpaces(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                        int W, int H) {
    (void)W;
    const Profile& p = *context->profile;
    // The Western European word spaces keep a word-wide space beside a dash (a word space before an option).
    const bool wordWideStay =
        p.secondTables && p.secondTables->spec && p.secondTables->spec->steps.westernWordSpaces;
    const std::uint8_t* types = context->state ? context->state->classType : nullptr;
    auto typeOf = [&](const ComponentRecord* c) -> int {
        if (!types || c->space || c->candidateCount == 0 || c->candidates[0] >= p.classCount) return 0;
        return types[c->candidates[0]];
    };
    for (ComponentRecord* S = group->firstChild; S;) {
        ComponentRecord* next = S->next;
        ComponentRecord* P = S->previous;
        ComponentRecord* N = S->next;
        if (!S->space || !P || !N) {
            S = next;
            continue;
        }
        const bool narrow = 2 * S->width() < H;
        bool drop = false;
        bool lastRule = P->space || N->space;
        if (!lastRule) {
            if (typeOf(P) == 8 && typeOf(N) == 8) {
                drop = (isClass(p, P, '1') || isClass(p, N, '1')) && narrow;
            } else if (typeOf(P) == 16 && isClass(p, N, '(')) {
                if (isClass(p, P, ')')) {
                    lastRule = true;
                } else if (isClass(p, P, '.') || isClass(p, P, ',')) {
                    drop = !(10 * N->height() > 23 * P->height()) && narrow;
                } else {
                    drop = narrow;
                }
            } else {
                lastRule = true;
            }
        }
        if (lastRule)
            drop = (beforeAStop(p, S) && !(wordWideStay && stopStartsAWord(S) &&
                                           wordWide(p, group, S, kWordWideStopSpaceQuarters))) ||
                   (besideADash(p, S) && !(wordWideStay && wordWide(p, group, S, kWordWideSpaceQuarters)));
        if (drop) DeleteComponent(pool, S);
        S = next;
    }
}

void MapSecondClassesToCodes(const Profile& profile, ComponentPool* pool) {
    ComponentRecord* root = FirstLineRecord(pool);
    for (ComponentRecord* g = root ? root->firstChild : nullptr; g; g = g->next)
        for (ComponentRecord* c = g->firstChild; c;) {
            ComponentRecord* next = c->next;
            if (!c->space) {
                if (c->candidateCount == 0) {
                    DeleteComponent(pool, c);
                } else {
                    for (int i = 0; i < c->candidateCount && i < kCandidateLimit; ++i)
                        if (c->candidates[i] < profile.classCount)
                            c->candidates[i] = profile.classToCode[c->candidates[i]];
                }
            }
            c = next;
        }
}

bool RecognizeSecondLinePipeline(LineRecognitionContext* context, ocr::OcrImage image, ComponentPool* pool,
                                 std::int16_t charset, std::int16_t subLanguage) {
    const Profile& profile = *context->profile;
    const SecondBuildTables& tables = *profile.secondTables;
    const SecondSteps& steps = tables.spec->steps;
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    const std::uint16_t sub = static_cast<std::uint16_t>(subLanguage);
    const std::uint8_t skipped = context->state ? context->state->skippedPasses : 0;
    auto runs = [skipped](PassGroup group) { return (skipped & group) == 0; };
    // Step 1: the caller mask and the class mask table; the passes that take the 8-bit charset word get its
    // low byte, the classifier reads both from the context.
    std::uint16_t masks[kMaxClasses];
    BuildClassMaskTable(tables, masks, subLanguage);
    const std::uint16_t M = CallerMask(tables, charset, subLanguage);
    context->classMask = masks;
    context->callerMask = M;
    context->subLanguage = sub;
    const std::uint8_t M8 = static_cast<std::uint8_t>(M & 0xFF);
    pool->caseFitOnAlloc = true;
    if (!InitComponentPool(pool, 100, 50)) return false;
    const std::size_t labelBytes = 2 * static_cast<std::size_t>(width) * height;
    auto* labels = static_cast<std::uint16_t*>(std::calloc(labelBytes, 1));
    if (!labels) return false;
    auto giveUp = [&]() {
        std::free(labels);
        labels = nullptr;
        return false;
    };
    if (!ExtractComponents(pool, labels, image)) return giveUp();
    ComponentRecord* G = LineGroup(pool);
    if (!G || HasNoChildren(G)) return giveUp();
    SortLineGroup(pool, G);
    const SecondBuildSpec& spec = *tables.spec;
    const int crowded = spec.componentCount ? spec.componentCount(G) : CheckComponentCount(G);
    if (crowded == 2) return giveUp();
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, labels, image)) return giveUp();
        G = LineGroup(pool);
    }
    std::uint32_t count = 0;
    CountAndThinComponents(pool, G, &count, false);
    std::uint16_t W = 0, H = 0;
    MeasureCharacterSize(G, &W, &H);
    RemoveOffLineMarks(pool, G, H >> 2, H);
    const bool italic1 = DetectSlantFromLabels(pool, labels, image);
    MeasureCharacterSize(G, &W, &H);
    JoinComponentParts(G, pool, italic1, labels, width, W, H, count, spec.stackedJoin,
                       spec.narrowJoinRatio.num, spec.narrowJoinRatio.den);
    RemoveOffLineMarks(pool, G, H >> 4, H);
    if (HasNoChildren(G)) return giveUp();
    const bool built = BuildGlyphBitmaps(G, labels, image);
    std::free(labels);
    labels = nullptr;
    if (!built) return false;
    const bool wide = MeasureCharacterSize(G, &W, &H);
    {
        const ocr::OcrStageScope stage(ocr::OcrStage::Classification);
        ClassifyAllComponents(context, G, W, H, M8);
    }
    const int italic2 = IsItalicByGlyphs(tables, G);
    InsertWordSpaces(context, G, pool, W, italic2);
    if (!EstimateLineGeometry(context, G, 0, 1, italic2)) return false;
    raiseWidth(&W, H);
    // A build that splits more than once passes the wide flag to the first call only.
    for (int i = 0; i < steps.touchingSplitRuns && runs(kSplitPasses); ++i)
        SplitTouchingGlyphs(context, pool, 0, italic2, W, M8, i == 0 ? wide : 0, sub, &image, i == 0);
    EstimateGlyphSize(G, &W, &H);
    raiseWidth(&W, H);
    for (int i = 0; i < steps.groupingRuns && runs(kGroupPasses); ++i)
        GroupGlyphsIntoWords(context, G, pool, W, H, italic2, M8, sub);
    if (!EstimateLineGeometry(context, G, 1, 1, italic2)) return false;
    const std::uint8_t* types = context->state ? context->state->classType : nullptr;
    if (runs(kMergePasses) && !MergeBrokenGlyphs(context, pool, G, types, H, W, italic2, 0, &image))
        return false;
    if (runs(kGroupPasses)) {
        const ocr::OcrStageScope stage(ocr::OcrStage::LanguagePasses);
        JoinPairsByWordList(context, G, pool, W, H, italic2, M8, sub);
    }
    if (runs(kSplitPasses) && types &&
        ResplitPoorGlyphs(context, G, pool, W, H, italic2, M8, types, sub, &image) &&
        !EstimateLineGeometry(context, G, 1, 1, italic2))
        return false;
    RecheckStackedGlyphs(context, G, W, H, M8);
    if (runs(kMergePasses))
        for (int i = 0; i < 2; ++i)
            if (!MergeBrokenGlyphs(context, pool, G, types, H, W, italic2, 1, &image)) return false;
    DropSpuriousSpaces(context, pool, G, W, H);
    bool passFailed = false;
    const SecondPassArgs args{context, G, pool, image, static_cast<std::uint8_t>(italic2), W, H, &passFailed};
    if (runs(kWordPasses)) {
        const ocr::OcrStageScope stage(ocr::OcrStage::LanguagePasses);
        if (steps.wordSuggestions && tables.spec->words)
            CorrectWordsBySuggestions(context, *tables.spec->words, G, pool);
        if (steps.scriptPass) steps.scriptPass(args);
        CorrectWordsByLexicon(G, pool, context, static_cast<std::uint8_t>(italic2), sub);
        if (steps.casePass)
            steps.casePass(args);
        else if (steps.letterCase)
            UnifyWordCase(context, G, pool, static_cast<std::uint8_t>(italic2), sub);
    }
    if (runs(kMergePasses)) FixAddressPunctuation(context, G, pool, W);
    if (steps.accentPass && runs(kMergePasses)) steps.accentPass(args);
    MapSecondClassesToCodes(profile, pool);
    if (HasNoChildren(G)) return false;
    if (!runs(kWordPasses)) return true;
    const ocr::OcrStageScope stage(ocr::OcrStage::LanguagePasses);
    // The suggestion pass of this engine works on character codes, so it runs after the mapping.
    if (steps.codePass) {
        steps.codePass(args);
        return !passFailed;
    }
    if (steps.wordSuggestions && !tables.spec->words) ApplyWordSuggestions(context, G, pool, sub);
    if (steps.caseChangeSplit) SplitWordsAtCaseChange(context, G, pool, static_cast<std::uint8_t>(italic2));
    if (steps.runTogetherSplit)
        SplitRunTogetherWords(context, G, pool, sub, static_cast<std::uint8_t>(italic2));
    return true;
}

}  // namespace alphaline
