// Table frames from the joined lines: where horizontal and vertical lines meet, the clusters of lines
// that meet, the cells found between junctions, and each valid table written into the result with its
// lines, frame strokes, cells and the text of each cell.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "docanalysis/frame_lines.h"
#include "docanalysis/stroke_box.h"

HWR_NAMESPACE_BEGIN

namespace {

constexpr uint8_t kTransAttribute[16] = {15, 12, 3, 0, 6, 20, 18, 0, 9, 24, 17, 0, 0, 0, 0, 0};
constexpr int32_t kCrossFactor[16] = {1, 1, 1, 0, 1, 1024, 1024, 0, 1, 1024, 1024, 0, 0, 0, 0, 0};

struct FrameJunction {
    int32_t x1, y1, x2, y2;
    uint8_t code, attribute;
    int16_t row, column;  // for a cell's top-left corner: the cell's bottom row and right column
    int32_t corner;
};

struct FrameCluster {
    int32_t rect[4];
    uint8_t kind;  // 0 table, 1 single rectangle, 2 lines without junctions, 3 partial frame
};

struct CellField {
    int32_t rect[4];
    int16_t cluster, left, right, top, bottom;
};

struct Matrix {
    int h = 0, v = 0;
    std::vector<FrameJunction> at;
    FrameJunction& operator()(int i, int j) { return at[static_cast<size_t>(i * v + j)]; }
};

int findRoot(std::vector<int>& label, int i) {
    while (label[static_cast<size_t>(i)] != i)
        i = label[static_cast<size_t>(i)];
    return i;
}

// Junctions of the lines of each group, and the cluster of every line (horizontal i, vertical h + j).
int myBuildRelationMatrix(const FrameLines& H, const FrameLines& V, Matrix& m, std::vector<int>& labels,
                          const std::vector<int>& groupOf, int u) {
    const int nh = static_cast<int>(H.size()), nv = static_cast<int>(V.size());
    const int32_t t = 25 * u;
    m.h = nh, m.v = nv;
    m.at.assign(static_cast<size_t>(nh * nv), FrameJunction{});
    labels.resize(static_cast<size_t>(nh + nv));
    std::iota(labels.begin(), labels.end(), 0);
    for (int i = 0; i < nh; ++i)
        for (int j = 0; j < nv; ++j) {
            if (groupOf[static_cast<size_t>(i)] != groupOf[static_cast<size_t>(nh + j)]) continue;
            const FrameLine &h = H[static_cast<size_t>(i)], &v = V[static_cast<size_t>(j)];
            if (!(h.x2 >= v.x1 - t && v.x2 + t >= h.x1 && h.y2 + t >= v.y1 && v.y2 >= h.y1 - t)) continue;
            FrameJunction& f = m(i, j);
            const bool vUnit = v.y2 - v.y1 == 1, hUnit = h.x2 - h.x1 == 1;
            if (vUnit && hUnit) continue;
            if (vUnit || hUnit) {
                f.code = vUnit ? 0x10 : 0x20;
            } else {
                const int across = h.x1 >= v.x1 - t ? 8 : (v.x2 + t >= h.x2 ? 4 : 0);
                const int along = v.y1 < h.y1 - t ? (v.y2 <= h.y2 + t ? 1 : 0) : 2;
                f.code = static_cast<uint8_t>(across + along);
                f.attribute = kTransAttribute[f.code];
            }
            f.x1 = v.x1, f.y1 = h.y1, f.x2 = v.x2, f.y2 = h.y2;
            f.row = static_cast<int16_t>(i), f.column = static_cast<int16_t>(j);
            const int a = findRoot(labels, i), b = findRoot(labels, nh + j);
            if (a != b) labels[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        }
    // Clusters numbered 0, 1, 2 ... in order of their first line.
    std::vector<int> number(labels.size(), -1);
    int clusters = 0;
    for (size_t k = 0; k < labels.size(); ++k) {
        const int r = findRoot(labels, static_cast<int>(k));
        if (number[static_cast<size_t>(r)] < 0) number[static_cast<size_t>(r)] = clusters++;
        labels[k] = r;
    }
    for (int& l : labels)
        l = number[static_cast<size_t>(l)];
    return clusters;
}

std::vector<FrameCluster> myClassCluster(const FrameLines& H, const FrameLines& V, Matrix& m,
                                         const std::vector<int>& labels, int count, bool far) {
    std::vector<FrameCluster> clusters(static_cast<size_t>(count));
    std::vector<int64_t> score(static_cast<size_t>(count), 0);
    for (FrameCluster& c : clusters)
        c.rect[0] = c.rect[1] = INT32_MAX, c.rect[2] = c.rect[3] = INT32_MIN;
    const int nh = m.h;
    auto grow = [&](int k, const FrameLine& l) {
        int32_t* r = clusters[static_cast<size_t>(k)].rect;
        r[0] = std::min(r[0], l.x1), r[1] = std::min(r[1], l.y1), r[2] = std::max(r[2], l.x2),
        r[3] = std::max(r[3], l.y2);
    };
    for (int i = 0; i < nh; ++i) {
        grow(labels[static_cast<size_t>(i)], H[static_cast<size_t>(i)]);
        for (int j = 0; j < m.v; ++j)
            if (m(i, j).attribute != 0)
                score[static_cast<size_t>(labels[static_cast<size_t>(i)])] +=
                    kCrossFactor[m(i, j).code & 0xF];
    }
    for (int j = 0; j < m.v; ++j)
        grow(labels[static_cast<size_t>(nh + j)], V[static_cast<size_t>(j)]);
    for (int k = 0; k < count; ++k) {
        const int64_t s = score[static_cast<size_t>(k)];
        clusters[static_cast<size_t>(k)].kind = s == 4096 ? 1 : s == 0 ? 2 : (s > 4096 || far) ? 0 : 3;
    }
    return clusters;
}

void clearJunction(FrameJunction& f) {
    f.x1 = f.y1 = f.x2 = f.y2 = 0;
    f.code = f.attribute = 0;
}

bool rightEnd(int code) {
    return code == 4 || code == 5 || code == 6;
}
bool leftEnd(int code) {
    return code == 8 || code == 9 || code == 10;
}
bool topEnd(int code) {
    return code == 2 || code == 6 || code == 10;
}
bool bottomEnd(int code) {
    return code == 1 || code == 5 || code == 9;
}

// Junctions on lines too short to bound a cell go, and of two junctions at the same end of a line the
// extra one goes (both when the line barely reaches past them).
void ReCheckMatrix(Matrix& m, const FrameLines& H, const FrameLines& V, int u) {
    const int32_t c = 20 * u;
    for (int i = 0; i < m.h; ++i)
        for (int j = 0; j < m.v; ++j) {
            FrameJunction& f = m(i, j);
            if (f.attribute == 0) continue;
            const FrameLine &h = H[static_cast<size_t>(i)], &v = V[static_cast<size_t>(j)];
            if (h.x2 - h.x1 < c || v.y2 - v.y1 < c) clearJunction(f);
        }
    for (int i = 0; i < m.h; ++i) {
        const FrameLine& h = H[static_cast<size_t>(i)];
        for (int j = 0; j < m.v; ++j) {
            FrameJunction& a = m(i, j);
            if (a.attribute == 0) continue;
            int k = j + 1;
            while (k < m.v && m(i, k).attribute == 0)
                ++k;
            if (k >= m.v) break;
            FrameJunction& b = m(i, k);
            const int32_t reach = (h.x2 - h.x1) + (a.x1 - b.x2);
            if (rightEnd(a.code) && a.code == b.code) {
                clearJunction(b);
                if (reach <= c) clearJunction(a);
            } else if (leftEnd(a.code) && a.code == b.code) {
                clearJunction(a);
                if (reach <= c) clearJunction(b);
            }
        }
    }
    for (int j = 0; j < m.v; ++j) {
        const FrameLine& v = V[static_cast<size_t>(j)];
        for (int i = 0; i < m.h; ++i) {
            FrameJunction& a = m(i, j);
            if (a.attribute == 0) continue;
            int k = i + 1;
            while (k < m.h && m(k, j).attribute == 0)
                ++k;
            if (k >= m.h) break;
            FrameJunction& b = m(k, j);
            const int32_t reach = (v.y2 - v.y1) + (a.y1 - b.y2);
            if (topEnd(a.code) && a.code == b.code) {
                clearJunction(a);
                if (reach <= c) clearJunction(b);
            } else if (bottomEnd(a.code) && a.code == b.code) {
                clearJunction(b);
                if (reach <= c) clearJunction(a);
            }
        }
    }
}

// Ends of lines that stop inside the width of a crossing line move to its edge.
void tarrin_CheckPoint(FrameLines& H, FrameLines& V) {
    for (FrameLine& v : V)
        for (const FrameLine& h : H) {
            if (int16_t(v.y1) > int16_t(h.y1) && int16_t(v.y1) < int16_t(h.y2))
                v.y1 = h.y2;
            else if (int16_t(v.y2) > int16_t(h.y1) && int16_t(v.y2) < int16_t(h.y2))
                v.y2 = h.y1;
        }
    for (FrameLine& h : H)
        for (const FrameLine& v : V) {
            if (int16_t(h.x1) > int16_t(v.x1) && int16_t(h.x1) < int16_t(v.x2))
                h.x1 = v.x2;
            else if (int16_t(h.x2) > int16_t(v.x1) && int16_t(h.x2) < int16_t(v.x2))
                h.x2 = v.x1;
        }
}

// Cells between junctions: a top-left corner, the next top-right corner of its row, and the first
// bottom-right corner below that.
int mySearchMatchPair(FrameLines& H, FrameLines& V, Matrix& m, const std::vector<int>& labels) {
    int cells = 0;
    for (int i = 0; i < m.h; ++i)
        for (int j = 0; j < m.v; ++j) {
            FrameJunction& tl = m(i, j);
            if (labels[static_cast<size_t>(i)] != labels[static_cast<size_t>(m.h + j)] || !(tl.attribute & 1))
                continue;
            int k = j + 1;
            while (k < m.v && !(m(i, k).attribute & 2))
                ++k;
            if (k >= m.v) continue;
            int l = i + 1;
            while (l < m.h && !((m(l, k).attribute & 4) || m(l, k).corner))
                ++l;
            if (l >= m.h) continue;
            tl.row = static_cast<int16_t>(l), tl.column = static_cast<int16_t>(k);
            m(i, k).corner = 1;
            m(l, k).corner = 1;
            tl.code |= 0x40;  // marks a top-left corner of a found cell
            H[static_cast<size_t>(i)].flags |= kBoundsCell, H[static_cast<size_t>(l)].flags |= kBoundsCell;
            V[static_cast<size_t>(j)].flags |= kBoundsCell, V[static_cast<size_t>(k)].flags |= kBoundsCell;
            ++cells;
        }
    return cells;
}

std::vector<CellField> myBuildField(Matrix& m, const std::vector<int>& labels) {
    std::vector<CellField> fields;
    for (int i = 0; i < m.h; ++i)
        for (int j = 0; j < m.v; ++j) {
            const FrameJunction& tl = m(i, j);
            if (!(tl.code & 0x40)) continue;
            const FrameJunction& br = m(tl.row, tl.column);
            fields.push_back(CellField{{tl.x2 + 1, tl.y2 + 1, br.x1 - 1, br.y1 - 1},
                                       static_cast<int16_t>(labels[static_cast<size_t>(i)]),
                                       static_cast<int16_t>(j),
                                       tl.column,
                                       static_cast<int16_t>(i),
                                       tl.row});
        }
    return fields;
}

bool centreIn(const Box& b, const int32_t r[4]) {
    return b.cx() >= r[0] && b.cx() <= r[2] && b.cy() >= r[1] && b.cy() <= r[3];
}

AnalysisRect boundsOf(AnalysisPage* page, const std::vector<int>& strokes) {
    AnalysisRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int s : strokes) {
        const Box b = StrokeBox(page, s);
        r.left = std::min(r.left, b.l), r.top = std::min(r.top, b.t), r.right = std::max(r.right, b.r),
        r.bottom = std::max(r.bottom, b.b);
    }
    return r;
}

int16_t myGenerateOutPut(const std::vector<int>& labels, const std::vector<FrameCluster>& clusters,
                         const std::vector<CellField>& fields, FrameLines& H, FrameLines& V,
                         const AnalysisInk* ink, AnalysisResult* result, int16_t* attributes,
                         AnalysisPage* page, bool text, int pass) {
    if (clusters.empty() || page->strokeCount == 0 || fields.empty()) return 0;
    if (result->tables == nullptr) {
        result->tables = static_cast<TableRecord*>(std::calloc(clusters.size(), sizeof(TableRecord)));
        if (result->tables == nullptr) return 254;
        result->tableCount = 0;
    }
    const int nh = static_cast<int>(H.size());
    std::vector<int> tableOf(static_cast<size_t>(page->strokeCount), -1);
    for (size_t c = 0; c < clusters.size(); ++c) {
        if (clusters[c].kind != 0) continue;
        std::vector<const CellField*> cells;
        for (const CellField& f : fields)
            if (f.cluster == static_cast<int>(c)) cells.push_back(&f);
        if (cells.empty()) continue;
        double cw = 0, ch = 0;
        for (const CellField* f : cells)
            cw += f->rect[2] - f->rect[0], ch += f->rect[3] - f->rect[1];
        cw /= static_cast<double>(cells.size()), ch /= static_cast<double>(cells.size());
        // The table's lines: the cluster's lines that bound cells, and where each sits in the table's lists.
        std::vector<int> hIndex(H.size(), -1), vIndex(V.size(), -1), hLines, vLines;
        for (int i = 0; i < nh; ++i)
            if (labels[static_cast<size_t>(i)] == static_cast<int>(c) &&
                (H[static_cast<size_t>(i)].flags & kBoundsCell))
                hIndex[static_cast<size_t>(i)] = static_cast<int>(hLines.size()), hLines.push_back(i);
        for (size_t j = 0; j < V.size(); ++j)
            if (labels[static_cast<size_t>(nh) + j] == static_cast<int>(c) && (V[j].flags & kBoundsCell))
                vIndex[j] = static_cast<int>(vLines.size()), vLines.push_back(static_cast<int>(j));
        if (hLines.empty() || vLines.empty()) continue;
        TableRecord& t = result->tables[result->tableCount];
        t = TableRecord{};
        const int number = result->tableCount;
        t.cells = static_cast<CellRecord*>(std::calloc(cells.size(), sizeof(CellRecord)));
        t.hlines = static_cast<TableLine*>(std::calloc(hLines.size(), sizeof(TableLine)));
        t.vlines = static_cast<TableLine*>(std::calloc(vLines.size(), sizeof(TableLine)));
        if (t.cells == nullptr || t.hlines == nullptr || t.vlines == nullptr) {
            std::free(t.cells), std::free(t.hlines), std::free(t.vlines);
            t = TableRecord{};
            return 254;
        }
        t.cellCount = static_cast<int16_t>(cells.size());
        t.hlineCount = static_cast<int16_t>(hLines.size());
        t.vlineCount = static_cast<int16_t>(vLines.size());
        AnalysisRect tr{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (size_t k = 0; k < cells.size(); ++k) {
            const CellField& f = *cells[k];
            CellRecord& cell = t.cells[k];
            cell.rect = AnalysisRect{f.rect[0] - 1, f.rect[1] - 1, f.rect[2] + 1, f.rect[3] + 1};
            cell.leftLine = static_cast<int16_t>(vIndex[static_cast<size_t>(f.left)]);
            cell.rightLine = static_cast<int16_t>(vIndex[static_cast<size_t>(f.right)]);
            cell.topLine = static_cast<int16_t>(hIndex[static_cast<size_t>(f.top)]);
            cell.bottomLine = static_cast<int16_t>(hIndex[static_cast<size_t>(f.bottom)]);
            tr.left = std::min(tr.left, cell.rect.left), tr.top = std::min(tr.top, cell.rect.top);
            tr.right = std::max(tr.right, cell.rect.right), tr.bottom = std::max(tr.bottom, cell.rect.bottom);
        }
        tr = AnalysisRect{std::max(tr.left - 1, page->ink[0]), std::max(tr.top - 1, page->ink[1]),
                          std::min(tr.right + 1, page->ink[2]), std::min(tr.bottom + 1, page->ink[3])};
        const int32_t trect[4] = {tr.left, tr.top, tr.right, tr.bottom};
        if (!IsVaildTable(&t)) {
            std::free(t.cells), std::free(t.hlines), std::free(t.vlines);
            t = TableRecord{};
            if (pass == 1) {
                for (int i : hLines)
                    attributes[H[static_cast<size_t>(i)].stroke] = kAttrFree;
                for (int j : vLines)
                    attributes[V[static_cast<size_t>(j)].stroke] = kAttrFree;
                for (int s = 0; s < page->strokeCount; ++s)
                    if (centreIn(StrokeBox(page, s), trect)) attributes[s] = kAttrFree;
            }
            continue;
        }
        t.tableRect = tr;
        auto drawn = [&](const FrameLine& l) {
            return l.inserted == 0 && l.stroke >= 0 && l.stroke < page->strokeCount;
        };
        for (size_t k = 0; k < hLines.size(); ++k) {
            const FrameLine& l = H[static_cast<size_t>(hLines[k])];
            int32_t left = INT32_MAX, right = INT32_MIN;
            for (size_t m = 0; m < cells.size(); ++m)
                if (t.cells[m].topLine == static_cast<int>(k) || t.cells[m].bottomLine == static_cast<int>(k))
                    left = std::min(left, t.cells[m].rect.left),
                    right = std::max(right, t.cells[m].rect.right);
            const int32_t y = std::clamp(l.y1, tr.top, tr.bottom);
            t.hlines[k] =
                TableLine{static_cast<int16_t>(std::max(left - 1, page->ink[0])), static_cast<int16_t>(y),
                          static_cast<int16_t>(std::min(right + 1, page->ink[2])), static_cast<int16_t>(y)};
            if (drawn(l))
                attributes[l.stroke] = kAttrTableFrame, tableOf[static_cast<size_t>(l.stroke)] = number;
        }
        for (size_t k = 0; k < vLines.size(); ++k) {
            const FrameLine& l = V[static_cast<size_t>(vLines[k])];
            int32_t top = INT32_MAX, bottom = INT32_MIN;
            for (size_t m = 0; m < cells.size(); ++m)
                if (t.cells[m].leftLine == static_cast<int>(k) || t.cells[m].rightLine == static_cast<int>(k))
                    top = std::min(top, t.cells[m].rect.top),
                    bottom = std::max(bottom, t.cells[m].rect.bottom);
            const int32_t x = std::clamp(l.x1, tr.left, tr.right);
            t.vlines[k] =
                TableLine{static_cast<int16_t>(x), static_cast<int16_t>(std::max(top - 1, page->ink[1])),
                          static_cast<int16_t>(x), static_cast<int16_t>(std::min(bottom + 1, page->ink[3]))};
            if (drawn(l))
                attributes[l.stroke] = kAttrTableFrame, tableOf[static_cast<size_t>(l.stroke)] = number;
        }
        // Strokes across several cells and larger than a cell draw the frame too.
        for (int s = 0; s < page->strokeCount; ++s) {
            const Box b = StrokeBox(page, s);
            if (attributes[s] == kAttrTableFrame || !centreIn(b, trect)) continue;
            if (!(b.w() - 1 > cw || b.h() - 1 > ch)) continue;
            int inCells = 0;
            for (size_t m = 0; m < cells.size() && inCells < 2; ++m) {
                const AnalysisRect& r = t.cells[m].rect;
                const int32_t start = s == 0 ? 0 : page->strokeEnd[s - 1];
                for (int32_t p = start; p < page->strokeEnd[s] - 1; ++p) {
                    const point_type q = page->points[p];
                    if (q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom) {
                        ++inCells;
                        break;
                    }
                }
            }
            if (inCells > 1) attributes[s] = kAttrTableFrame, tableOf[static_cast<size_t>(s)] = number;
        }
        std::vector<int> frame;
        for (int s = 0; s < page->strokeCount; ++s)
            if (attributes[s] == kAttrTableFrame && tableOf[static_cast<size_t>(s)] == number)
                frame.push_back(s);
        t.frameStrokes = CopyStrokeRefs(ink, frame.data(), static_cast<int>(frame.size()));
        if (!frame.empty() && t.frameStrokes == nullptr) return 254;
        t.frameCount = static_cast<int16_t>(frame.size());
        if (!frame.empty()) t.strokeRect = boundsOf(page, frame);
        if (text) {
            std::vector<std::vector<int>> inCell(cells.size());
            for (int s = 0; s < page->strokeCount; ++s) {
                if (attributes[s] == kAttrTableFrame || attributes[s] == kAttrInCell) continue;
                const Box b = StrokeBox(page, s);
                for (size_t m = 0; m < cells.size(); ++m) {
                    const AnalysisRect& r = t.cells[m].rect;
                    const int32_t rr[4] = {r.left, r.top, r.right, r.bottom};
                    if (!centreIn(b, rr)) continue;
                    attributes[s] = kAttrInCell;
                    inCell[m].push_back(s);
                    break;
                }
            }
            for (size_t m = 0; m < cells.size(); ++m) {
                if (inCell[m].empty()) continue;
                SectionRecord* sec = static_cast<SectionRecord*>(std::calloc(1, sizeof(SectionRecord)));
                if (sec == nullptr) return 254;
                t.cells[m].texts = sec;
                t.cells[m].textCount = 1;
                sec->strokes = CopyStrokeRefs(ink, inCell[m].data(), static_cast<int>(inCell[m].size()));
                if (sec->strokes == nullptr) return 254;
                sec->strokeCount = static_cast<int16_t>(inCell[m].size());
                sec->rect = boundsOf(page, inCell[m]);
            }
        }
        ++result->tableCount;
    }
    if (result->tableCount == 0) {
        std::free(result->tables);
        result->tables = nullptr;
    }
    return 0;
}

}  // namespace

int IsVaildTable(const TableRecord* table) {
    int32_t sum = 0;
    for (int k = 0; k < table->cellCount; ++k) {
        const CellRecord& c = table->cells[k];
        sum += (int32_t(c.rightLine) - c.leftLine) * (int32_t(c.bottomLine) - c.topLine);
    }
    return sum == (int32_t(table->vlineCount) - 1) * (int32_t(table->hlineCount) - 1) ? 1 : 0;
}

int16_t myFrameExtraction(FrameLines& h, FrameLines& v, AnalysisPage* page, const AnalysisInk* ink,
                          AnalysisResult* result, int u, int16_t* attributes, bool text, bool far, int pass) {
    LineGroupList groups;
    if (myPreSetupLineGroup(h, v, groups, false, u) != 0) return 254;
    if (myPreSetupLineGroup(h, v, groups, true, u) != 0) return 254;
    const int nh = static_cast<int>(h.size());
    std::vector<int> groupOf(h.size() + v.size(), -1);
    for (size_t g = 0; g < groups.size(); ++g) {
        for (int i : groups[g].h)
            groupOf[static_cast<size_t>(i)] = static_cast<int>(g);
        for (int j : groups[g].v)
            groupOf[static_cast<size_t>(nh + j)] = static_cast<int>(g);
    }
    Matrix m;
    std::vector<int> labels;
    const int count = myBuildRelationMatrix(h, v, m, labels, groupOf, u);
    const std::vector<FrameCluster> clusters = myClassCluster(h, v, m, labels, count, far);
    ReCheckMatrix(m, h, v, u);
    tarrin_CheckPoint(h, v);
    mySearchMatchPair(h, v, m, labels);
    const std::vector<CellField> fields = myBuildField(m, labels);
    return myGenerateOutPut(labels, clusters, fields, h, v, ink, result, attributes, page, text, pass);
}

HWR_NAMESPACE_END
