// Faces that no trainer draws, chosen across the style families of each script, for measuring pages in
// print the tables never saw. A face that is not installed, or lacks a character of the page, is left out of
// a run and said so; the Debian package that ships each face is named beside it.
#pragma once

#include <string>
#include <vector>

namespace ocreval {

enum class FaceScript {
    Latin,
    Cyrillic,
    Greek,
    ChineseTraditional,
    ChineseSimplified,
    Japanese,
    Korean,
    Thai,
    Arabic,
    Vietnamese
};

struct HeldOutFace {
    const char* family;
    const char* style;  // the style family: serif, sans, slab, monospace, condensed, bold, italic, kai, ...
    bool bold = false;
    bool italic = false;
    const char* package;  // the Debian package that ships it
    const char* shares;   // what it shares with a trained face's design, or "" when nothing is known
};

// The held-out faces of a script, in the order they are read.
std::vector<HeldOutFace> HeldOutFaces(FaceScript script);

}  // namespace ocreval
