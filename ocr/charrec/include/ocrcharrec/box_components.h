// Connected components of the ink inside a box, found row by row from runs of ink, as a doubly linked list
// of component boxes: over a box of a 1-bit engine image (rows counted from the bottom) and over a whole
// classifier bitmap of one byte a pixel (rows counted from the top, with ink counts).
#pragma once

#include <cstdint>

#include "ocrcore/ocr_image.h"
#include "ocrcore/packed_rect.h"

namespace ocr {

struct BoxComponent {
    std::int16_t left, top, right, bottom;
    std::uint16_t unused;  // created as 0
    std::int16_t pixels;   // ink pixels, counted by the byte-bitmap build only
    BoxComponent* prev;
    BoxComponent* next;
};

struct BoxComponentList {
    BoxComponent* head;
    BoxComponent* tail;
    std::uint16_t count;
};

// Frees the list's old nodes, then lists the components of the box (left, top, right, bottom with
// top >= bottom) of a 1-bit image whose clear bits are ink. Without a working buffer the list is left as it
// was; an empty or inverted box gives an empty list.
void BoxComponentsBuild(OcrImage image, PackedRect box, BoxComponentList* list);
void BoxComponentsFree(BoxComponentList* list);

// The components of a width x height byte bitmap (rows from the top, nonzero ink) appended to an empty
// list, each with its ink count. False when a working buffer or a node could not be had: the list is then
// incomplete and shape tests over it must not be trusted.
bool BitmapComponentsBuild(int width, int height, const std::uint8_t* pixels, BoxComponentList* list);
// Removes the components whose width and height are both at most limit.
void ComponentListDropSmall(BoxComponentList* list, int limit);
// Whether two column runs [a0, a1] and [b0, b1] overlap or one starts right after the other ends.
bool RunsTouch(int a0, int a1, int b0, int b1);

}  // namespace ocr
