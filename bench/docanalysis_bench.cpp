// Document analysis of a generated page of 2,000 strokes: a paragraph of writing, five shapes and a
// 4 x 4 table, analysed for tables, shapes and text lines.
#include <benchmark/benchmark.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/doc_analysis.h>
#include <hwrkernel/hwr_api.h>
#include <testsupport/ink_pages.h>

#include <vector>

namespace {

using namespace testsupport::ink;

// The shapes and the table come first and the text lines fill what is left of the 2,000 strokes,
// so a further shape here means less text, not a larger page.
Strokes BenchPage() {
    Strokes page = Rectangle(500, 500, 2500, 2000);
    Add(page, Triangle(3000, 500, 5000, 2000));
    Add(page, {Ellipse(7000, 1250, 1200, 700)});
    Add(page, Diamond(9000, 500, 11000, 2000));
    Add(page, Arrow(Pt(12000, 1250), Pt(15000, 1250), 300));
    Add(page, Grid(500, 2500, 8000, 6000, 4, 4));
    for (int line = 0; page.size() < 2000; ++line)
        Add(page,
            TextLine(500 + (line % 2) * 9000, 6500 + (line / 2) * 250, 40, 120, static_cast<uint32_t>(line)));
    // Cuts the overshoot of the last line, so that the count is exact.
    page.resize(2000);
    return page;
}

void BM_DocAnalysisMode7(benchmark::State& state) {
    const std::vector<uint8_t> data = hwr::fixture::build_data_file();
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData handle{};
    handle.pInternalDict = const_cast<uint8_t*>(data.data());
    handle.pPrivate = ram.data();
    if (QZHWRInit(&handle) != 0 || QZHWRSetResolution(&handle, 1000, 1000) != 0) {
        state.SkipWithError("kernel set-up failed");
        return;
    }
    const Strokes page = BenchPage();
    InkView view(page);
    for (auto _ : state) {
        AnalysisResult result{};
        const uint16_t status = QZHWRDocAnalysis(&handle, view.get(), 7, &result, nullptr);
        if (status != 0) state.SkipWithError("analysis failed");
        benchmark::DoNotOptimize(result.lineCount);
        // Freed in every round, so that results do not pile up; the reported time includes this
        // call.
        QZHWRFreeAnalysisResult(&result);
    }
}
BENCHMARK(BM_DocAnalysisMode7)->Unit(benchmark::kMillisecond);

}  // namespace
