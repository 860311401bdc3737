// The Arabic build's component record: the script passes' own fields in an extension block in front of the
// template record, reached from any ComponentRecord of an Arabic pool; the pool set-up that gives fresh
// records their starting values and frees the per-column arrays with the record; and the line's working
// measures that the script passes share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "alphaline/records.h"

namespace alphaline::arabic {

enum JoinForm : std::uint8_t { kIsolated = 0, kInitial = 1, kMedial = 2, kFinal = 3 };

// Rows count upward from the bottom row of the line bitmap; the per-column arrays have one entry per
// column of the record's box.
struct ArabicFields {
    std::uint8_t kind;               // 1 letter body, 0 mark or gap marker
    std::uint16_t* baselineRow;      // upper edge of the baseline stroke
    std::uint16_t* topProfile;       // highest own pixel (0 when the column has none)
    std::uint16_t* bottomProfile;    // lowest own pixel (0 when none)
    std::uint8_t joinForm;           // JoinForm
    std::int32_t pieceCount;         // 1, +1 for every body merged in
    std::int32_t markCount;          // marks attached to a body
    std::uint8_t markSide;           // mark: 1 below the baseline; body: 0 above, 1 below, 2 both (final)
    std::uint8_t tailShape;          // 0 none, 1 dips and rises, 2 starts deep and rises
    std::uint8_t strokeFlags;        // bit 0 descender, bit 1 ascender
    std::uint8_t loopHint;           // rows and columns both cross two strokes
    std::uint8_t shapeClass;         // 0 wide, 1 compact, 2 tall with an ascender
    std::uint8_t rowLoopHit;         // enough rows cross two strokes
    std::uint8_t columnLoopHit;      // enough columns cross two strokes
    std::int32_t twoRunRowShare;     // 16.16
    std::int32_t twoRunColumnShare;  // 16.16
    std::uint8_t hookFlag;           // a tall form drops to the baseline well before its right end
    std::uint8_t recheck;            // 1 until a rule pass settles the body's class
    std::uint16_t presetClass;       // class fixed before classification, 0 none
    std::int32_t meanBaseline;       // mean of baselineRow over the body's columns
    std::uint16_t letterBox[5];      // left, top, right, bottom and the value that follows the box
    ComponentRecord* nextMark;       // the chain of marks attached to a body
};

struct ArabicRecord {
    ArabicFields fields;
    ComponentRecord base;
};
static_assert(offsetof(ArabicRecord, base) % alignof(ComponentRecord) == 0);
static_assert(sizeof(ArabicRecord) == offsetof(ArabicRecord, base) + sizeof(ComponentRecord));

// The Arabic fields of a record of an Arabic pool.
inline ArabicFields& Ar(ComponentRecord* record) {
    return reinterpret_cast<ArabicRecord*>(reinterpret_cast<unsigned char*>(record) -
                                           offsetof(ArabicRecord, base))
        ->fields;
}
inline const ArabicFields& Ar(const ComponentRecord* record) {
    return Ar(const_cast<ComponentRecord*>(record));
}

inline bool IsBody(const ComponentRecord* r) {
    return Ar(r).kind == 1;
}
inline bool IsGapMarker(const ComponentRecord* r) {
    return r->space != 0;
}
inline bool IsMark(const ComponentRecord* r) {
    return Ar(r).kind == 0 && r->space == 0;
}

// The nearest letter bodies before and after a record in the line's list, or null.
inline ComponentRecord* PreviousBody(ComponentRecord* r) {
    for (r = r->previous; r; r = r->previous)
        if (IsBody(r)) return r;
    return nullptr;
}
inline ComponentRecord* NextBody(ComponentRecord* r) {
    for (r = r->next; r; r = r->next)
        if (IsBody(r)) return r;
    return nullptr;
}

// Makes `pool` hand out Arabic records (before InitComponentPool).
void UseArabicRecords(ComponentPool* pool);
// Frees the record's three per-column arrays (the pool's release hook; also used by DropMarkRecords).
void FreeColumnArrays(ComponentRecord* record);
// Gives the record zeroed profile and baseline arrays of its width where they are missing; false when out
// of memory.
bool EnsureColumnArrays(ComponentRecord* record, bool baseline);

// A new body in the line between `previous` and `next` with `box` (the pool's RequestCharacter); null when
// the pool is exhausted.
ComponentRecord* RequestCharacter(ComponentPool* pool, ComponentRecord* line, ComponentRecord* previous,
                                  ComponentRecord* next, Box box);
// Unlinks the record, frees its arrays and glyph and gives it back to the pool. Read its `next` first.
void RemoveComponent(ComponentPool* pool, ComponentRecord* record);

// The line's working measures (32-bit signed), kept by the pipeline.
struct LineMeasures {
    std::int32_t strokeWidth = 0;
    std::int32_t ascenderHeight = 0;
    std::int32_t toothHeight = 0;
    std::int32_t dotWidth = 0;
    std::int32_t dotHeight = 0;
    std::int32_t tallLetterHeight = 0;
    std::int32_t halfDotSize = 0;  // (dotWidth + dotHeight + 1) / 2
};

// The label map: one u16 per pixel of the line bitmap, row 0 at the bottom.
struct LabelMap {
    std::uint16_t* labels = nullptr;
    int width = 0;
    int height = 0;
    std::uint16_t at(int x, int y) const {
        return labels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    }
    std::uint16_t& at(int x, int y) {
        return labels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline int Width(const ComponentRecord* r) {
    return r->xMax + 1 - r->xMin;
}
inline int Height(const ComponentRecord* r) {
    int d = r->yMax - r->yMin;
    return (d < 0 ? -d : d) + 1;
}

}  // namespace alphaline::arabic
