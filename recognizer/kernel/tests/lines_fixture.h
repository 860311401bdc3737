// Test helpers of page and line recognition: point lists built from strokes, and a plain-build handle over
// the fixture data file set up for a type.
#pragma once

#include <vector>

#include "kernel_fixture.h"
#include "lines/segment.h"

namespace hwrtest {

namespace p = hwr::plain;
using hwr::bList;
using hwr::bListNode;
using hwr::TreeRect;

using Stroke = std::vector<point_type>;

// Strokes each ended by (-1, -1), the list by (-1, 0) in place of the last terminator.
inline std::vector<point_type> page_list(const std::vector<Stroke>& strokes) {
    std::vector<point_type> out;
    for (const Stroke& s : strokes) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back({-1, -1});
    }
    if (!out.empty()) out.back().y = 0;
    return out;
}

// A straight stroke from (x0, y0) to (x1, y1) sampled every `step` units.
inline Stroke line_stroke(int x0, int y0, int x1, int y1, int step = 8) {
    Stroke s;
    const int n = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step);
    for (int i = 0; i <= n; ++i)
        s.push_back(
            {static_cast<int16_t>(x0 + (x1 - x0) * i / n), static_cast<int16_t>(y0 + (y1 - y0) * i / n)});
    return s;
}

// A fixture character's strokes scaled (percent) and shifted, as pen samples.
inline std::vector<Stroke> char_strokes(uint16_t code, int dx, int dy, int scale = 100) {
    std::vector<Stroke> out;
    for (const auto& c : hwr::fixture::characters()) {
        if (c.code != code) continue;
        const std::vector<point_type> ink = hwr::fixture::page_ink(c, dx, dy, scale);
        Stroke cur;
        for (point_type q : ink) {
            if (q.x < 0) {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
                continue;
            }
            cur.push_back(q);
        }
    }
    return out;
}

inline std::vector<Stroke> concat(std::vector<Stroke> a, const std::vector<Stroke>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A page result of layout 4 or 5, read back.
struct ResultChar {
    int16_t left, top, right, bottom;
    std::vector<uint16_t> codes;
    bool sequence = false;
    std::vector<int16_t> strokes;
};
struct ResultLine {
    int16_t kind, left, top, right, bottom;
    std::vector<ResultChar> chars;
};
inline std::vector<ResultLine> read_result45(const int16_t* b, bool pairs) {
    std::vector<ResultLine> lines;
    int r = 1;
    for (int l = 0; l < b[0]; ++l) {
        ResultLine line{b[r], b[r + 1], b[r + 2], b[r + 3], b[r + 4], {}};
        const int chars = b[r + 5];
        r += 6;
        for (int c = 0; c < chars; ++c) {
            ResultChar ch{b[r], b[r + 1], b[r + 2], b[r + 3], {}, false, {}};
            int n = b[r + 4];
            r += 5;
            if (n & 0x8000) {
                ch.sequence = true;
                n &= 0x7FFF;
            }
            for (int i = 0; i < n; ++i) {
                ch.codes.push_back(static_cast<uint16_t>(b[r]));
                r += pairs ? 2 : 1;
            }
            const int k = b[r++];
            for (int i = 0; i < k; ++i)
                ch.strokes.push_back(b[r++]);
            line.chars.push_back(ch);
        }
        lines.push_back(line);
    }
    return lines;
}

// The first codes of a line's characters.
inline std::vector<uint16_t> first_codes(const ResultLine& line) {
    std::vector<uint16_t> v;
    for (const ResultChar& c : line.chars)
        v.push_back(c.codes.empty() ? 0 : c.codes[0]);
    return v;
}

// A plain-build handle over the fixture, set up like the class surface (1000 x 1000, 10 candidates).
class LinesHandle {
  public:
    explicit LinesHandle(uint32_t type = 0xC7FF) : file_(fixture_bytes()), h_(file_.base()) {
        EXPECT_EQ(h_.setUp(type), 0);
    }
    HWRData* get() { return h_.get(); }
    p::EngineState& state() { return *static_cast<p::EngineState*>(h_.get()->pPrivate); }

  private:
    MappedFile file_;
    Handle h_;
};

// A page over strokes with its first tree and a line work record on its line.
class LineUnderTest {
  public:
    LineUnderTest(LinesHandle& h, const std::vector<Stroke>& strokes, uint32_t mode = 1)
        : list_(page_list(strokes)) {
        EXPECT_EQ(p::SetParamPage(&page_, h.get(), mode, list_.data(), 5), 1);
        EXPECT_EQ(p::InitGroup(&page_), 1);
        EXPECT_EQ(p::SetParamLine(&page_, &rec_, page_.tree.firstGroup->firstChild), 1);
    }
    ~LineUnderTest() {
        p::FreeMemLine(&rec_);
        p::FreeMemPage(&page_);
    }
    LineUnderTest(const LineUnderTest&) = delete;
    LineUnderTest& operator=(const LineUnderTest&) = delete;
    p::LineParam& rec() { return rec_; }
    p::PageParam& page() { return page_; }
    // Copies the line's character rectangles into row 0 of the block matrix, as the line set-up does.
    void blocks_from_line() {
        int n = 0;
        for (const bListNode* c = rec_.line->firstChild; c; c = c->next, ++n) {
            p::BlockEntry& e = rec_.blocks[0][n];
            e.left = c->left;
            e.top = c->top;
            e.right = c->right;
            e.bottom = c->bottom;
        }
        rec_.blockCount = static_cast<int16_t>(n);
    }

  private:
    std::vector<point_type> list_;
    p::PageParam page_{};
    p::LineParam rec_{};
};

}  // namespace hwrtest
