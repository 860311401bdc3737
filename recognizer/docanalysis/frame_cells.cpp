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

int cellFindRoot(std::vector<int>& label, int i) {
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
            const int a = cellFindRoot(labels, i), b = cellFindRoot(labels, nh + j);
            if (a != b) labels[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        }
    // Clusters numbered 0, 1, 2 ... in order of their first line.
    std::vector<int> number(labels.size(), -1);
    int clusters = 0;
    for (size_t k = 0; k < labels.size(); ++k) {
        const int r = cellFindRoot(labels, static_cast<int>(k));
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

// Repairs of table clusters' junctions: the stub of a line past the last real junction is cut off at
// it, and a row line that stops at an inner post while an outer post spans its height reaches that post.
void myModifyLine(FrameLines& H, FrameLines& V, Matrix& m, const std::vector<int>& labels,
                  const std::vector<FrameCluster>& clusters) {
    const int nh = m.h;
    auto setCode = [](FrameJunction& f, int code) {
        f.code = static_cast<uint8_t>(code);
        f.attribute = kTransAttribute[code & 0xF];
    };
    // A junction becomes one at an end of its vertical line (bit 2 top, 1 bottom) or of its horizontal
    // line (8 left, 4 right), unless it already sits at an end of that line.
    auto gainEndOfVertical = [&](FrameJunction& f, int bit) {
        if (f.code < 16 && (f.code & 3) == 0) setCode(f, f.code | bit);
    };
    auto gainEndOfHorizontal = [&](FrameJunction& f, int bit) {
        if (f.code < 16 && (f.code & 0xC) == 0) setCode(f, f.code | bit);
    };
    for (int i = 0; i < m.h; ++i) {
        const int cluster = labels[static_cast<size_t>(i)];
        if (clusters[static_cast<size_t>(cluster)].kind != 0) continue;
        FrameLine& h = H[static_cast<size_t>(i)];
        for (int j = 0; j < m.v; ++j) {
            FrameJunction& f = m(i, j);
            FrameLine& v = V[static_cast<size_t>(j)];
            if (f.code == 0x20 || f.code == 0x10) {
                const bool column = f.code == 0x20;
                int before = -1, after = -1;
                const int n = column ? m.h : m.v, at = column ? i : j;
                for (int k = at - 1; k >= 0 && before < 0; --k)
                    if ((column ? m(k, j) : m(i, k)).attribute != 0) before = k;
                for (int k = at + 1; k < n && after < 0; ++k)
                    if ((column ? m(k, j) : m(i, k)).attribute != 0) after = k;
                if (after >= 0 && before < 0) {
                    FrameJunction& g = column ? m(after, j) : m(i, after);
                    if (column)
                        v.y1 = g.y1, gainEndOfVertical(g, 2);
                    else
                        h.x1 = g.x1, gainEndOfHorizontal(g, 8);
                } else if (before >= 0 && after < 0) {
                    FrameJunction& g = column ? m(before, j) : m(i, before);
                    if (column)
                        v.y2 = g.y2, gainEndOfVertical(g, 1);
                    else
                        h.x2 = g.x2, gainEndOfHorizontal(g, 4);
                }
                continue;
            }
            const bool leftCorner = (f.code == 10 || f.code == 9) && j > 0;
            const bool rightCorner = (f.code == 6 || f.code == 5) && j < m.v - 1;
            if (!leftCorner && !rightCorner) continue;
            const int step = leftCorner ? -1 : 1;
            for (int k = j + step; k >= 0 && k < m.v; k += step) {
                const FrameLine& post = V[static_cast<size_t>(k)];
                if (labels[static_cast<size_t>(nh + k)] != cluster || !(post.y1 < h.y1 && post.y2 > h.y2))
                    continue;
                if (leftCorner)
                    h.x1 = post.x1;
                else
                    h.x2 = post.x2;
                setCode(f, f.code & 3);
                FrameJunction& g = m(i, k);
                g.x1 = post.x1, g.y1 = h.y1, g.x2 = post.x2, g.y2 = h.y2;
                g.row = static_cast<int16_t>(i), g.column = static_cast<int16_t>(k);
                setCode(g, leftCorner ? 8 : 4);
                break;
            }
        }
    }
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

// Short collinear pieces of one direction of a cluster, one rule drawn in parts at slightly different
// positions, become one line; the cells bounded by a piece take the line that took it over.
void mergeShortPieces(FrameLines& lines, const std::vector<int>& labels, size_t offset, int cluster,
                      bool horizontal, double meanLength, double limit, std::vector<CellField>& cells) {
    std::vector<size_t> members;
    for (size_t i = 0; i < lines.size(); ++i)
        if (labels[offset + i] == cluster && (lines[i].flags & kBoundsCell)) members.push_back(i);
    // Ends along the line as they were before this line took over another.
    auto ends = [&](const FrameLine& l) {
        if (l.tookOver)
            return horizontal ? std::pair{l.fromStart[0], l.fromEnd[0]}
                              : std::pair{l.fromStart[1], l.fromEnd[1]};
        return horizontal ? std::pair{l.x1, l.x2} : std::pair{l.y1, l.y2};
    };
    std::vector<int> takenBy(lines.size(), -1);
    for (size_t a = 0; a < members.size(); ++a) {
        FrameLine& p = lines[members[a]];
        if (!(p.flags & kBoundsCell)) continue;
        for (size_t b = a + 1; b < members.size(); ++b) {
            FrameLine& q = lines[members[b]];
            if (!(q.flags & kBoundsCell)) continue;
            const auto [p0, p1] = ends(p);
            const auto [q0, q1] = ends(q);
            if (p1 - p0 > meanLength / 1.5 || q1 - q0 > meanLength / 1.5) continue;
            if (std::abs(horizontal ? int64_t(q.y1) - p.y1 : int64_t(q.x1) - p.x1) > limit) continue;
            if (p0 < q1 && q0 < p1) continue;
            if (!p.tookOver) {
                p.fromStart[0] = p.x1, p.fromStart[1] = p.y1, p.fromEnd[0] = p.x2, p.fromEnd[1] = p.y2;
                p.tookOver = 1;
            }
            if (horizontal)
                p.x1 = std::min(p.x1, q.x1), p.x2 = std::max(p.x2, q.x2);
            else
                p.y1 = std::min(p.y1, q.y1), p.y2 = std::max(p.y2, q.y2);
            q.flags = static_cast<uint16_t>(q.flags & ~kBoundsCell);
            q.weight = 0;
            takenBy[members[b]] = static_cast<int>(members[a]);
        }
    }
    auto taker = [&](int16_t& line) {
        const int t = takenBy[static_cast<size_t>(line)];
        if (t < 0) return false;
        line = static_cast<int16_t>(t);
        return true;
    };
    for (CellField& f : cells) {
        if (horizontal) {
            if (taker(f.top)) f.rect[1] = lines[static_cast<size_t>(f.top)].y1 + 1;
            if (taker(f.bottom)) f.rect[3] = lines[static_cast<size_t>(f.bottom)].y2 - 1;
        } else {
            if (taker(f.left)) f.rect[0] = lines[static_cast<size_t>(f.left)].x1 + 1;
            if (taker(f.right)) f.rect[2] = lines[static_cast<size_t>(f.right)].x2 - 1;
        }
    }
}

int16_t myGenerateOutPut(const std::vector<int>& labels, const std::vector<FrameCluster>& clusters,
                         const std::vector<CellField>& fields, FrameLines& H, FrameLines& V,
                         const AnalysisInk* ink, AnalysisResult* result, int16_t* attributes,
                         AnalysisPage* page, bool text, int pass) {
    if (clusters.empty() || page->strokeCount == 0 || fields.empty()) return 0;
    if (result->tables == nullptr) {
        result->tables = static_cast<TableRecord*>(GlobalAlloc2(clusters.size() * sizeof(TableRecord)));
        if (result->tables == nullptr) return 254;
        result->tableCount = 0;
    }
    const int nh = static_cast<int>(H.size());
    std::vector<int> tableOf(static_cast<size_t>(page->strokeCount), -1);
    auto meanLength = [](const FrameLines& lines, bool horizontal) {
        double sum = 0;
        for (const FrameLine& l : lines)
            sum += horizontal ? l.x2 - l.x1 : l.y2 - l.y1;
        return lines.empty() ? 0.0 : sum / static_cast<double>(lines.size());
    };
    const double meanH = meanLength(H, true), meanV = meanLength(V, false);
    // Lines drawn by a stroke of the page (inserted borders carry the stroke count).
    auto drawn = [&](const FrameLine& l) {
        return l.inserted == 0 && l.stroke >= 0 && l.stroke < page->strokeCount;
    };
    for (size_t c = 0; c < clusters.size(); ++c) {
        if (clusters[c].kind != 0) continue;
        std::vector<CellField> own;
        for (const CellField& f : fields)
            if (f.cluster == static_cast<int>(c)) own.push_back(f);
        if (own.empty()) continue;
        double cw = 0, ch = 0;
        for (const CellField& f : own)
            cw += f.rect[2] - f.rect[0], ch += f.rect[3] - f.rect[1];
        cw /= static_cast<double>(own.size()), ch /= static_cast<double>(own.size());
        mergeShortPieces(H, labels, 0, static_cast<int>(c), true, meanH, ch / 2, own);
        mergeShortPieces(V, labels, H.size(), static_cast<int>(c), false, meanV, cw / 4, own);
        std::vector<const CellField*> cells;
        for (const CellField& f : own)
            cells.push_back(&f);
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
        t.cells = static_cast<CellRecord*>(GlobalAlloc2(cells.size() * sizeof(CellRecord)));
        t.hlines = static_cast<TableLine*>(GlobalAlloc2(hLines.size() * sizeof(TableLine)));
        t.vlines = static_cast<TableLine*>(GlobalAlloc2(vLines.size() * sizeof(TableLine)));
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
                    if (drawn(H[static_cast<size_t>(i)]))
                        attributes[H[static_cast<size_t>(i)].stroke] = kAttrFree;
                for (int j : vLines)
                    if (drawn(V[static_cast<size_t>(j)]))
                        attributes[V[static_cast<size_t>(j)].stroke] = kAttrFree;
                for (int s = 0; s < page->strokeCount; ++s)
                    if (centreIn(StrokeBox(page, s), trect)) attributes[s] = kAttrFree;
            }
            continue;
        }
        t.tableRect = tr;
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
                SectionRecord* sec = static_cast<SectionRecord*>(GlobalAlloc2(sizeof(SectionRecord)));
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
    if (FillOpenLine(page, h, v, groups, u) != 0) return 254;
    groups.clear();
    if (myPreSetupLineGroup(h, v, groups, true, u) != 0) return 254;
    if (myOpenFormDetect(page, h, v, groups, u) != 0) return 254;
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
    myModifyLine(h, v, m, labels, clusters);
    ReCheckMatrix(m, h, v, u);
    tarrin_CheckPoint(h, v);
    mySearchMatchPair(h, v, m, labels);
    const std::vector<CellField> fields = myBuildField(m, labels);
    return myGenerateOutPut(labels, clusters, fields, h, v, ink, result, attributes, page, text, pass);
}

int32_t Make_Text_Stroke_in_Cell(point_type* out, const AnalysisInk* ink, const int16_t* attributes,
                                 int16_t key, int16_t* indexes) {
    int32_t written = 0;
    int taken = 0;
    for (int s = 0; s < ink->strokeCount; ++s) {
        if (attributes[s] != key) continue;
        const StrokeRef& r = ink->strokes[s];
        for (int k = 0; k < r.count; ++k)
            out[written++] = r.points[k];
        out[written++] = point_type{-1, -1};
        indexes[taken++] = static_cast<int16_t>(s);
    }
    if (written > 0) out[written - 1] = point_type{-1, 0};
    return written;
}

int16_t Make_Stroke_Sections_in_Cell(const AnalysisInk* ink, const int16_t* lines, int32_t length,
                                     SectionRecord** out, int16_t* count, const int16_t* map, int mapCount) {
    int n = 0;
    ForEachTextLine(lines, length, mapCount, [&](const TextLine&) { ++n; });
    *out = nullptr, *count = 0;
    if (n == 0) return 0;
    auto* blocks = static_cast<SectionRecord*>(GlobalAlloc2(static_cast<size_t>(n) * sizeof(SectionRecord)));
    if (blocks == nullptr) return 254;
    bool failed = false;
    int made = 0;
    ForEachTextLine(lines, length, mapCount, [&](const TextLine& line) {
        if (failed) return;
        if (!FillSection(ink, line, map, blocks[made])) {
            failed = true;
            return;
        }
        ++made;
    });
    *out = blocks, *count = static_cast<int16_t>(made);
    return failed ? 254 : 0;
}

HWR_NAMESPACE_END
