// The result filter of a recognised block and its pieces: the stroke summaries and model tables it reads,
// the step-code sequence matching, and the per-letter rules for runs of one and two strokes.
#pragma once

#include "cursive.h"
#include "word_strings.h"

HWR_NAMESPACE_BEGIN

// One stroke of a block's run: its summary and the counters, events and straight pieces of its segments.
struct FilterSummary {
    int attr;  // GetStrokeAttr bits: 1 and 2 a mark, 4 a bar, 8 a slash
    int stroke, firstPiece, lastPiece;
};
struct FilterStroke {
    FilterSummary summary;
    int first, count;  // the run's segments
    int16_t* kinds;    // ten cut-kind counters
    int16_t* types;    // twenty turn-type counters
    TurnEntry* events;
    int eventCount;
    LinePiece* pieces;
    int pieceCount;
};

// Event-sequence models: entries of (mask, length, up to eight elements), a zero mask ends the table.
extern const int16_t Model_b[28][10];
extern const int16_t Model_g[19][10];

int isTypeSeqMatch(const TurnEntry* events, int n, int mask, const int16_t* entry);
// Index of the first entry that the events match, or -1.
int isModelMatch(const TurnEntry* events, int n, bool atStart, bool atEnd, const int16_t (*table)[10]);
// The straight pieces of the run of segments first..first+count-1 of one stroke, between its events.
int GetLineSegmentSeq(WordSegParam& param, int first, int count, const TurnEntry* events, int eventCount,
                      LinePiece* out);
int GetLineSegSeqAryBox(const LinePiece* pieces, int count, int16_t box[4]);
int isCodeInResult(uint16_t code, const SegBlock& block);
// 1 when `code` is impossible for the run of one or two strokes described by `strokes`.
int IllegalCodeCheck2(WordSegParam& param, int first, int strokeCount, const FilterStroke* strokes,
                      uint16_t code, int blockHeight, int variant);

HWR_NAMESPACE_END
