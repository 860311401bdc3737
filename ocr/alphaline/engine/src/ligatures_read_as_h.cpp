// The ligatures fi and fl read as h, told by the right part of the glyph and spelt out again.
#include "alphaline/ligatures_read_as_h.h"

#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/second_words.h"

namespace alphaline {

namespace {

// The right part of a glyph: its columns from this many tenths of its width on.
constexpr int kRightPartTenths = 6;
// The suggestion edit that writes two letters for one glyph.
constexpr std::uint16_t kOneForTwo = 21;

bool inked(const ComponentRecord* g, int x, int y) {
    return g->bitmap[static_cast<std::size_t>(y) * g->width() + x] == 0;
}

}  // namespace

LigatureOfH LigatureReadAsH(const ComponentRecord* g, int xHeight, int tallHeight) {
    const int w = g->width(), h = g->height();
    if (!g->bitmap || w < 3 || h < 3 || xHeight <= 0 || tallHeight <= xHeight) return LigatureOfH::kNone;
    // Rows of the right part that hold ink, the bottom row first.
    std::vector<bool> rows(static_cast<std::size_t>(h), false);
    for (int y = 0; y < h; ++y)
        for (int x = w * kRightPartTenths / 10; x < w && !rows[static_cast<std::size_t>(y)]; ++x)
            rows[static_cast<std::size_t>(y)] = inked(g, x, y);
    const int above = (xHeight + tallHeight) / 2;
    bool inkAbove = false;
    for (int y = above; y < h; ++y)
        inkAbove = inkAbove || rows[static_cast<std::size_t>(y)];
    if (!inkAbove) return LigatureOfH::kNone;
    // The stem: the rows inked one after another from the lowest inked row up.
    int y = 0;
    while (y < h && !rows[static_cast<std::size_t>(y)])
        ++y;
    while (y < h && rows[static_cast<std::size_t>(y)])
        ++y;
    if (y >= above) return LigatureOfH::kFl;
    return LigatureOfH::kFi;
}

void SpellOutLigaturesReadAsH(const LineRecognitionContext* context, ComponentRecord* group,
                              ComponentPool* pool, std::uint8_t italic, bool flOnly) {
    int x = 0, t = 0;
    if (italic || !context->state || !MeasureCaseHeights(context, group, &x, &t)) return;
    const std::uint16_t h = ClassOfCode(*context->profile, 'h');
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0 || g->candidates[0] != h) continue;
        const LigatureOfH ligature = LigatureReadAsH(g, x, t);
        if (ligature == LigatureOfH::kNone || (flOnly && ligature != LigatureOfH::kFl)) continue;
        WordSuggestion spelt{};
        std::memcpy(spelt.text, ligature == LigatureOfH::kFi ? "fi" : "fl", 3);
        spelt.edits[0] = {0, kOneForTwo};
        spelt.editCount = 1;
        ApplySuggestionEdits(context, pool, g, 1, spelt);
        g = g->next;  // past the second letter
    }
}

}  // namespace alphaline
