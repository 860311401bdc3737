// The ink tree of a page without recognition: lines from the page line finder, strokes that
// stand over each other joined, punctuation given to the word before it, word gaps found per line and
// doubtful gaps settled by the dictionary (English build); and the per-line word normalisation.
#pragma once

#include "beautify/stroke_measures.h"
#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

// What the word normalisation carries from one line of a page to the next; starts cleared.
struct WordNormalizationState {
    int32_t words;  // words of the lines before
    int32_t reserved[15];
};
// Normalises the ink of one line word by word into `copy` (the caller's copy of the page's points):
// turned level, onto the line's mean baseline and, in the general build, ascenders and descenders
// squeezed to one x-height; the tree's word and line rectangles follow. The English build records each
// word's base and half line and the line's turning points in the sentence tables. 0, or 254 without
// memory; a line that cannot be normalised stays as written.
int16_t BeautifyLineInkWord_Pellam(PageParam* page, HWRData* handle, bListNode* line, point_type* copy,
                                   WordNormalizationState* state);

#if HWR_IS_ENGLISH

// A doubtful gap of a line.
struct SpaceCandidate {
    int16_t word;  // 1-based word number in the line: the word holding both sides, or the one left of the gap
    int16_t stroke;   // unsplit: the last stroke left of the gap; split: 0
    int16_t chain;    // unsplit: -1; split: the sure word gaps counted so far
    int32_t clear;    // the gap lies clearly on its side of the threshold
    int32_t closing;  // the word ends with a punctuation mark
    int16_t kind;     // 1 unsplit (not taken as a word gap), 2 split (taken, with doubt)
};

// Builds the page's tree of one group, its lines, their words and the words' strokes. separate: read
// the ink and find the lines with the page line finder (else all ink is one line); kind 2: the first line
// is one word. 0 on success, 254 on failure.
int16_t Build_Blist_Without_RecogResult(HWRData* handle, PageParam* page, uint32_t mode, point_type* points,
                                        int32_t separate, int16_t kind);
// 1 when `character` (one stroke) is a punctuation mark that belongs to the word before it.
int IsCommaChar(HWRData* handle, PageParam* page, const point_type* points, bListNode* line,
                bListNode* previous, bListNode* character, int avgH, int avgW, int avgCy, int afterMark);
// Straightness of the points from `first` to `last` (both inside `points`, ended by x = -1): 0, 1 or 2.
int16_t DetectLine1(const point_type* points, const point_type* first, const point_type* last, int a, int b,
                    int mode);
// 1 when the stroke changes direction quadrant more than once.
int IsDirDiffRegion(const point_type* points);
// Pen-up distance from the last point of stroke i to the first point of stroke j.
int16_t Count_ASL_Length_By_Strokeindex(const PageParam* page, const point_type* points, int i, int j);
// Mean pen-up distance between successive strokes of the page; 1024 for fewer than two strokes.
int16_t Count_Stroke_ASL_Length(const PageParam* page, const point_type* points);
// Settles a line's doubtful gaps by recognising the ink on both sides; 0, or 254 when memory or a
// recognition fails.
int16_t Split_Merge_Space_ByDict(HWRData* handle, PageParam* page, bList* tree, bListNode* line,
                                 SpaceCandidate* candidates, int count);

#else

// Builds the page's tree of one group, its lines and their words (each character node one word, holding
// the word's strokes). separate: read the ink and find the lines with the page line finder (else all ink
// is one line). 0 on success, 254 on failure.
int16_t Build_Blist_Without_RecogResult(HWRData* handle, PageParam* page, uint32_t mode, point_type* points,
                                        int32_t separate);
// 1 when `character` (one stroke) is a punctuation mark that belongs to the word before it.
int IsCommaChar(PageParam* page, const point_type* points, bListNode* line, bListNode* character, int avgH,
                int avgW, int avgCy);

#endif

HWR_NAMESPACE_END
