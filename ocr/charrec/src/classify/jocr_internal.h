// The Japanese build's steps shared by its classifier (jocr_classifier.cpp) and its look-alike rules and
// shape tests (jocr_rules.cpp); the Korean build reuses the band tests.
#pragma once

#include <initializer_list>

#include "ocrcharrec/cjk_core.h"

namespace ocr {

void JocrFineRules(CjkContext* ctx, CharCandidates* candidates);

bool JocrMidRowBroken(const CjkContext* ctx);
bool JocrDescendingStroke(const CjkContext* ctx);
// Rows H/4 up to H/4 + H/2 (half) or up to 3H/4 (threeQuarters) hold a blank row.
bool JocrBandHasBlankRow(const CjkContext* ctx, bool threeQuarters);
bool JocrTwoMarks(const CjkContext* ctx);
bool JocrMidColumnStrokes(const CjkContext* ctx);
bool JocrSingleArc(CjkContext* ctx);
bool JocrLeftBoxThreeBars(const CjkContext* ctx);
bool JocrFlatRightFoot(const CjkContext* ctx);
bool JocrGreaterThanShape(const CjkContext* ctx);
bool JocrBracketCloseShape(const CjkContext* ctx);
int JocrBracketOpenShape(const CjkContext* ctx);
bool JocrSmallBox(const CjkContext* ctx);
int JocrMidColumnRunClass(const CjkContext* ctx);

// distance[0] lowered by 250, to 1 when it would fall below 0.
void LowerFirstDistance(CharCandidates* c);

// The widest-gap check of the Japanese and Korean builds over the first candidate, with each build's
// characters (natural codes) that may show a gap: `narrow` those whose gap of at most W/8 lowers their
// distance, `underQuarter` those whose gap under W/4 does, `any` those whose gap of any width does; other
// characters with a gap wider than W/8 pay 16 a gap column.
struct GapCheckLists {
    std::initializer_list<std::uint16_t> narrow, underQuarter, any;
};
void GapCheckWithLists(const CjkContext* ctx, CharCandidates* c, const GapCheckLists& lists);

}  // namespace ocr
