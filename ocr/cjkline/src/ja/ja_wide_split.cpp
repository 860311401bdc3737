// Touching characters that form one segment much wider than a kanji: the segment is cut at the valleys of
// its column ink profile, the pieces and their unions are read, the cheapest reading chosen, and the
// line's lattice rebuilt with the pieces as segments of their own. No pass order runs it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

bool InkAt(OcrImage page, int x, int y) {
    if (page.header == nullptr || x < 0 || y < 0 || x >= page.header->biWidth ||
        y >= std::abs(page.header->biHeight))
        return false;
    const std::int64_t stride = DibStride(page.header->biWidth, 1);
    return (page.bits[y * stride + (x >> 3)] & (0x80 >> (x & 7))) == 0;
}

}  // namespace

std::uint8_t* JaBoxInkCrop(const CocrLineContext* c, PackedRect box) {
    const int W = BoxWidth(box), H = BoxHeight(box);
    auto* crop = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(W) * H, 1));
    if (crop == nullptr) return nullptr;
    for (int r = 0; r < H; ++r)
        for (int x = 0; x < W; ++x)
            crop[static_cast<std::size_t>(r) * W + x] = InkAt(c->page, box.left + x, box.top - r) ? 1 : 0;
    return crop;
}

std::uint8_t* JaColumnProfile(const std::uint8_t* crop, int W, int H) {
    auto* buffer = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(W), 8));
    if (buffer == nullptr) return nullptr;
    auto* prof = reinterpret_cast<std::uint16_t*>(buffer);
    auto* valley = reinterpret_cast<float*>(buffer + 4 * static_cast<std::size_t>(W));
    for (int x = 0; x < W; ++x) {
        int first = -1, last = -1;
        for (int r = 0; r < H; ++r)
            if (crop[static_cast<std::size_t>(r) * W + x] != 0) {
                if (first < 0) first = r;
                last = r;
            }
        prof[x] = static_cast<std::uint16_t>(first < 0 ? 0 : last - first + 1);
    }
    for (int x = 0; x < W; ++x) {
        float v = 0;
        if (x >= 1) v += static_cast<float>(prof[x - 1] - prof[x]);
        if (x + 1 < W) v += static_cast<float>(prof[x + 1] - prof[x]);
        valley[x] = v / static_cast<float>(prof[x] + 1);
    }
    return buffer;
}

int JaProfileCuts(const std::uint8_t* buffer, int W, int H, std::vector<std::int16_t>* cuts) {
    const auto* prof = reinterpret_cast<const std::uint16_t*>(buffer);
    const auto* valley = reinterpret_cast<const float*>(buffer + 4 * static_cast<std::size_t>(W));
    cuts->assign(1, 0);
    for (int x = 0; x < W; ++x)
        if (10 * valley[x] >= 7) cuts->push_back(static_cast<std::int16_t>(x));
    if (cuts->size() > 1 && cuts->back() != W - 1) cuts->push_back(static_cast<std::int16_t>(W - 1));
    for (int i = 0; i + 1 < static_cast<int>(cuts->size());) {
        const int count = static_cast<int>(cuts->size());
        const int d = (*cuts)[i + 1] - (*cuts)[i];
        if (d > H / 8 && d >= 3) {
            ++i;
            continue;
        }
        if (count == 2 && i == 0) break;
        if (i == 0) {
            cuts->erase(cuts->begin() + 1);
        } else if (i + 1 != count - 1 && std::abs(prof[(*cuts)[i]] - prof[(*cuts)[i + 1]]) > 2 &&
                   prof[(*cuts)[i]] <= prof[(*cuts)[i + 1]]) {
            cuts->erase(cuts->begin() + i + 1);
        } else {
            cuts->erase(cuts->begin() + i);
            --i;
        }
    }
    const int count = static_cast<int>(cuts->size());
    cuts->push_back(-1);
    return count;
}

int JaSubSegmentPath(CocrLineContext* c, PackedRect box, const std::uint8_t* crop, SegmentCell* sub,
                     const std::vector<std::int16_t>& cuts, int cutCount, std::vector<std::int16_t>* path) {
    path->clear();
    if (cutCount < 2) return 0;
    const int m = cutCount - 1, W = BoxWidth(box), H = BoxHeight(box);
    for (int k = 0; k < m; ++k) {
        const int x0 = cuts[k] + (k > 0 ? 1 : 0), x1 = cuts[k + 1];
        int top = -1, bottom = -1;
        for (int r = 0; r < H; ++r)
            for (int x = x0; x <= x1 && x < W; ++x)
                if (crop[static_cast<std::size_t>(r) * W + x] != 0) {
                    if (top < 0) top = r;
                    bottom = r;
                }
        if (top < 0) top = 0, bottom = H - 1;
        sub[k] = SegmentCell{};
        sub[k].box = {static_cast<std::int16_t>(box.left + x0), static_cast<std::int16_t>(box.top - top),
                      static_cast<std::int16_t>(box.left + x1), static_cast<std::int16_t>(box.top - bottom)};
    }
    // The range search over the pieces as the segments of a lattice of their own.
    std::vector<std::uint16_t> marks(static_cast<std::size_t>(kSegMaxSpan) * m, 0);
    SegmentCell* cells = c->cells;
    std::uint16_t* lineMarks = c->marks;
    const std::int16_t n = c->segCount;
    c->cells = sub;
    c->marks = marks.data();
    c->segCount = static_cast<std::int16_t>(m);
    std::vector<std::int16_t> out(static_cast<std::size_t>(m), 0);
    std::uint16_t count = 0;
    const std::int32_t cost = SegRangeBestPath(c, c->hanziWidth, out.data(), &count, 0, m - 1, 0);
    c->cells = cells;
    c->marks = lineMarks;
    c->segCount = n;
    if (cost < 0) return -1;
    path->assign(out.rend() - count, out.rend());
    return count;
}

void JaRuleSplitWidePrimitive(CocrLineContext* c) {
    const int kW = c->hanziWidth;
    if (kW < 1 || c->pathLength == 0) return;
    for (int pos = 0; pos < c->pathLength; ++pos) {
        const int index = c->path[pos];
        if (CellSpan(c, index) != 1) continue;
        const PackedRect box = c->cells[index].box;
        const int W = BoxWidth(box), H = BoxHeight(box);
        if (!(W > (17 * kW) / 10 && 10 * W > 15 * H)) continue;
        std::uint8_t* crop = JaBoxInkCrop(c, box);
        if (crop == nullptr) continue;
        std::uint8_t* profile = JaColumnProfile(crop, W, H);
        std::vector<std::int16_t> cuts, pieces;
        const int cutCount = profile != nullptr ? JaProfileCuts(profile, W, H, &cuts) : 0;
        std::free(profile);
        std::vector<SegmentCell> sub(static_cast<std::size_t>(kSegMaxSpan) * std::max(cutCount, 1));
        const int count =
            cutCount > 2 ? JaSubSegmentPath(c, box, crop, sub.data(), cuts, cutCount, &pieces) : 0;
        std::free(crop);
        const int n = c->segCount, p = CellFirst(c, index), added = count - 1;
        // The segment arrays of the line hold 299 segments at most.
        if (count < 2 || n + added > kSegMaxSegments - 1) continue;
        const int n2 = n + added;
        JocrLineContext fresh;
        if (!SegLatticeAlloc(&fresh, c->line, n2)) continue;
        const auto renumber = [&](int first) { return first > p ? first + added : first; };
        for (int span = 1; span <= kSegMaxSpan; ++span)
            for (int f = 0; f + span <= n; ++f) {
                const int from = (span - 1) * n + f, nf = renumber(f);
                if (nf + span > n2) continue;
                const int to = (span - 1) * n2 + nf;
                fresh.cells[to] = c->cells[from];
                fresh.marks[to] = c->marks[from];
            }
        for (int k = 0; k < count; ++k) {
            SegmentCell piece = sub[pieces[k]];
            if (piece.score == kCellScoreImpossible) JaClassifyCell(c, &piece, kW, 0, 1);
            fresh.cells[p + k] = piece;
            fresh.marks[p + k] = SEG_MARK_ON_PATH;
        }
        if (count <= kSegMaxSpan) {
            const int all = (count - 1) * n2 + p;
            fresh.cells[all] = c->cells[index];
            fresh.marks[all] = SEG_MARK_ON_PATH;
        }
        // The segment sizes, gaps and flags, the pieces in place of the wide segment.
        for (int s = n - 1; s > p; --s) {
            c->sizes[s + added] = c->sizes[s];
            c->gaps[s + added] = c->gaps[s];
            c->shapes[s + added] = c->shapes[s];
        }
        const std::int16_t gapAfter = c->gaps[p];
        for (int k = 0; k < count; ++k) {
            const PackedRect b = fresh.cells[p + k].box;
            c->sizes[p + k] = {BoxWidth(b), BoxHeight(b)};
            c->shapes[p + k] = 0;
            c->gaps[p + k] = k + 1 < count
                                 ? static_cast<std::int16_t>(fresh.cells[p + k + 1].box.left - b.right - 1)
                                 : gapAfter;
        }
        // The cell list in the new numbering.
        int length = 0;
        for (int k = 0; k < c->pathLength; ++k) {
            const int x = c->path[k];
            if (k == pos) {
                for (int t = 0; t < count; ++t)
                    fresh.path[length++] = static_cast<std::int16_t>(p + t);
                continue;
            }
            fresh.path[length++] =
                static_cast<std::int16_t>((CellSpan(c, x) - 1) * n2 + renumber(CellFirst(c, x)));
        }
        SegFreeBuffers(c);
        c->cells = fresh.cells;
        c->marks = fresh.marks;
        c->bestPath = fresh.bestPath;
        c->path = fresh.path;
        c->segCount = static_cast<std::int16_t>(n2);
        c->pathLength = static_cast<std::int16_t>(length);
        pos += added;
    }
}

}  // namespace ocr
