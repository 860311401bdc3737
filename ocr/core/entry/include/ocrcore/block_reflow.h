// Block line reflow: a recognised block's visual lines become running text. Pieces of one visual line are
// joined again, every line end is classed (join, join without the hyphen, join with a space, paragraph
// end) and the records are rewritten with the joining characters.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// How a line end joins the next line.
enum LineBreakKind : int {
    LINE_BREAK_JOIN = 0,
    LINE_BREAK_DROP_HYPHEN = 1,
    LINE_BREAK_SPACE = 2,
    LINE_BREAK_PARAGRAPH = 3,
    LINE_BREAK_SHORT = 4,
};

// Rewrites the block's records (characters, then per line an end record, the last one the list end) in
// place within `capacity` records. 0, also when the rewrite could not run; -1 without memory for its tables.
int OcrReflowBlockLines(OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity);

}  // namespace ocr
