// Character layout flags (which zones of the writing line a letter reaches), the zone-aware centre of a
// character, and writing a character's strokes into an output list moved by an offset. Both builds.
#pragma once

#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

// Flags per code: 0x4 reaches the ascender zone, 0x8 the descender zone (0x1, 0x2, 0x40 for the case
// checks). A-Z, a-z, 0-9 (64 entries, the last two 0); U+00C0..U+00FF; and three sorted code lists.
extern const uint16_t CharLayoutAttr[64];
extern const uint16_t CharLayoutAttrNEU[64];
extern const uint16_t EEUCode[53], CharLayoutAttrEEU[53];
extern const uint16_t RUSCode[67], CharLayoutAttrRUS[67];
extern const uint16_t GRKCode[69], CharLayoutAttrGRK[69];

// The code's layout flags (0 without data) and, when known, its top zone (1 or 2) and bottom zone (3 or
// 4); the outputs are untouched for 0.
uint16_t GetCodePos(int language, uint16_t code, int16_t* top, int16_t* bottom);

// The result list the page entries were given (one 16-bit code count, then the codes, at each
// character's key): a character of `page` with a nonzero key reads its codes there. Null clears it.
// Process-wide, like every kernel call's state.
void SetPageCharList(const PageParam* page, const uint16_t* words, int32_t size);

// The codes of a character's result: its recognised candidate (a sequence's codes when it stands for
// one); none for a character made of rescued strokes or without candidates. The count, at most `max`.
int CharResultCodes(const PageParam* page, const bListNode* character, uint16_t* codes, int max);
// A centre height for the character from its codes' zones (tree frame); a character without result
// uses its first candidate code.
int GetCharCenterE(int language, const PageParam* page, const bListNode* character, int mode, int zones);

// Copies the stroke from the page's points into `points` at the same places, moved by (dx, dy), its
// terminator unchanged; the place after the terminator.
int UpdateStrokeXY(const PageParam* page, int stroke, int dx, int dy, point_type* points);
// Every stroke of the character; in a vertical group the move is (-dy, dx).
void UpdateCharStrokeXY(const PageParam* page, const bListNode* character, int dx, int dy,
                        point_type* points);

HWR_NAMESPACE_END
