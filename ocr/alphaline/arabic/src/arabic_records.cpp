// The Arabic record's extension block: starting values, the per-column arrays and their release.
#include "alphaline_arabic/arabic_records.h"

#include <cstdlib>

#include "alphaline/components.h"

namespace alphaline::arabic {

namespace {

// The pool runs this on a record through its initExtension hook. letterBox starts as the record's
// own box in the order left, top, right, bottom, so the component itself is its first letter.
void initFields(ComponentRecord* r) {
    ArabicFields& a = Ar(r);
    a.pieceCount = 1;
    a.recheck = 1;
    a.letterBox[0] = static_cast<std::uint16_t>(r->xMin);
    a.letterBox[1] = static_cast<std::uint16_t>(r->yMax);
    a.letterBox[2] = static_cast<std::uint16_t>(r->xMax);
    a.letterBox[3] = static_cast<std::uint16_t>(r->yMin);
    a.letterBox[4] = 0;
}

// One zeroed 16-bit entry per column. A width of zero or less still asks for one entry, so a null
// result means that memory ran out.
std::uint16_t* zeroedColumns(const ComponentRecord* r) {
    int w = Width(r);
    return static_cast<std::uint16_t*>(std::calloc(w > 0 ? static_cast<std::size_t>(w) : 1, 2));
}

}  // namespace

// Nulling the pointers makes a second release harmless and lets EnsureColumnArrays allocate again.
void FreeColumnArrays(ComponentRecord* record) {
    ArabicFields& a = Ar(record);
    std::free(a.baselineRow);
    std::free(a.topProfile);
    std::free(a.bottomProfile);
    a.baselineRow = a.topProfile = a.bottomProfile = nullptr;
}

void UseArabicRecords(ComponentPool* pool) {
    // The extension is made up of the bytes in front of base.
    pool->extension.extensionBytes = offsetof(ArabicRecord, base);
    pool->extension.initExtension = initFields;
    pool->extension.releaseExtension = FreeColumnArrays;
}

// Arrays already present are kept with their contents and size. After a failure, those obtained
// stay attached to the record for FreeColumnArrays.
bool EnsureColumnArrays(ComponentRecord* record, bool baseline) {
    ArabicFields& a = Ar(record);
    if (!a.topProfile) a.topProfile = zeroedColumns(record);
    if (!a.bottomProfile) a.bottomProfile = zeroedColumns(record);
    if (baseline && !a.baselineRow) a.baselineRow = zeroedColumns(record);
    return a.topProfile && a.bottomProfile && (!baseline || a.baselineRow);
}

ComponentRecord* RequestCharacter(ComponentPool* pool, ComponentRecord* line, ComponentRecord* previous,
                                  ComponentRecord* next, Box box) {
    return AddComponent(pool, line, previous, next, box);
}

void RemoveComponent(ComponentPool* pool, ComponentRecord* record) {
    DeleteComponent(pool, record);
}

}  // namespace alphaline::arabic
