// The document analysis entry over generated pages: shapes and their kinds, imposed kinds, refused ink,
// progress, text lines through the page segmentation, and the release of a result.
#include <gtest/gtest.h>
#include <hwrkernel/doc_analysis.h>
#include <testsupport/ink_pages.h>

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

}  // namespace
}  // namespace docan_test
