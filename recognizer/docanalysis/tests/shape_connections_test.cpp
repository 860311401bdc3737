// Arrow ends snapped onto shape outlines, and the rectangle for text inside a shape.
#include <gtest/gtest.h>

#include <hwrkernel/doc_analysis.h>

#include "analysis_fixture.h"

namespace docan_test {
namespace {

// A shape record over its own vertex list.
struct TestShape {
    std::vector<point_type> vertices;
    ShapeRecord record{};
    TestShape(int kind, std::vector<point_type> v) : vertices(std::move(v)) {
        record.kind = kind;
        record.vertexCount = static_cast<int16_t>(vertices.size());
        record.vertices = vertices.data();
        record.rect = AnalysisRect{32767, 32767, -32768, -32768};
        for (const point_type& p : vertices) {
            record.rect.left = std::min<int32_t>(record.rect.left, p.x);
            record.rect.top = std::min<int32_t>(record.rect.top, p.y);
            record.rect.right = std::max<int32_t>(record.rect.right, p.x);
            record.rect.bottom = std::max<int32_t>(record.rect.bottom, p.y);
        }
    }
};

void ExpectRect(AnalysisRect r, int l, int t, int rt, int b, const char* what) {
    EXPECT_EQ(r.left, l) << what;
    EXPECT_EQ(r.top, t) << what;
    EXPECT_EQ(r.right, rt) << what;
    EXPECT_EQ(r.bottom, b) << what;
}

TEST(SectionRectTest, RectangleInsideEachKind) {
    struct {
        const char* name;
        int kind;
        std::vector<point_type> vertices;
        AnalysisRect expected;
    } cases[] = {
        {"circle", ShapeKindEllipse, {{0, 0}, {100, 100}}, {14, 14, 85, 85}},
        {"ellipse", ShapeKindEllipse, {{0, 0}, {200, 100}}, {29, 14, 170, 85}},
        {"diamond", ShapeKindDiamond, {{0, 0}, {100, 100}}, {25, 25, 75, 75}},
        {"square", ShapeKindSquare, {{10, 20}, {110, 120}}, {10, 20, 110, 120}},
        {"rectangle", ShapeKindRectangle, {{10, 20}, {310, 120}}, {10, 20, 310, 120}},
        {"triangle with a level base", ShapeKindTriangle, {{50, 0}, {0, 100}, {100, 100}}, {25, 50, 75, 100}},
        {"polyline", ShapeKindPolyline, {{0, 0}, {100, 100}}, {0, 0, 0, 0}},
        {"polygon", ShapeKindPolygon, {{0, 0}, {100, 0}, {50, 80}}, {0, 0, 0, 0}},
        {"arrow", ShapeKindArrowToEnd, {{0, 0}, {100, 100}}, {0, 0, 0, 0}},
        {"imposed code without an outline", 0xC0, {{0, 0}, {100, 100}}, {0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        TestShape s(c.kind, c.vertices);
        const AnalysisRect r = QZHWR_SectionRect_Inside_Shape(&s.record);
        ExpectRect(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom, c.name);
        const AnalysisRect e = QZHWR_SectionRect_Inside_Shape_eng(&s.record);
        ExpectRect(e, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom, c.name);
    }
    EXPECT_EQ(QZHWR_SectionRect_Inside_Shape(nullptr).right, 0);
}

TEST(SectionRectTest, TiltedTriangleTakesTheSmallestInscribedCandidate) {
    TestShape s(ShapeKindTriangle, {{0, 0}, {300, 100}, {100, 300}});
    const AnalysisRect r = QZHWR_SectionRect_Inside_Shape(&s.record);
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 300);
}

struct ConnectionPage {
    OneStrokePage page{Points{{0, 0}}, 1000, 1000};
    std::vector<TestShape> shapes;
    std::vector<ShapeRecord> records;
    AnalysisResult result{};

    void Run() {
        page.page->typicalWidth = page.page->typicalHeight = 100;
        for (TestShape& s : shapes)
            records.push_back(s.record);
        result.shapeCount = static_cast<int16_t>(records.size());
        result.shapes = records.data();
        a::UnderStanding_ShapeObject(page.page.get(), &result);
    }
    point_type Vertex(int shape, int i) const { return records[shape].vertices[i]; }
};

TEST(ShapeConnectionTest, ArrowBetweenTwoBoxesEndsOnBothOutlines) {
    ConnectionPage c;
    c.shapes.emplace_back(ShapeKindRectangle, std::vector<point_type>{{0, 0}, {200, 200}});
    c.shapes.emplace_back(ShapeKindEllipse, std::vector<point_type>{{600, 0}, {800, 200}});
    c.shapes.emplace_back(ShapeKindArrowToEnd, std::vector<point_type>{{150, 100}, {650, 100}});
    c.Run();
    EXPECT_EQ(c.Vertex(2, 0).x, 200);
    EXPECT_EQ(c.Vertex(2, 0).y, 100);
    EXPECT_EQ(c.Vertex(2, 1).x, 600);
    EXPECT_EQ(c.Vertex(2, 1).y, 100);
    EXPECT_EQ(c.records[2].rect.left, 150);
    EXPECT_EQ(c.records[2].rect.right, 650);
}

TEST(ShapeConnectionTest, BothEndsNearOneShapeOnlyTheNearerKeepsIt) {
    ConnectionPage c;
    c.shapes.emplace_back(ShapeKindRectangle, std::vector<point_type>{{0, 0}, {200, 200}});
    c.shapes.emplace_back(ShapeKindArrowToEnd, std::vector<point_type>{{120, 100}, {260, 100}});
    c.shapes.emplace_back(ShapeKindSquare, std::vector<point_type>{{700, 700}, {900, 900}});
    c.Run();
    EXPECT_EQ(c.Vertex(1, 0).x, 200);  // the nearer end snaps
    EXPECT_EQ(c.Vertex(1, 1).x, 260);  // the other finds nothing else within reach
}

TEST(ShapeConnectionTest, EndsAwayFromShapesOrNearPolygonsStay) {
    ConnectionPage c;
    c.shapes.emplace_back(ShapeKindPolygon, std::vector<point_type>{{0, 0}, {200, 0}, {100, 200}});
    c.shapes.emplace_back(ShapeKindArrowToStart, std::vector<point_type>{{110, 80}, {900, 900}});
    c.shapes.emplace_back(ShapeKindRectangle, std::vector<point_type>{{500, 0}, {700, 200}});
    c.Run();
    EXPECT_EQ(c.Vertex(1, 0).x, 110);
    EXPECT_EQ(c.Vertex(1, 1).x, 900);
}

TEST(ShapeConnectionTest, GeometryHelpersNoStageCalls) {
    // The circle of radius 100 around (0, 0): the larger-x crossing of each line.
    struct {
        point_type a, b, expected;
    } lines[] = {
        {{-300, 0}, {-200, 0}, {100, 0}},     // horizontal through the centre, given from the left
        {{0, 60}, {10, 60}, {80, 60}},        // a chord
        {{0, -300}, {0, 300}, {0, 100}},      // vertical: the crossing further along
        {{-300, 200}, {300, 200}, {0, 200}},  // misses: the point nearest the centre
    };
    for (const auto& c : lines) {
        const point_type p = a::GetPoint(0, 0, 100, c.a, c.b);
        EXPECT_EQ(p.x, c.expected.x) << c.a.x << "," << c.a.y;
        EXPECT_EQ(p.y, c.expected.y) << c.a.x << "," << c.a.y;
    }
    EXPECT_EQ(a::GetScale(AnalysisRect{0, 0, 1023, 1023}), 2);
    EXPECT_EQ(a::GetScale(AnalysisRect{0, 0, 100, 100}), 0);

    // Vertices ordered counter-clockwise from the right, around the box's centre.
    a::GroupCorner v[4] = {{0, 0, 0, 100}, {0, 1, 100, 200}, {0, 2, 200, 100}, {0, 3, 100, 0}};
    const int32_t box[4] = {0, 0, 200, 200};
    a::Sort_PolyGon_Vertices_ByDir(box, v, 4);
    EXPECT_EQ(v[0].index, 2);  // right
    EXPECT_EQ(v[1].index, 3);  // up (y grows down)
    EXPECT_EQ(v[2].index, 0);  // left
    EXPECT_EQ(v[3].index, 1);  // down
}

TEST(ShapeConnectionTest, LostStrokeInsideAClosedShape) {
    // A small loop inside the box 0,0-1000,1000 and a long stroke leaving it.
    struct {
        Points stroke;
        int expected;
    } cases[] = {
        {Polyline({{400, 400}, {500, 400}, {500, 500}, {410, 410}}), 1},
        {Polyline({{400, 400}, {990, 400}}), 0},           // ends too far apart
        {Polyline({{400, 20}, {440, 20}, {420, 30}}), 0},  // in the band cut off at the top
    };
    const int32_t rect[4] = {0, 0, 1000, 1000};
    for (auto& c : cases) {
        OneStrokePage p(c.stroke);
        p.page->typicalWidth = p.page->typicalHeight = 100;
        EXPECT_EQ(a::Is_LostStroke_Cover_By_CloseShape(p.page.get(), 0, rect), c.expected) << c.stroke.size();
    }
}

}  // namespace
}  // namespace docan_test
