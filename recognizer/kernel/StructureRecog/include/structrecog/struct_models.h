// Layout of the structure recogniser's built-in models. The tables themselves are written by the model
// builder (tools/structgen) and compiled into the recogniser.
//
// A class (upper-case, lower-case, digits, symbols) has a character list per stroke count n: entries of
// code, weight and n stroke-model numbers (i16 each), ended by code 0; per model character a statistics
// record (a flag byte, then entryDir and entryLen per stroke), 1 + 6n attribute masks and n(n - 1)
// relation masks. A stroke model (u16 words reached by number through an index table) is a header word,
// segment-model count in the high byte and skip mask in the low byte, then the segment-model numbers. A
// segment model (bytes reached by number through an offset table) is slots, minSlots, weight, halfMask,
// startMask, endMask, the slot masks and the expected slot lengths.
#pragma once

#include <cstdint>

namespace hwr::structure {

struct StructModels {
    const uint8_t* seg;
    int segBytes;
    const uint16_t* segOffset;
    int segCount;
    const uint16_t* stroke;
    int strokeWords;
    const uint16_t* strokeIndex;
    int strokeCount;
    const uint8_t* stk;  // moveLeft, moveRight, moveUp, moveDown per stroke model
};

struct StructCharList {
    const int16_t* chars;
    int count;
    const uint8_t* stat;
    const uint8_t* attr;
    const uint8_t* rel;
};

struct StructClass {
    uint16_t bit;
    int maxStrokes;
    const StructModels* models;
    StructCharList lists[7];  // by stroke count; index 0 unused
};

inline constexpr int kStructClasses = 4;
// Upper-case letters, lower-case letters, digits, symbols: the matching order.
extern const StructClass cursive_classes[kStructClasses];

}  // namespace hwr::structure
