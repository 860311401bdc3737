// The Japanese build's steps shared by its classifier (jocr_classifier.cpp) and its look-alike rules and
// shape tests (jocr_rules.cpp); the Korean build reuses the band tests.
#pragma once

#include "cjk_core.h"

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

}  // namespace ocr
