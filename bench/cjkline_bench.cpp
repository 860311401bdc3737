// The Chinese, Japanese and Korean line recognizers over one rendered 20-character line (traditional,
// simplified, Japanese, Korean), with the trained classifier files of the data directory (each case skips
// while its file is not built or a slot of the engine is on its stand-in).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"
#include "ocrcjkline/ko_line.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_slots.h"
#include "ocrinstall/engine_install.h"
#include "page_render.h"

#ifndef OCR_BENCH_DATA_DIR
// Must be a string literal, since Read joins it to "/" at compile time.
#define OCR_BENCH_DATA_DIR ""
#endif

namespace {

// The rendered line as a 1-bit engine image (ink a clear bit) and its runs of inked columns.
struct Line {
    // Owned by this struct and released in its destructor, so a Line has to outlive every
    // recognizer call that uses its image.
    ocr::OcrImage image{};
    // In left-to-right order, with rows counted from the bottom as in the image.
    std::vector<ocr::PackedRect> runs;
    ~Line() { ocr::OcrImageRelease(&image); }
};

// Draws the text, copies it into a bottom-up 1-bit image and collects the column runs. On false
// the line may be only partly filled and must not be read.
bool Render(const std::string& text, const std::string& family, Line* line, std::string* error) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = family;
    // At 300 dpi, 12 points make an em of 50 pixels.
    options.sizePoints = 12;
    options.dpi = 300;
    ocrrender::RenderedPage page;
    if (!ocrrender::RenderPage(options, &page, error)) return false;
    if (!ocr::OcrImageCreate(&line->image, page.width, page.height, 1, 300, 300)) return false;
    const std::int64_t stride = ocr::DibStride(page.width, 1);
    // Starts with every bit set, which is blank paper, padding at the row ends included; the loop
    // below then only clears the ink bits.
    std::memset(line->image.bits, 0xFF, static_cast<std::size_t>(stride * page.height));
    auto ink = [&](int x, int y) { return page.gray[static_cast<std::size_t>(y) * page.width + x] < 128; };
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (ink(x, y)) {
                // The page is stored top row first and the image bottom row first, so y 0 goes to
                // the last row.
                const int row = page.height - 1 - y;
                // The leftmost pixel of a byte is its high bit: x 10 is in byte 1 with mask 0x20,
                // so that byte is ANDed with 0xDF.
                line->image.bits[row * stride + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
            }
    // Each pass handles one run or one blank column. With ink in columns 3 to 5 and 8, the runs
    // are 3 to 5 and 8 to 8. Touching characters share a run, and a character with an empty column
    // inside is split, so runs need not match characters.
    for (int x = 0; x < page.width;) {
        int lo = page.height, hi = -1;
        const int start = x;
        for (; x < page.width; ++x) {
            bool any = false;
            // The commas put all three assignments under the if, so blank pixels do not change lo
            // and hi.
            for (int y = 0; y < page.height; ++y)
                if (ink(x, y)) any = true, lo = std::min(lo, y), hi = std::max(hi, y);
            if (!any) break;
        }
        // hi stays -1 when the pass began on a blank column, and no run is stored. The rows are
        // flipped as in the image: on a page 100 high, ink from y 30 to 70 gives 69 as the second
        // value and 29 as the fourth.
        if (hi >= 0)
            line->runs.push_back(
                {static_cast<std::int16_t>(start), static_cast<std::int16_t>(page.height - 1 - lo),
                 static_cast<std::int16_t>(x - 1), static_cast<std::int16_t>(page.height - 1 - hi)});
        // Steps over the blank column that ended the run. Without it the next pass would stop at
        // that same column, and the loop would never end.
        ++x;
    }
    return true;
}

// Reads line l of list over the page image.
using Recognize = int (*)(ocr::OcrNodeList* list, ocr::OcrNode* l, ocr::OcrImage image);

// Checks the file and the engine slots first, then renders the line once and times only the
// recognizer, on a newly built node list in each iteration.
void Read(benchmark::State& state, const char* file, const char* family, const char* text,
          Recognize recognize) {
    const std::string dir = OCR_BENCH_DATA_DIR "/";
    if (!std::filesystem::exists(dir + file)) {
        state.SkipWithError("trained classifier file not built");
        return;
    }
    ocr::OcrInstallEngine();
    if (ocr::OcrStandInSlotLine() != "none") {
        state.SkipWithError(("stand-ins: " + ocr::OcrStandInSlotLine()).c_str());
        return;
    }
    ocr::OcrSetDataDirectory(dir.c_str());
    Line line;
    std::string error;
    if (!Render(text, family, &line, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Storage for the node list, reused by every iteration. Its size has to agree with the 1024
    // passed to bListConstructor.
    std::vector<ocr::OcrNode> nodes(1024);
    for (auto _ : state) {
        // The recognizer gets the list through a non-const pointer and may change its nodes, so
        // the list is rebuilt each time with the clock stopped.
        state.PauseTiming();
        ocr::OcrNodeList list{};
        ocr::bListConstructor(nodes.data(), &list, 1024, 1024, 16);
        ocr::OcrNode* group = ocr::RequestGroup(&list, nullptr, nullptr, ocr::PackedRect{}, 0);
        group->weight = ocr::kGroupHorizontal;
        ocr::OcrNode* l = ocr::RequestLine(&list, group, nullptr, nullptr, ocr::PackedRect{}, 0);
        // The character added last is passed to the next request, which chains the boxes in
        // reading order; the first one has no predecessor.
        ocr::OcrNode* last = nullptr;
        for (const ocr::PackedRect& box : line.runs)
            last = ocr::RequestCharacter(&list, l, last, nullptr, box, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(recognize(&list, l, line.image));
    }
}

// The lambda only fixes the extra arguments. It must capture nothing, or it would not convert to
// the Recognize function pointer.
void BM_LineTraditional(benchmark::State& s) {
    Read(s, "cocr_trad", "Noto Sans CJK TC", "我們今天在台北市的大學圖書館裡讀書學習。",
         [](ocr::OcrNodeList* list, ocr::OcrNode* l, ocr::OcrImage image) {
             return ocr::CocrRecogLine(list, l, 0, 0, 0xD0, 0, image, 0, 0, 0);
         });
}
// Uses the same function as the traditional case; the call differs in 0xE0 for 0xD0 and in 1 for 0
// as the second to last argument.
void BM_LineSimplified(benchmark::State& s) {
    Read(s, "cocr_sim", "Noto Sans CJK SC", "我们今天在北京市的大学图书馆里读书学习。",
         [](ocr::OcrNodeList* list, ocr::OcrNode* l, ocr::OcrImage image) {
             return ocr::CocrRecogLine(list, l, 0, 0, 0xE0, 0, image, 0, 1, 0);
         });
}
// Kana and kanji of both levels, read with the second block on.
void BM_LineJapanese(benchmark::State& s) {
    Read(s, "jocr", "Noto Sans CJK JP", "私は今日東京の大学の図書館で本を読んだ。",
         [](ocr::OcrNodeList* list, ocr::OcrNode* l, ocr::OcrImage image) {
             return ocr::JocrRecogLine(list, l, 0, 0, 0xD0, 1, image);
         });
}

BENCHMARK(BM_LineTraditional)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSimplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineJapanese)->Unit(benchmark::kMillisecond);

// Twenty Hangul syllables in Noto Sans CJK KR through the Korean line recognizer.
void BM_LineKorean(benchmark::State& s) {
    // The sentence is written without spaces, so all twenty positions are syllables.
    Read(s, "kocr", "Noto Sans CJK KR", "우리는오늘서울의대학도서관에서공부했어요",
         [](ocr::OcrNodeList* list, ocr::OcrNode* l, ocr::OcrImage page) {
             return ocr::KocrRecogLine(list, l, 0, 0, 0xD0, 0, page);
         });
}
BENCHMARK(BM_LineKorean)->Unit(benchmark::kMillisecond);

}  // namespace
