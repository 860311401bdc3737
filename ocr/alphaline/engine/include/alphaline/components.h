// Component records of one line: the fixed pool and its three-level tree (line, group, components), the
// run-length labelling of a 1-bit line image into records and a label map, the component-count check with
// its image clean-up, and the byte-bitmap conversions.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

bool InitComponentPool(ComponentPool* pool, std::uint32_t initialLinked, std::uint32_t growthChunk);
void FreeComponentPool(ComponentPool* pool);
ComponentRecord* AllocRecord(ComponentPool* pool, Box box, std::uint32_t kind, ComponentRecord* previous,
                             ComponentRecord* next, ComponentRecord* parent, ComponentRecord* firstChild);
ComponentRecord* AddComponent(ComponentPool* pool, ComponentRecord* group, ComponentRecord* previous,
                              ComponentRecord* next, Box box);
void DeleteComponent(ComponentPool* pool, ComponentRecord* record);
// B's pixels take A's label in `labels` (`width` pixels a row), A's box grows over B's and takes its pixel
// count, and B is deleted.
void AbsorbComponent(ComponentPool* pool, ComponentRecord* a, ComponentRecord* b, std::uint16_t* labels,
                     int width);
ComponentRecord* AddGroup(ComponentPool* pool, ComponentRecord* line, ComponentRecord* previous,
                          ComponentRecord* next, Box box);
void DeleteGroup(ComponentPool* pool, ComponentRecord* group);
ComponentRecord* AddLine(ComponentPool* pool, ComponentRecord* previous, ComponentRecord* next, Box box);
void DeleteLine(ComponentPool* pool, ComponentRecord* line);
void MoveChildToFront(ComponentRecord* oldParent, ComponentRecord* record, ComponentRecord* newParent);
inline ComponentRecord* FirstLineRecord(const ComponentPool* pool) {
    return pool->firstLine;
}
inline bool HasNoChildren(const ComponentRecord* record) {
    return record->firstChild == nullptr;
}
// The line's group record G, or null.
inline ComponentRecord* LineGroup(const ComponentPool* pool) {
    return pool->firstLine ? pool->firstLine->firstChild : nullptr;
}

// Labels every ink pixel of `image` into components under a new line and group; `labels` is width x height
// u16, cleared by the caller. The line record's label holds the number of labels used (1 when none). False
// when the image holds no ink, when memory runs out, or when the labels would not fit 16 bits.
bool ExtractComponents(ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image);
// The clean-and-relabel step of a crowded line: the labelled pixels, their enclosed holes filled, are
// written back into the image, which is labelled again into a fresh pool, its group sorted by x-min.
// False when the pool or the labelling fails; a cleaning buffer that cannot be allocated leaves the line as
// it was (true).
bool CleanAndRelabelLine(ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image);
// The first steps of a line of the Thai and Vietnamese builds: its components labelled into `pool` (started
// here; the records' context flag left to the merging passes), the group sorted by x-min and a crowded line
// cleaned and labelled again. The line's group, or null when the image holds no ink, memory runs out or the
// line holds too many components.
ComponentRecord* ExtractDenseLineGroup(ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image);
// 0 fine, 1 crowded with specks (clean the image), 2 too many components.
int CheckComponentCount(const ComponentRecord* group);
// The Western European, Thai and Vietnamese builds' form: too many also when 14 n >= 15 x the line's width
// for n components, and never crowded below 11.
int CheckDenseComponentCount(const ComponentRecord* group);

void PaintLabelledPixels(const std::uint16_t* labels, std::uint8_t* bitmap, int width, int height,
                         int rowLength);
void FillInkHoles(std::uint8_t* bitmap, int width, int height, int rowLength);
void PackByteBitmap(ocr::OcrImage image, const std::uint8_t* bitmap, int width, int height,
                    int imageRowLength, int rowLength);
void UnpackLineBitmap(ocr::OcrImage image, std::uint8_t* bitmap);

}  // namespace alphaline
