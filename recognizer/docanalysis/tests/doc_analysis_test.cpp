// The document analysis entry over generated pages: shapes and their kinds, imposed kinds, refused ink,
// progress, text lines through the page segmentation, and the release of a result.
#include <gtest/gtest.h>
#include <hwrkernel/doc_analysis.h>
#include <testsupport/ink_pages.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel_fixture.h"

namespace docan_test {
namespace {

using namespace testsupport::ink;

struct Analysis {
    Strokes strokes;
    InkView view;
    AnalysisResult result{};
    uint16_t status;
    explicit Analysis(Strokes s, uint32_t mode, HWRData* handle = nullptr,
                      AnalysisProgress progress = nullptr)
        : strokes(std::move(s)), view(strokes) {
        status = QZHWRDocAnalysis(handle, view.get(), mode, &result, progress);
    }
    ~Analysis() { QZHWRFreeAnalysisResult(&result); }
    std::vector<int> Kinds() const {
        std::vector<int> k;
        for (int i = 0; i < result.shapeCount; ++i)
            k.push_back(result.shapes[i].kind);
        return k;
    }
};

// A plain-build handle over the kernel's fixture data file, for the text stage.
HWRData* FixtureHandle() {
    static hwrtest::MappedFile file(hwrtest::fixture_bytes());
    static hwrtest::Handle handle(file.base());
    static const bool ready = handle.setUp(0xC7FF) == 0;
    EXPECT_TRUE(ready);
    return handle.get();
}

bool IsValid(const TableRecord& t) {
    int32_t sum = 0;
    for (int k = 0; k < t.cellCount; ++k)
        sum += (t.cells[k].rightLine - t.cells[k].leftLine) * (t.cells[k].bottomLine - t.cells[k].topLine);
    return sum == (t.vlineCount - 1) * (t.hlineCount - 1);
}

std::string Describe(const std::vector<int>& kinds) {
    std::string s;
    for (int k : kinds)
        s += std::to_string(k) + " ";
    return s;
}

TEST(DocAnalysisTest, ShapePagesAndTheirKinds) {
    const point_type bend = Pt(500, 2500);
    struct Case {
        const char* name;
        Strokes strokes;
        std::vector<int> kinds;
    } cases[] = {
        {"straight stroke", {Segment(500, 500, 4500, 1500)}, {ShapeKindPolyline}},
        {"triangle", Triangle(500, 500, 3500, 3000), {ShapeKindTriangle}},
        {"square", Rectangle(500, 500, 3500, 3500), {ShapeKindSquare}},
        {"rectangle", Rectangle(500, 500, 5500, 2500), {ShapeKindRectangle}},
        {"circle", {Ellipse(2500, 2500, 2000, 2000)}, {ShapeKindEllipse}},
        {"ellipse", {Ellipse(3000, 2000, 2500, 1200)}, {ShapeKindEllipse}},
        {"diamond",
         Outline({Pt(2500, 500), Pt(500, 2500), Pt(2500, 4500), Pt(4500, 2500)}),
         {ShapeKindDiamond}},
        {"parallelogram",
         Outline({Pt(6500, 500), Pt(5000, 3000), Pt(500, 3000), Pt(2000, 500)}),
         {ShapeKindParallelogram}},
        {"arrow", Arrow(Pt(500, 2000), Pt(5000, 2000), 400), {ShapeKindArrowToEnd}},
        {"bent arrow", Arrow(Pt(500, 500), Pt(3500, 2500), 300, &bend), {ShapeKindArrowToEnd}},
    };
    for (Case& c : cases) {
        Analysis a(c.strokes, HWR_ANALYSIS_SHAPES);
        ASSERT_EQ(a.status, 0) << c.name;
        EXPECT_EQ(a.Kinds(), c.kinds) << c.name << ": " << Describe(a.Kinds());
    }
}

TEST(DocAnalysisTest, StraightStrokeAloneIsAPolylineOfItsEnds) {
    Analysis a({Segment(500, 500, 4500, 1500)}, HWR_ANALYSIS_SHAPES);
    ASSERT_EQ(a.result.shapeCount, 1);
    const ShapeRecord& s = a.result.shapes[0];
    ASSERT_EQ(s.vertexCount, 2);
    // The resampled stroke: its last point is the last step of about a fortieth of its diagonal.
    EXPECT_EQ(s.vertices[0].x, 500);
    EXPECT_EQ(s.vertices[0].y, 500);
    EXPECT_NEAR(s.vertices[1].x, 4500, 100);
    EXPECT_NEAR(s.vertices[1].y, 1500, 25);
    ASSERT_EQ(s.strokeCount, 1);
    EXPECT_EQ(a.view.IndexOf(s.strokes[0]), 0);
}

TEST(DocAnalysisTest, ImposedKindReplacesEveryClassification) {
    Strokes page = Rectangle(500, 500, 3500, 2500);
    Add(page, Triangle(5000, 500, 8000, 3000));
    Add(page, {Segment(500, 5000, 8000, 6000)});
    Analysis a(page, HWR_ANALYSIS_SHAPES | static_cast<uint32_t>(ShapeKindEllipse));
    ASSERT_EQ(a.status, 0);
    ASSERT_GT(a.result.shapeCount, 0);
    for (int i = 0; i < a.result.shapeCount; ++i) {
        EXPECT_EQ(a.result.shapes[i].kind, ShapeKindEllipse);
        EXPECT_EQ(a.result.shapes[i].vertexCount, 2);
    }
}

TEST(DocAnalysisTest, TextInsideClosedShapesButNeverInArrows) {
    Strokes page = Rectangle(500, 500, 4500, 3500);
    Add(page, TextLine(1500, 2000, 4, 150));
    Add(page, Arrow(Pt(5000, 2000), Pt(9000, 2000), 300));
    Add(page, TextLine(6500, 2000, 2, 150, 5));
    Analysis a(page, HWR_ANALYSIS_SHAPES | HWR_ANALYSIS_TEXT, FixtureHandle());
    ASSERT_EQ(a.status, 0);
    bool boxText = false;
    for (int i = 0; i < a.result.shapeCount; ++i) {
        const ShapeRecord& s = a.result.shapes[i];
        const bool arrow = s.kind == ShapeKindArrowToStart || s.kind == ShapeKindArrowToEnd ||
                           s.kind == ShapeKindDoubleArrow;
        if (arrow) {
            EXPECT_EQ(s.textCount, 0);
        }
        if (s.kind == ShapeKindSquare || s.kind == ShapeKindRectangle) boxText = s.textCount == 1;
    }
    EXPECT_TRUE(boxText);
}

TEST(DocAnalysisTest, ArrowFromInsideOneBoxIntoAnotherEndsOnBothOutlines) {
    Strokes page = Rectangle(500, 500, 2500, 2500);
    Add(page, Rectangle(6000, 500, 8000, 2500));
    Add(page, Arrow(Pt(2000, 1500), Pt(6500, 1500), 300));
    Analysis a(page, HWR_ANALYSIS_SHAPES);
    ASSERT_EQ(a.status, 0);
    const ShapeRecord* arrow = nullptr;
    for (int i = 0; i < a.result.shapeCount; ++i)
        if (a.result.shapes[i].kind == ShapeKindArrowToEnd) arrow = &a.result.shapes[i];
    ASSERT_NE(arrow, nullptr) << a.result.shapeCount;
    EXPECT_NEAR(arrow->vertices[0].x, 2500, 15);
    EXPECT_NEAR(arrow->vertices[arrow->vertexCount - 1].x, 6000, 15);
}

TEST(DocAnalysisTest, RefusedInkLeavesTheResultUntouched) {
    const Stroke negative{Pt(10, 10), Pt(-5, 20), Pt(30, 30)};
    struct Case {
        const char* name;
        Strokes strokes;
        uint32_t mode;
    } cases[] = {
        {"negative coordinate", {negative}, HWR_ANALYSIS_SHAPES},
        {"stroke without points", {Stroke{}}, HWR_ANALYSIS_SHAPES},
        {"no strokes", {}, HWR_ANALYSIS_SHAPES},
        {"text without a handle", {Segment(0, 0, 900, 0)}, HWR_ANALYSIS_TEXT},
    };
    for (Case& c : cases) {
        Analysis a(c.strokes, c.mode);
        EXPECT_EQ(a.status, HWR_ANALYSIS_FAILED) << c.name;
        const AnalysisResult zero{};
        EXPECT_EQ(std::memcmp(&a.result, &zero, sizeof zero), 0) << c.name;
    }
}

// A closed outline through `corners` written slowly: `points` points spread evenly along it, the last on the
// first.
Stroke SlowOutline(std::vector<point_type> corners, int points) {
    corners.push_back(corners.front());
    double total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += std::hypot(corners[i].x - corners[i - 1].x, corners[i].y - corners[i - 1].y);
    Stroke s;
    size_t side = 1;
    double before = 0;  // the outline's length up to corner side - 1
    for (int k = 0; k < points; ++k) {
        const double at = total * k / (points - 1);
        for (;;) {
            const point_type p = corners[side - 1], q = corners[side];
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            if (at <= before + length || side + 1 == corners.size()) {
                const double f = length > 0 ? std::min(1.0, (at - before) / length) : 0;
                s.push_back(Pt(p.x + static_cast<int>(std::lround((q.x - p.x) * f)),
                               p.y + static_cast<int>(std::lround((q.y - p.y) * f))));
                break;
            }
            before += length;
            ++side;
        }
    }
    return s;
}

// Back and forth in rows: `points` points, `width` wide, a row every `rows` points going one pixel down.
Stroke Scribble(int x, int y, int width, int rowsEvery, int points) {
    Stroke s;
    for (int i = 0; i < points; ++i)
        s.push_back(Pt(x + (i / width % 2 ? width - 1 - i % width : i % width), y + i / rowsEvery));
    return s;
}

// A stroke of more points than the page's stroke buffer holds (2,047) is thinned along its path, not the
// page dropped: a rectangle written in one stroke of 2,048, 5,000 or 32,767 points gives the shapes that the
// same rectangle of 2,047 points gives, beside another rectangle, a long scribble in a box of 150 x 150
// (which the resampling would make thousands of points) and a dense one in a box of 100 x 100 (which it
// copies as it is); the result names every stroke once, by the caller's own entry with every point.
TEST(DocAnalysisTest, AStrokeOfManyPointsIsThinnedAndThePageKept) {
    const Stroke scribble = Scribble(12000, 12000, 150, 200, 30000),
                 dense = Scribble(20000, 20000, 100, 100, 10000);
    auto pageWith = [&](int points) {
        Strokes page = Rectangle(500, 500, 5500, 2500);
        page.push_back(SlowOutline({Pt(500, 4000), Pt(5500, 4000), Pt(5500, 7000), Pt(500, 7000)}, points));
        page.push_back(scribble);
        page.push_back(dense);
        return page;
    };
    const int slowIndex = static_cast<int>(Rectangle(500, 500, 5500, 2500).size());
    // The shape that holds the slow rectangle, with every stroke of the result checked against the page.
    auto slowShapeOf = [&](const Analysis& a, const Strokes& page) -> const ShapeRecord* {
        std::vector<int> seen(page.size(), 0);
        const ShapeRecord* slow = nullptr;
        auto note = [&](const StrokeRef& r) {
            const int index = a.view.IndexOf(r);
            if (index < 0) return;
            ++seen[static_cast<size_t>(index)];
            EXPECT_EQ(r.count, static_cast<int>(page[static_cast<size_t>(index)].size()));
        };
        for (int i = 0; i < a.result.shapeCount; ++i)
            for (int k = 0; k < a.result.shapes[i].strokeCount; ++k) {
                note(a.result.shapes[i].strokes[k]);
                if (a.view.IndexOf(a.result.shapes[i].strokes[k]) == slowIndex) slow = &a.result.shapes[i];
            }
        for (int k = 0; k < a.result.freeCount; ++k)
            note(a.result.freeStrokes[k]);
        EXPECT_EQ(seen, std::vector<int>(page.size(), 1));
        return slow;
    };
    const Strokes fits = pageWith(2047);
    const Analysis whole(fits, HWR_ANALYSIS_SHAPES);
    ASSERT_EQ(whole.status, 0);
    ASSERT_FALSE(whole.Kinds().empty());
    EXPECT_EQ(whole.Kinds()[0], ShapeKindRectangle);
    const ShapeRecord* expected = slowShapeOf(whole, fits);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(expected->kind, ShapeKindRectangle);
    for (int points : {2048, 5000, 32767}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        const Strokes page = pageWith(points);
        Analysis a(page, HWR_ANALYSIS_SHAPES);
        ASSERT_EQ(a.status, 0);
        EXPECT_EQ(a.Kinds(), whole.Kinds()) << Describe(a.Kinds());
        const ShapeRecord* slow = slowShapeOf(a, page);
        ASSERT_NE(slow, nullptr);
        EXPECT_EQ(slow->kind, expected->kind);
        ASSERT_EQ(slow->vertexCount, expected->vertexCount);
        for (int v = 0; v < slow->vertexCount; ++v) {
            EXPECT_NEAR(slow->vertices[v].x, expected->vertices[v].x, 40) << v;
            EXPECT_NEAR(slow->vertices[v].y, expected->vertices[v].y, 40) << v;
        }
    }
}

TEST(DocAnalysisTest, AStageThatFailsKeepsWhatTheStagesBeforeItFound) {
    // The text stage cannot read a line without a handle: the analysis fails, and the shapes found before
    // it stay in the result for the caller to use and release.
    Strokes page = Rectangle(500, 500, 3500, 2500);
    Add(page, Rectangle(6000, 500, 9000, 2500));
    Add(page, TextLine(500, 4000, 8, 150));
    Analysis a(page, HWR_ANALYSIS_SHAPES | HWR_ANALYSIS_TEXT);
    EXPECT_EQ(a.status, HWR_ANALYSIS_FAILED);
    EXPECT_EQ(a.Kinds(), (std::vector<int>{ShapeKindRectangle, ShapeKindRectangle}));
    EXPECT_EQ(a.result.lineCount, 0);
}

TEST(DocAnalysisTest, FreeingTwiceIsClean) {
    Strokes page = Rectangle(500, 500, 3500, 2500);
    Add(page, {Segment(100, 5000, 110, 5010)});
    Analysis a(page, HWR_ANALYSIS_SHAPES);
    ASSERT_EQ(a.status, 0);
    EXPECT_GT(a.result.shapeCount + a.result.freeCount, 0);
    QZHWRFreeAnalysisResult(&a.result);
    QZHWRFreeAnalysisResult_eng(&a.result);
    const AnalysisResult zero{};
    EXPECT_EQ(std::memcmp(&a.result, &zero, sizeof zero), 0);
    QZHWRFreeAnalysisResult(nullptr);
}

std::vector<unsigned long> g_progress;
void Record(unsigned long p) {
    g_progress.push_back(p);
}

TEST(DocAnalysisTest, ProgressOfEachMode) {
    Strokes page = TextLine(500, 500, 8, 150);
    Add(page, TextLine(500, 1500, 8, 150, 9));
    struct Case {
        uint32_t mode;
        std::vector<unsigned long> expected;
    } cases[] = {
        {HWR_ANALYSIS_TEXT, {9, 54, 99, 99}},
        {0, {9, 99}},
        {HWR_ANALYSIS_SHAPES, {9, 39, 99, 99}},
    };
    for (const Case& c : cases) {
        g_progress.clear();
        Analysis a(page, c.mode, FixtureHandle(), Record);
        ASSERT_EQ(a.status, 0) << c.mode;
        EXPECT_EQ(g_progress, c.expected) << c.mode;
        if (c.mode == HWR_ANALYSIS_TEXT) {
            EXPECT_EQ(a.result.lineCount, 2);
            int strokes = 0;
            for (int i = 0; i < a.result.lineCount; ++i) {
                EXPECT_EQ(a.result.lines[i].lineFlag, 1);
                strokes += a.result.lines[i].strokeCount;
            }
            EXPECT_EQ(strokes + a.result.freeCount, static_cast<int>(page.size()));
        }
    }
}

TEST(DocAnalysisTest, TablesFromRuledLines) {
    Strokes inner = Rectangle(500, 500, 6500, 3500, true);
    Add(inner, {Segment(3500, 500, 3500, 3500)});
    // Rules from x = 500 with posts only at 3500 and 6500: the left border was never drawn.
    const Strokes openLeft{Segment(500, 500, 6500, 500), Segment(500, 2500, 6500, 2500),
                           Segment(500, 4500, 6500, 4500), Segment(3500, 500, 3500, 4500),
                           Segment(6500, 500, 6500, 4500)};
    // The middle rule starts at a post that hangs from it, though the left border spans its height.
    const Strokes innerStart{Segment(500, 500, 6500, 500),    Segment(3500, 2500, 6500, 2500),
                             Segment(500, 4500, 6500, 4500),  Segment(500, 500, 500, 4500),
                             Segment(3500, 2500, 3500, 4500), Segment(6500, 500, 6500, 4500)};
    // The middle rule drawn in three pieces, the second 400 lower than the others.
    Strokes pieces{Segment(500, 500, 6500, 500), Segment(500, 2300, 2500, 2300),
                   Segment(2500, 2700, 4500, 2700), Segment(4500, 2300, 6500, 2300),
                   Segment(500, 4500, 6500, 4500)};
    for (int x = 500; x <= 6500; x += 2000)
        Add(pieces, {Segment(x, 500, x, 4500)});
    struct Case {
        const char* name;
        Strokes strokes;
        int tables, cells, frame, hlines, vlines;
    } cases[] = {
        {"plain rectangle", Rectangle(500, 500, 6500, 3500, true), 0, 0, 0, 0, 0},
        {"rectangle with an inner line", inner, 1, 2, 5, 2, 3},
        {"3 x 3 grid of lines", Grid(500, 500, 6500, 4500, 2, 2), 1, 4, 6, 3, 3},
        // A broken-off piece of the bottom rule that tilts out of the cells is left free.
        {"grid with jitter and broken lines", Grid(500, 500, 8500, 6500, 3, 3, 15, true), 1, 9, 9, 4, 4},
        {"form without its left border", openLeft, 1, 4, 5, 3, 3},
        {"rule from an inner post", innerStart, 1, 3, 6, 3, 3},
        {"rule in pieces at two heights", pieces, 1, 6, 9, 3, 4},
    };
    for (Case& c : cases) {
        Analysis a(c.strokes, HWR_ANALYSIS_TABLES);
        ASSERT_EQ(a.status, 0) << c.name;
        ASSERT_EQ(a.result.tableCount, c.tables) << c.name;
        if (c.tables == 0) continue;
        const TableRecord& t = a.result.tables[0];
        EXPECT_EQ(t.cellCount, c.cells) << c.name;
        EXPECT_EQ(IsValid(t), true) << c.name;
        EXPECT_EQ(t.frameCount, c.frame) << c.name;
        EXPECT_EQ(t.hlineCount, c.hlines) << c.name;
        EXPECT_EQ(t.vlineCount, c.vlines) << c.name;
        EXPECT_EQ(a.result.freeCount, static_cast<int>(c.strokes.size()) - c.frame) << c.name;
    }
}

TEST(DocAnalysisTest, BordersAndMergedRulesInTheTableRecord) {
    // The inserted left border is the table's left edge, a band at the rules' start whose inner side the
    // first column's cells begin at.
    const Strokes openLeft{Segment(500, 500, 6500, 500), Segment(500, 2500, 6500, 2500),
                           Segment(500, 4500, 6500, 4500), Segment(3500, 500, 3500, 4500),
                           Segment(6500, 500, 6500, 4500)};
    Analysis form(openLeft, HWR_ANALYSIS_TABLES);
    ASSERT_EQ(form.result.tableCount, 1);
    const TableRecord& t = form.result.tables[0];
    ASSERT_EQ(t.vlineCount, 3);
    EXPECT_EQ(t.vlines[0].x1, t.tableRect.left);
    EXPECT_GT(t.tableRect.left, 500);
    EXPECT_LT(t.tableRect.left, 1000);
    int firstColumn = 0;
    for (int k = 0; k < t.cellCount; ++k)
        if (t.cells[k].leftLine == 0) {
            ++firstColumn;
            EXPECT_EQ(t.cells[k].rect.left, t.tableRect.left + 1);
        }
    EXPECT_EQ(firstColumn, 2);

    // Pieces of one rule become one line at the first piece's height, spanning the table.
    Strokes pieces{Segment(500, 500, 6500, 500), Segment(500, 2300, 2500, 2300),
                   Segment(2500, 2700, 4500, 2700), Segment(4500, 2300, 6500, 2300),
                   Segment(500, 4500, 6500, 4500)};
    for (int x = 500; x <= 6500; x += 2000)
        Add(pieces, {Segment(x, 500, x, 4500)});
    Analysis merged(pieces, HWR_ANALYSIS_TABLES);
    ASSERT_EQ(merged.result.tableCount, 1);
    const TableRecord& m = merged.result.tables[0];
    ASSERT_EQ(m.hlineCount, 3);
    EXPECT_EQ(m.hlines[1].y1, 2300);
    EXPECT_LE(m.hlines[1].x1, 501);
    EXPECT_GE(m.hlines[1].x2, 6499);
    for (int k = 0; k < m.cellCount; ++k) {
        const CellRecord& c = m.cells[k];
        if (c.topLine == 1) {
            EXPECT_EQ(c.rect.top, 2300);
        }
        if (c.bottomLine == 1) {
            EXPECT_EQ(c.rect.bottom, 2300);
        }
    }
}

TEST(DocAnalysisTest, TextInCellsOnlyWithTheTextSwitch) {
    Strokes page = Grid(500, 500, 6500, 4500, 2, 2);
    const size_t frame = page.size();
    Add(page, TextLine(1000, 1500, 3, 200));
    for (const uint32_t mode :
         {uint32_t{HWR_ANALYSIS_TABLES}, uint32_t{HWR_ANALYSIS_TABLES | HWR_ANALYSIS_TEXT}}) {
        Analysis a(page, mode, FixtureHandle());
        ASSERT_EQ(a.status, 0) << mode;
        ASSERT_EQ(a.result.tableCount, 1) << mode;
        const TableRecord& t = a.result.tables[0];
        int texts = 0, strokes = 0;
        for (int k = 0; k < t.cellCount; ++k) {
            texts += t.cells[k].textCount;
            for (int m = 0; m < t.cells[k].textCount; ++m)
                strokes += t.cells[k].texts[m].strokeCount;
        }
        if (mode & HWR_ANALYSIS_TEXT) {
            EXPECT_EQ(texts, 1);
            EXPECT_EQ(strokes, static_cast<int>(page.size() - frame));
            EXPECT_EQ(a.result.lineCount, 0);
        } else {
            EXPECT_EQ(texts, 0);
            EXPECT_EQ(a.result.freeCount, static_cast<int>(page.size() - frame));
        }
    }
}

TEST(DocAnalysisTest, ProgressWhenEveryStageRuns) {
    Strokes page = Grid(500, 500, 6500, 4500, 2, 2);
    Add(page, Rectangle(8000, 500, 11000, 3000));
    Add(page, TextLine(500, 6000, 10, 150));
    g_progress.clear();
    Analysis a(page, HWR_ANALYSIS_TEXT | HWR_ANALYSIS_TABLES | HWR_ANALYSIS_SHAPES, FixtureHandle(), Record);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(g_progress, (std::vector<unsigned long>{9, 19, 29, 39, 49, 69, 79, 89, 99, 99}));
    EXPECT_EQ(a.result.tableCount, 1);
    EXPECT_GE(a.result.shapeCount, 1);
    EXPECT_GE(a.result.lineCount, 1);
}

TEST(DocAnalysisTest, LongTwoPointLinesAreAnalysed) {
    Strokes page;
    for (int k = 0; k < 6; ++k)
        page.push_back({Pt(100, 100 + 1500 * k), Pt(19000, 300 + 1500 * k)});
    page.push_back({Pt(100, 100), Pt(150, 9000)});
    Analysis a(page, HWR_ANALYSIS_TEXT | HWR_ANALYSIS_TABLES | HWR_ANALYSIS_SHAPES, FixtureHandle());
    EXPECT_EQ(a.status, 0);
}

TEST(DocAnalysisTest, EnglishBuildAnalysesAlike) {
    Strokes page = Rectangle(500, 500, 3500, 2500);
    Add(page, Triangle(5000, 500, 8000, 3000));
    Add(page, Grid(500, 4000, 6500, 8000, 2, 2));
    const InkView view(page);
    AnalysisResult plain{}, eng{};
    ASSERT_EQ(QZHWRDocAnalysis(nullptr, view.get(), 6, &plain, nullptr), 0);
    ASSERT_EQ(QZHWRDocAnalysis_eng(nullptr, view.get(), 6, &eng, nullptr), 0);
    EXPECT_EQ(plain.shapeCount, eng.shapeCount);
    EXPECT_EQ(plain.tableCount, eng.tableCount);
    EXPECT_EQ(plain.freeCount, eng.freeCount);
    for (int i = 0; i < std::min(plain.shapeCount, eng.shapeCount); ++i)
        EXPECT_EQ(plain.shapes[i].kind, eng.shapes[i].kind);
    QZHWRFreeAnalysisResult(&plain);
    QZHWRFreeAnalysisResult_eng(&eng);
}

}  // namespace
}  // namespace docan_test
