// The second dot of a diaeresis read apart: on an italic line the two dots of ä or ö stand slanted, and the
// letter with one dot is read a, å or ä (o or ö) while the other dot is read as an apostrophe beside it.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::we {

// Over the group node's components, on character codes, for the languages that write ä, ö (and German ü):
// a glyph read a, å or ä (o or ö, u or ü) followed by a glyph read as an apostrophe that is a dot (its
// candidates rank the full stop at least as near as the apostrophe), small, over the letter's columns and
// between the x-line and the upper half of the ascender zone, takes the dot and becomes ä (ö, ü).
// `s` is the sub-language.
void JoinSecondDiaeresisDot(ComponentRecord* group, ComponentPool* pool, const ZoneLines& lines,
                            std::uint16_t s);

}  // namespace alphaline::we
