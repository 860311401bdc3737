// The Chinese build's steps between its loader and entries (cocr_classifier.cpp) and its policies of
// template selection, emission and rules (cocr_rules.cpp).
#pragma once

#include "ocrcharrec/cjk_core.h"

namespace ocr {

int CocrLoadData(CjkContext* ctx, const CharBitmapDesc* desc);
int CocrMapData(CjkContext* ctx);
void CocrReleaseContext(CjkContext* ctx);
void CocrClearDataRefs(CjkContext* ctx);

void CocrSelectTemplates(CjkContext* ctx);
void CocrClassesToTemplates(CjkContext* ctx, const std::uint16_t* classes, std::size_t count);
void CocrClassesToTemplatesNonCjk(CjkContext* ctx, const std::uint16_t* classes, std::size_t count);
void CocrShapeHintTemplates(CjkContext* ctx);
void CocrDigitTemplates(CjkContext* ctx);
int CocrScoreTemplates(CjkContext* ctx);
void CocrEmitCandidates(CjkContext* ctx, CharCandidates* candidates);
void CocrFineRules(CjkContext* ctx, CharCandidates* candidates);
int CocrGapCheck(CjkContext* ctx, CharCandidates* candidates);
bool CocrSemicolonShape(CjkContext* ctx);
bool CocrTwoSquareParts(CjkContext* ctx);
// The class of a single-byte or symbol code outside the hanzi grid (letters, digits, ASCII symbols, the
// charset's symbols), or -1.
int CocrSymbolClass(const CjkContext* ctx, std::uint16_t code);

bool IsTraditional(const CjkContext* ctx);
// The engine code of symbol class S + index of the traditional or simplified file, or 0 past the table.
std::uint16_t CocrSymbolCode(bool traditional, std::uint32_t index);

}  // namespace ocr
