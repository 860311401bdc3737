// Rule passes over a Japanese cell list that no pass order runs: narrow pieces of a short line of large
// characters, double-byte readings of pieces among single-byte text, and a short square line read as one
// character. They take the context the other passes take and can join the order.
#include <algorithm>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::BoxAt;
using jocr::CodeAt;

}  // namespace

int JaRuleShortLineJoin(CocrLineContext* c) {
    const int kW = c->hanziWidth, kH = c->hanziHeight;
    int i = 0;
    if (kW < 60 || c->pathLength > 4) return i;
    for (; i < c->pathLength; ++i) {
        const PackedRect a = BoxAt(c, i);
        if (!(3 * BoxWidth(a) < 2 * kW)) continue;
        int j = c->pathLength - 1;
        for (int t = i + 1; t < c->pathLength; ++t)
            if (BoxAt(c, t).right - a.left > kW) {
                j = t;
                break;
            }
        if (3 * BoxWidth(BoxAt(c, j)) > 2 * kW) --j;
        if (j <= i) continue;
        bool wide = false;
        for (int t = i; t <= j; ++t)
            wide = wide || IsDoubleByte(CodeAt(c, t));
        if (!wide) continue;
        const int probe = SegLatticeCell(c, i, j, 0);
        if (probe < 0) continue;
        const SegmentCell& merged = c->cells[probe];
        if (4 * BoxHeight(merged.box) > 3 * kH)
            SegPathMerge(c, i, j, merged.cand.count > 0 ? merged.cand.codes[0] : 0);
    }
    return i;
}

void JaRuleSplitLoneDoubleByte(CocrLineContext* c) {
    for (int k = 0; k < c->pathLength; ++k) {
        if (CellSpan(c, c->path[k]) < 2 || !IsDoubleByte(CodeAt(c, k))) continue;
        if (IsDoubleByte(CodeAt(c, k - 1)) || IsDoubleByte(CodeAt(c, k + 1))) continue;
        if (SegPathSplit(c, k, 0, 0) != 0) ++k;
    }
}

int JaRuleWholeLineJoin(CocrLineContext* c) {
    if (c->line == nullptr || c->pathLength < 2) return 0;
    const PackedRect line = c->line->box;
    if (10 * BoxWidth(line) > 12 * BoxHeight(line)) return 0;
    PackedRect u = BoxAt(c, 0);
    for (int k = 1; k < c->pathLength; ++k) {
        const PackedRect b = BoxAt(c, k);
        u.top = std::max(u.top, b.top);
        u.bottom = std::min(u.bottom, b.bottom);
    }
    u.right = BoxAt(c, c->pathLength - 1).right;
    if (10 * BoxWidth(u) > 12 * BoxHeight(u)) return 0;
    const int x = SegPathMerge(c, 0, c->pathLength - 1, 0);
    return x < 0 ? 0 : x;
}

}  // namespace ocr
