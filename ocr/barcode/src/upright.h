// The upright test of a row's read: a symbol's first and last bars go on above and below the row. A row
// that runs into a tilted symbol through its top or bottom edge sees a cut-off stretch of bars whose ends
// stop at the edge; a piece of that stretch can pass for a whole shorter symbol, and this test refuses it.
#pragma once

#include <cstdint>
#include <string>

#include "row_image.h"
#include "run_symbol.h"

namespace ocr::barcode {

// Whether the end bars of `symbol` (run indices of the row's runs as BarcodeRowRuns gave them) go on above
// and below `row`: of the rows one to four half reaches away on each side (a reach is twice the symbol's
// mean run width) at least two are dark at the bar, within a slack of half the distance either side for a
// bar leaning up to 25 degrees; a gap across the print does not cut a bar. A row that would lie beyond the
// picture's edge counts as dark. `why`, when given, receives the dark rows found at the first bar below and
// above the row, then at the last bar, as four digits ("4434").
bool SymbolStandsUp(const RowImage& image, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                    RunRange symbol, std::string* why = nullptr);

// Whether the print behind an EAN/UPC symbol that a decoder noted as a possible add-on stands as an add-on
// does: the tallest bar that begins kAddOnGapLeast to kAddOnGapMost modules (`module` pixels) past the
// symbol's last bar (run `mainBar`, toward run `addOnBar`), followed up and down the picture as it leans,
// goes on for at least kAddOnHeightShare of the height of that last bar. Print beside a
// symbol, a line of text say, is far shorter than its bars. `why`, when given, receives both heights.
bool AddOnStandsBeside(const RowImage& image, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                       int mainBar, int addOnBar, double module, std::string* why = nullptr);

// Whether a symbol read without add-on in `row` (an EAN/UPC symbol of `modules` modules, its runs `symbol`)
// has print beside it that stands as an add-on: at the middle of the symbol's last bar, followed up and down
// as it leans, a gap of an add-on's width and then a bar at least kAddOnHeightShare as tall. For the rows
// that pass above an add-on's shorter bars or beside a tilted one. `why` receives the gap and heights.
bool AddOnBesideSymbol(const RowImage& image, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                       RunRange symbol, int modules, std::string* why = nullptr);

}  // namespace ocr::barcode
