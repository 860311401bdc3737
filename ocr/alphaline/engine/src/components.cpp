// The component pool, labelling and the byte-bitmap conversions of the line recognizer.
#include "alphaline/components.h"
#include "alphaline/line_passes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace alphaline {

namespace {

int rowBytes(int width) {
    // Rows of a 1-bit bitmap are padded to 4 bytes: 32 pixels take 4 bytes and 33 take 8.
    return ((width + 31) / 8) & ~3;
}

void countKind(ComponentPool* pool, std::uint32_t kind, int delta) {
    if (kind == kLineKind)
        pool->lines += delta;
    else if (kind == kGroupKind)
        pool->groups += delta;
    else
        pool->components += delta;
}

std::size_t recordStride(const ComponentPool* pool) {
    // Each slot holds the extension bytes first and the record after them, so a record's extension
    // lies directly in front of its address.
    return pool->extension.extensionBytes + sizeof(ComponentRecord);
}

ComponentRecord* recordAt(const ComponentPool* pool, std::uint32_t index) {
    // The block pointer already skips the first slot's extension, so whole strides lead from
    // record to record.
    return reinterpret_cast<ComponentRecord*>(reinterpret_cast<unsigned char*>(pool->block) +
                                              index * recordStride(pool));
}

void releaseOwned(const ComponentPool* pool, ComponentRecord* record) {
    // The extension is released first, while the record's other fields are still intact.
    if (pool->extension.releaseExtension) pool->extension.releaseExtension(record);
    std::free(record->bitmap);
    record->bitmap = nullptr;
}

void releaseRecord(ComponentPool* pool, ComponentRecord* record) {
    releaseOwned(pool, record);
    countKind(pool, record->kind, -1);
    // The next pointer now links the free list, so a caller walking siblings must have read it
    // beforehand. The record must also be unlinked already, or its neighbours would lead into the
    // free list.
    record->next = pool->freeHead;
    pool->freeHead = record;
    --pool->inUse;
}

// Unlinks a record from its siblings; `first` is the owner's first-child (or first-line) pointer.
void unlink(ComponentRecord* record, ComponentRecord** first) {
    // The owner's pointer changes only when the record really is the first child. Children are not
    // touched; DeleteGroup and DeleteLine remove them beforehand.
    if (record->previous)
        record->previous->next = record->next;
    else if (first && *first == record)
        *first = record->next;
    if (record->next) record->next->previous = record->previous;
    record->previous = record->next = nullptr;
}

ComponentRecord* addUnder(ComponentPool* pool, ComponentRecord* parent, ComponentRecord** first,
                          ComponentRecord* previous, ComponentRecord* next, Box box, std::uint32_t kind) {
    // AllocRecord fills in the record's own links, and the neighbours are tied to it here. With no
    // previous record the new one becomes the first, so next must then be the old first child or
    // the rest of the list is lost. The parent's box is not widened.
    ComponentRecord* r = AllocRecord(pool, box, kind, previous, next, parent, nullptr);
    if (!r) return nullptr;
    if (previous)
        previous->next = r;
    else
        *first = r;
    if (next) next->previous = r;
    countKind(pool, kind, 1);
    return r;
}

void freeStorage(ComponentPool* pool) {
    // The allocation begins at storage; block may point past an extension and must not be freed.
    std::free(pool->storage);
    pool->storage = nullptr;
    pool->block = nullptr;
}

}  // namespace

bool InitComponentPool(ComponentPool* pool, std::uint32_t initialLinked, std::uint32_t growthChunk) {
    // Gives back the storage alone. Bitmaps and extensions held by records are released by
    // FreeComponentPool, which CleanAndRelabelLine calls first.
    freeStorage(pool);
    // These two settings outlive the reset. The extension must be set before this call because its
    // size determines the slot stride.
    bool caseFit = pool->caseFitOnAlloc;
    RecordExtension extension = pool->extension;
    *pool = ComponentPool{};
    pool->caseFitOnAlloc = caseFit;
    pool->extension = extension;
    // The full capacity is reserved at once, so growing the pool only links more slots and
    // existing record pointers stay valid.
    auto* storage = static_cast<unsigned char*>(std::calloc(kPoolCapacity, recordStride(pool)));
    if (!storage) return false;
    pool->storage = storage;
    pool->block = reinterpret_cast<ComponentRecord*>(storage + extension.extensionBytes);
    pool->capacity = kPoolCapacity;
    pool->growthChunk = growthChunk;
    // Only these slots go on the free list now. With 0 the list starts empty and the first
    // allocation links a chunk.
    std::uint32_t n = initialLinked < kPoolCapacity ? initialLinked : kPoolCapacity;
    for (std::uint32_t i = 0; i < n; ++i)
        recordAt(pool, i)->next = i + 1 < n ? recordAt(pool, i + 1) : nullptr;
    pool->freeHead = n ? pool->block : nullptr;
    pool->linked = n;
    return true;
}

void FreeComponentPool(ComponentPool* pool) {
    if (pool->block) {
        // Walks the children of the line's group, and has to run before the storage that holds
        // those records is freed.
        if (ComponentRecord* g = LineGroup(pool))
            for (ComponentRecord* c = g->firstChild; c; c = c->next)
                releaseOwned(pool, c);
    }
    freeStorage(pool);
    pool->freeHead = nullptr;
    pool->firstLine = nullptr;
}

ComponentRecord* AllocRecord(ComponentPool* pool, Box box, std::uint32_t kind, ComponentRecord* previous,
                             ComponentRecord* next, ComponentRecord* parent, ComponentRecord* firstChild) {
    // A freed pool has no block, so allocation fails until it is initialised again.
    if (!pool->block) return nullptr;
    if (!pool->freeHead) {
        if (pool->linked >= pool->capacity) return nullptr;
        // Links the next chunk of slots, cut to what is left of the capacity. With 100 linked and
        // a chunk of 50, slots 100 to 149 become free. A full pool or a chunk of 0 yields null.
        std::uint32_t n = pool->capacity - pool->linked;
        if (pool->growthChunk < n) n = pool->growthChunk;
        if (n == 0) return nullptr;
        for (std::uint32_t i = 0; i < n; ++i)
            recordAt(pool, pool->linked + i)->next =
                i + 1 < n ? recordAt(pool, pool->linked + i + 1) : nullptr;
        pool->freeHead = recordAt(pool, pool->linked);
        pool->linked += n;
    }
    ComponentRecord* r = pool->freeHead;
    pool->freeHead = r->next;
    ++pool->inUse;
    // This flag survives the clearing, so a reused slot keeps its former value unless the pool
    // forces it to 1.
    std::uint8_t caseFit = r->caseFit;
    // The clearing starts at the extension in front of the record and covers the whole slot.
    std::memset(reinterpret_cast<unsigned char*>(r) - pool->extension.extensionBytes, 0, recordStride(pool));
    r->caseFit = pool->caseFitOnAlloc ? 1 : caseFit;
    r->xMin = box.xMin;
    r->yMax = box.yMax;
    r->xMax = box.xMax;
    r->yMin = box.yMin;
    r->kind = kind;
    r->distances[0] = kFreshDistance;
    r->previous = previous;
    r->next = next;
    r->parent = parent;
    r->firstChild = firstChild;
    // Runs last, so the callback sees the finished record. Linking the neighbours and counting the
    // kind are left to addUnder.
    if (pool->extension.initExtension) pool->extension.initExtension(r);
    return r;
}

ComponentRecord* AddComponent(ComponentPool* pool, ComponentRecord* group, ComponentRecord* previous,
                              ComponentRecord* next, Box box) {
    return addUnder(pool, group, &group->firstChild, previous, next, box, kComponentKind);
}

void DeleteComponent(ComponentPool* pool, ComponentRecord* record) {
    // The parent's box is left as it was, even if this record defined one of its edges.
    unlink(record, record->parent ? &record->parent->firstChild : nullptr);
    releaseRecord(pool, record);
}

void AbsorbComponent(ComponentPool* pool, ComponentRecord* a, ComponentRecord* b, std::uint16_t* labels,
                     int width) {
    // The labels in the map are 16 bits wide, so both are narrowed before comparing. Only pixels
    // with B's label change; other ink inside its box keeps its owner.
    const auto from = static_cast<std::uint16_t>(b->label), to = static_cast<std::uint16_t>(a->label);
    for (int y = b->yMin; y <= b->yMax; ++y)
        for (int x = b->xMin; x <= b->xMax; ++x) {
            std::uint16_t& v = labels[static_cast<std::size_t>(y) * width + x];
            if (v == from) v = to;
        }
    // The box and pixel count are taken over before the deletion, after which B must no longer be
    // used. An existing bitmap of A is not redrawn.
    if (b->xMin < a->xMin) a->xMin = b->xMin;
    if (b->xMax > a->xMax) a->xMax = b->xMax;
    if (b->yMin < a->yMin) a->yMin = b->yMin;
    if (b->yMax > a->yMax) a->yMax = b->yMax;
    a->pixelCount += b->pixelCount;
    DeleteComponent(pool, b);
}

ComponentRecord* AddGroup(ComponentPool* pool, ComponentRecord* line, ComponentRecord* previous,
                          ComponentRecord* next, Box box) {
    return addUnder(pool, line, &line->firstChild, previous, next, box, kGroupKind);
}

void DeleteGroup(ComponentPool* pool, ComponentRecord* group) {
    // Each deletion moves firstChild on to the next sibling, so the loop ends with an empty group.
    while (group->firstChild)
        DeleteComponent(pool, group->firstChild);
    unlink(group, group->parent ? &group->parent->firstChild : nullptr);
    releaseRecord(pool, group);
}

ComponentRecord* AddLine(ComponentPool* pool, ComponentRecord* previous, ComponentRecord* next, Box box) {
    return addUnder(pool, nullptr, &pool->firstLine, previous, next, box, kLineKind);
}

void DeleteLine(ComponentPool* pool, ComponentRecord* line) {
    // Deleting from the top down returns components and groups to the pool before the line itself.
    while (line->firstChild)
        DeleteGroup(pool, line->firstChild);
    unlink(line, &pool->firstLine);
    releaseRecord(pool, line);
}

void MoveChildToFront(ComponentRecord* oldParent, ComponentRecord* record, ComponentRecord* newParent) {
    // Unlinking comes first because both parents may be the same, as in sorting. The old parent's
    // box is not shrunk.
    unlink(record, oldParent ? &oldParent->firstChild : nullptr);
    bool empty = newParent->firstChild == nullptr;
    record->next = newParent->firstChild;
    if (record->next) record->next->previous = record;
    record->previous = nullptr;
    newParent->firstChild = record;
    record->parent = newParent;
    // An empty parent takes the record's box as it is; otherwise its box can only grow.
    if (empty) {
        newParent->xMin = record->xMin;
        newParent->yMax = record->yMax;
        newParent->xMax = record->xMax;
        newParent->yMin = record->yMin;
        return;
    }
    // A minimum of -1, which is 0xFFFF in 16 bits, does not lower the parent's edge.
    if (static_cast<std::uint16_t>(record->xMin) != 0xFFFF && record->xMin < newParent->xMin)
        newParent->xMin = record->xMin;
    if (static_cast<std::uint16_t>(record->yMin) != 0xFFFF && record->yMin < newParent->yMin)
        newParent->yMin = record->yMin;
    if (record->xMax > newParent->xMax) newParent->xMax = record->xMax;
    if (record->yMax > newParent->yMax) newParent->yMax = record->yMax;
}

namespace {

// One unbroken stretch of ink in a row, both columns inclusive, with the component it was given
// to.
struct Run {
    std::uint16_t first;
    std::uint16_t last;
    ComponentRecord* owner;
};

// Labels ink in a single pass over the rows by comparing each run with the runs of the row before.
// Both run lists are in column order, and cursor moves through the previous one without going back
// during a row. The last member is the tail of the group's list, where new components are added.
// Label 0 stays free for background.
struct Labeller {
    ComponentPool* pool;
    ComponentRecord* group;
    std::uint16_t* labels;
    int width;
    Run* previousRuns;
    int previousCount = 0;
    Run* currentRuns;
    int currentCount = 0;
    int cursor = 0;
    ComponentRecord* last = nullptr;
    std::uint32_t nextLabel = 1;
    bool labelsExhausted = false;

    // Both rows are searched, because a run already stored for the current row may belong to the
    // component about to be deleted and would keep a stale pointer.
    void replaceOwner(ComponentRecord* from, ComponentRecord* to) {
        for (int i = 0; i < previousCount; ++i)
            if (previousRuns[i].owner == from) previousRuns[i].owner = to;
        for (int i = 0; i < currentCount; ++i)
            if (currentRuns[i].owner == from) currentRuns[i].owner = to;
    }

    // The other's pixels take the kept label; the other is deleted.
    void merge(ComponentRecord* kept, ComponentRecord* other) {
        // yMin needs no update: labelRun keeps the component that starts lower, or the attached
        // one when both start on the same row.
        if (other->xMin < kept->xMin) kept->xMin = other->xMin;
        if (other->xMax > kept->xMax) kept->xMax = other->xMax;
        if (other->yMax > kept->yMax) kept->yMax = other->yMax;
        std::uint16_t from = static_cast<std::uint16_t>(other->label);
        std::uint16_t to = static_cast<std::uint16_t>(kept->label);
        // The box covers every pixel labelled so far, so the search can stay inside it.
        for (int y = other->yMin; y <= other->yMax; ++y) {
            std::uint16_t* row = labels + static_cast<std::size_t>(y) * width;
            for (int x = other->xMin; x <= other->xMax; ++x)
                if (row[x] == from) row[x] = to;
        }
        kept->pixelCount += other->pixelCount;
        replaceOwner(other, kept);
        // The tail must step back before the deletion, or the next component would be linked
        // behind a freed record.
        if (last == other) last = other->previous;
        DeleteComponent(pool, other);
    }

    bool labelRun(int x0, int x1, int y) {
        // The run covers columns x0 to x1 - 1, as x1 is the first column after it.
        int lastColumn = x1 - 1;
        ComponentRecord* attached = nullptr;
        while (cursor < previousCount) {
            const Run& p = previousRuns[cursor];
            // Diagonal contact counts as touching. For a run over columns 5 to 7, a previous run
            // starting at 8 or ending at 4 touches it, while one starting at 9 or ending at 3 does
            // not.
            if (p.first > x1) break;
            if (p.last + 1 < x0) {
                ++cursor;
                continue;
            }
            ComponentRecord* c = p.owner;
            if (c) {
                if (!attached) {
                    attached = c;
                } else if (attached != c) {
                    // A second owner means that this run connects two components, so they become
                    // one. The lower-starting one is kept, which merge depends on.
                    ComponentRecord* kept = c->yMin < attached->yMin ? c : attached;
                    ComponentRecord* other = kept == c ? attached : c;
                    merge(kept, other);
                    attached = kept;
                }
            }
            // A previous run that ends before this one is used up. One that ends on the same
            // column is too, since the next run starts at least two columns further on. One that
            // reaches further stays under the cursor, as the next run may touch it.
            if (p.last < lastColumn) {
                ++cursor;
                continue;
            }
            if (p.last == lastColumn) ++cursor;
            break;
        }
        if (attached) {
            // Rows arrive in rising order, so the current row is the new yMax.
            attached->yMax = static_cast<std::int16_t>(y);
            if (x0 < attached->xMin) attached->xMin = static_cast<std::int16_t>(x0);
            if (lastColumn > attached->xMax) attached->xMax = static_cast<std::int16_t>(lastColumn);
            attached->pixelCount += x1 - x0;
        } else {
            // Labels are 16-bit: a line that needs label 65,536 is given up.
            if (nextLabel > 0xFFFF) {
                labelsExhausted = true;
                return false;
            }
            Box box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y),
                    static_cast<std::int16_t>(lastColumn), static_cast<std::int16_t>(y)};
            attached = AddComponent(pool, group, last, last ? last->next : group->firstChild, box);
            // With the pool exhausted the run stays unlabelled and is not stored. The caller
            // ignores this result and carries on; only running out of labels stops the scan.
            if (!attached) return false;
            attached->label = nextLabel++;
            attached->pixelCount = x1 - x0;
            last = attached;
        }
        std::uint16_t* row = labels + static_cast<std::size_t>(y) * width;
        // Painted after any merge, so the run gets the label that survived.
        for (int x = x0; x <= lastColumn; ++x)
            row[x] = static_cast<std::uint16_t>(attached->label);
        currentRuns[currentCount++] =
            Run{static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(lastColumn), attached};
        return true;
    }
};

}  // namespace

// Labels are written only where there is ink, so the map must be zeroed beforehand.
bool ExtractComponents(ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image) {
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    const int stride = rowBytes(width);
    // Runs in a row are separated by at least one blank pixel, so 5 columns hold at most 3. The
    // single allocation holds two such lists, one for each row being compared.
    const int runCapacity = (width + 1) / 2;
    Run* runs = static_cast<Run*>(std::malloc(sizeof(Run) * 2 * (runCapacity > 0 ? runCapacity : 1)));
    if (!runs) return false;
    ComponentRecord* line = AddLine(pool, nullptr, nullptr, Box{});
    // The group's box stays at zero here; SortLineGroup gives it its real edges.
    ComponentRecord* group = line ? AddGroup(pool, line, nullptr, nullptr, Box{}) : nullptr;
    if (!group) {
        if (line) DeleteLine(pool, line);
        std::free(runs);
        return false;
    }
    Labeller l{pool, group, labels, width, runs, 0, runs + runCapacity, 0};
    for (int y = 0; y < height && !l.labelsExhausted; ++y) {
        const std::uint8_t* row = image.bits + static_cast<std::size_t>(y) * stride;
        // The first column of the run being read, or -1 outside ink.
        int open = -1;
        auto pixel = [&](int x, bool ink) {
            if (ink) {
                if (open < 0) open = x;
            } else if (open >= 0) {
                l.labelRun(open, x, y);
                open = -1;
            }
        };
        int whole = width / 8;
        for (int b = 0; b < whole; ++b) {
            std::uint8_t v = row[b];
            // Clear bits are ink and the highest bit is the leftmost pixel. A byte of 0xFF can
            // only close a run and one of 0x00 can only open or extend it, so neither needs its
            // bits examined.
            if (v == 0xFF) {
                pixel(8 * b, false);
            } else if (v == 0x00) {
                if (open < 0) open = 8 * b;
            } else {
                for (int bit = 0; bit < 8; ++bit)
                    pixel(8 * b + bit, ((v >> (7 - bit)) & 1) == 0);
            }
        }
        for (int bit = 0; bit < width % 8; ++bit)
            pixel(8 * whole + bit, ((row[whole] >> (7 - bit)) & 1) == 0);
        // A run that reaches the right edge has no blank pixel to close it.
        if (open >= 0) l.labelRun(open, width, y);
        // The finished row becomes the previous one and its predecessor's buffer is reused. The
        // cursor must restart for the new row.
        Run* swap = l.previousRuns;
        l.previousRuns = l.currentRuns;
        l.previousCount = l.currentCount;
        l.currentRuns = swap;
        l.currentCount = 0;
        l.cursor = 0;
    }
    std::free(runs);
    // On failure the line goes with everything below it, so the pool holds no partial result.
    if (l.labelsExhausted || HasNoChildren(group)) {
        DeleteLine(pool, line);
        return false;
    }
    // The labels used (1 when none), so that later cuts can take fresh ones.
    line->label = l.nextLabel > 1 ? l.nextLabel - 1 : 1;
    return true;
}

int CheckComponentCount(const ComponentRecord* group) {
    std::uint32_t count = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        ++count;
    if (count > 1024) return 2;
    // The width comes from the group's box, which must be up to date.
    std::uint16_t width = static_cast<std::uint16_t>(group->xMax + 1 - group->xMin);
    // Tells whether there are fewer than 9.6 columns per component: 480 columns with 50 components
    // give 0, with 51 they give 1.
    return 5u * width < 48u * count ? 1 : 0;
}

int CheckDenseComponentCount(const ComponentRecord* group) {
    std::uint32_t n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        ++n;
    if (n > 1024) return 2;
    const std::uint32_t width = static_cast<std::uint16_t>(group->xMax - group->xMin + 1);
    // Stands ahead of the small-count exit, so even a few components can be too many for a very
    // narrow line. For 100 columns, 107 components pass this test and 108 give 2.
    if (14 * n >= 15 * width) return 2;
    // Up to ten components are not called crowded; for 100 columns the eleventh gives 1, since 500
    // < 528.
    if (n < 11) return 0;
    return 5 * width < 48 * n ? 1 : 0;
}

void PaintLabelledPixels(const std::uint16_t* labels, std::uint8_t* bitmap, int width, int height,
                         int rowLength) {
    // Writes only ink, so the caller fills the bitmap with background first. The label map has no
    // row padding, while the bitmap's rows are rowLength apart.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (labels[static_cast<std::size_t>(y) * width + x])
                bitmap[static_cast<std::size_t>(y) * rowLength + x] = 0;
}

void FillInkHoles(std::uint8_t* bitmap, int width, int height, int rowLength) {
    // Without an inner row there is nothing to fill, as edge pixels lack some of the eight
    // neighbours.
    if (height < 3) return;
    std::vector<std::uint8_t> copy;
    try {
        // Neighbours are read from a copy so that a pixel filled now does not help to fill the
        // next one. If the copy cannot be made, the bitmap stays unchanged.
        copy.assign(bitmap, bitmap + static_cast<std::size_t>(rowLength) * height);
    } catch (...) {
        return;
    }
    auto ink = [&](int x, int y) { return copy[static_cast<std::size_t>(y) * rowLength + x] == 0; };
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            if (ink(x, y)) continue;
            int n = ink(x - 1, y - 1) + ink(x, y - 1) + ink(x + 1, y - 1) + ink(x - 1, y) + ink(x + 1, y) +
                    ink(x - 1, y + 1) + ink(x, y + 1) + ink(x + 1, y + 1);
            // A blank pixel turns to ink when at least five of its eight neighbours are ink.
            if (n >= 5) bitmap[static_cast<std::size_t>(y) * rowLength + x] = 0;
        }
}

void PackByteBitmap(ocr::OcrImage image, const std::uint8_t* bitmap, int width, int height,
                    int imageRowLength, int rowLength) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.bits + static_cast<std::size_t>(y) * imageRowLength;
        const std::uint8_t* src = bitmap + static_cast<std::size_t>(y) * rowLength;
        for (int x = 0; x < width; ++x) {
            // Column 10 is byte 1 with mask 0x20. A non-zero byte sets the bit to blank and 0
            // clears it to ink; padding bits after the last column are left alone.
            std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
            if (src[x])
                row[x >> 3] |= mask;
            else
                row[x >> 3] &= static_cast<std::uint8_t>(~mask);
        }
    }
}

void UnpackLineBitmap(ocr::OcrImage image, std::uint8_t* bitmap) {
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    const int stride = rowBytes(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.bits + static_cast<std::size_t>(y) * stride;
        // Only ink is written, so the bitmap must arrive filled with background. Its rows are
        // exactly width bytes apart.
        for (int x = 0; x < width; ++x)
            if (((row[x >> 3] >> (7 - (x & 7))) & 1) == 0)
                bitmap[static_cast<std::size_t>(y) * width + x] = 0;
    }
}

bool CleanAndRelabelLine(ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image) {
    const int width = image.header->biWidth, height = image.header->biHeight;
    // One byte per pixel, with rows rounded up to a multiple of 32: 33 columns take 64 bytes here
    // and 8 in the packed image.
    const int stride = (width + 31) / 32 * 32;
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(stride) * height));
    // Without memory for the cleaning, the line keeps its labels and records and counts as usable,
    // hence true.
    if (!bytes) return true;
    std::memset(bytes, 1, static_cast<std::size_t>(stride) * height);
    // The bitmap is rebuilt from the labels, so this has to come before they are cleared. Ink
    // without a label turns blank in the image, which is overwritten in place.
    PaintLabelledPixels(labels, bytes, width, height, stride);
    FillInkHoles(bytes, width, height, stride);
    PackByteBitmap(image, bytes, width, height, (width + 31) / 32 * 4, stride);
    std::free(bytes);
    // From here on all earlier record pointers are invalid, and false means that there is no
    // usable line left.
    FreeComponentPool(pool);
    if (!InitComponentPool(pool, 100, 50)) return false;
    // Old labels under pixels that are now blank would otherwise remain, as extraction writes only
    // under ink.
    std::memset(labels, 0, 2 * static_cast<std::size_t>(width) * height);
    if (!ExtractComponents(pool, labels, image)) return false;
    SortLineGroup(pool, LineGroup(pool));
    return true;
}

ComponentRecord* ExtractDenseLineGroup(ComponentPool* pool, std::uint16_t* labels, ocr::OcrImage image) {
    // Set before the pool is initialised, which carries the flag over.
    pool->caseFitOnAlloc = false;
    if (!InitComponentPool(pool, 100, 50)) return nullptr;
    if (!ExtractComponents(pool, labels, image)) return nullptr;
    ComponentRecord* G = LineGroup(pool);
    if (!G || HasNoChildren(G)) return nullptr;
    // The crowding check reads the group's width, so the box has to be set by the sort first.
    SortLineGroup(pool, G);
    const int crowded = CheckDenseComponentCount(G);
    if (crowded == 2) return nullptr;
    // Cleaning rebuilds the pool, so the group is fetched again. The density is not checked a
    // second time.
    if (crowded == 1) {
        if (!CleanAndRelabelLine(pool, labels, image)) return nullptr;
        G = LineGroup(pool);
        if (!G || HasNoChildren(G)) return nullptr;
    }
    return G;
}

}  // namespace alphaline
