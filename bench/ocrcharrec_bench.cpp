// Line recognition with fake recognizers: the driver's copy, post-processing and conversion of a
// 60-character line, and the merge of a 60-character mixed line's Latin reading into its CJK reading.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcharrec/mixed_lines.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_options.h"

namespace {

constexpr int kCharacters = 60;

int ReadAsIdeographs(ocr::OcrNodeList*, ocr::OcrNode* line, int, int, std::uint16_t, int, ocr::OcrImage, int,
                     int, int) {
    int i = 0;
    for (ocr::OcrNode* c = line->firstChild; c != nullptr; c = c->next, ++i) {
        c->cand.count = 3;
        c->cand.codes[0] = 0xA4A4;
        c->cand.codes[1] = 0xA5A4;
        c->cand.codes[2] = static_cast<std::uint16_t>('a' + i % 26);
        c->cand.distances[0] = 600, c->cand.distances[1] = 700, c->cand.distances[2] = 800;
    }
    return 1;
}

struct Pool {
    std::vector<ocr::OcrNode> nodes = std::vector<ocr::OcrNode>(1024);
    ocr::OcrNodeList list{};
    ocr::OcrNode* line = nullptr;
    ocr::OcrImage page{};

    Pool() {
        ocr::bListConstructor(nodes.data(), &list, 1024, 1024, 64);
        ocr::OcrImageCreate(&page, 2000, 100, 1, 300, 300);
        std::memset(page.bits, 0xFF, static_cast<std::size_t>(ocr::DibStride(2000, 1) * 100));
        ocr::OcrNode* group = ocr::RequestGroup(&list, nullptr, nullptr, ocr::PackedRect{}, 0);
        line = ocr::RequestLine(&list, group, nullptr, nullptr, ocr::PackedRect{}, 0);
    }
    ~Pool() { ocr::OcrImageRelease(&page); }
    ocr::OcrNode* Add(ocr::OcrNode* into, int i, std::uint16_t code, std::uint16_t distance) {
        const ocr::PackedRect box{static_cast<std::int16_t>(10 + 30 * i), 60,
                                  static_cast<std::int16_t>(37 + 30 * i), 20};
        ocr::OcrNode* last = into->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        ocr::OcrNode* c = ocr::RequestCharacter(&list, into, last, nullptr, box, 0);
        c->cand.count = 1;
        c->cand.codes[0] = code;
        c->cand.distances[0] = distance;
        into->box = ocr::PackedRect{10, 60, box.right, 20};
        return c;
    }
};

// Every line read as ideographs by the Chinese recognizer; no other line is read.
class IdeographReader final : public ocr::LineRecognizers {
  public:
    int CocrRecogLine(ocr::OcrNodeList* list, ocr::OcrNode* line, int direction, int orientation,
                      std::uint16_t flags, int variantA, ocr::OcrImage page, int variantB, int simplified,
                      int reserved) const override {
        return ReadAsIdeographs(list, line, direction, orientation, flags, variantA, page, variantB,
                                simplified, reserved);
    }
    int JocrRecogLine(ocr::OcrNodeList*, ocr::OcrNode*, int, int, std::uint16_t, int,
                      ocr::OcrImage) const override {
        return 0;
    }
    int KocrRecogLine(ocr::OcrNodeList*, ocr::OcrNode*, int, int, std::uint16_t, int,
                      ocr::OcrImage) const override {
        return 0;
    }
    int RecognizeTextLine(ocr::AlphaBuild, std::uint8_t*, std::uint16_t, int, ocr::OcrImage) const override {
        return 0;
    }
};

void BM_RecogLineChars(benchmark::State& state) {
    const IdeographReader reader;
    ocr::OcrUseLineRecognizers(&reader);
    Pool pool;
    for (int i = 0; i < kCharacters; ++i)
        pool.Add(pool.line, i, 'x', 0);
    std::vector<ocr::OcrCharResult> records(kCharacters + 1);
    for (auto _ : state) {
        const std::int32_t r =
            ocr::OcrRecogLineChars(&pool.list, pool.line, 0x0101, records.data(), kCharacters + 1, pool.page);
        benchmark::DoNotOptimize(r);
    }
    ocr::OcrUseLineRecognizers(nullptr);
}
BENCHMARK(BM_RecogLineChars);

void BM_MergeLatinHorizontal(benchmark::State& state) {
    Pool pool;
    ocr::RecogOptions o{};
    ocr::OcrDecodeRecogOptions(0x40101, &o);
    for (auto _ : state) {
        state.PauseTiming();
        ocr::OcrNode* cjk = ocr::OcrCloneLine(&pool.list, pool.line);
        ocr::OcrNode* latin = ocr::OcrCloneLine(&pool.list, pool.line);
        for (int i = 0; i < kCharacters; ++i) {
            // Ideographs with Latin words between them: every third character is a confident letter.
            const bool letter = i % 3 != 0;
            pool.Add(cjk, i, letter ? 0xA4A4 : 0xA5A4, letter ? 1600 : 500);
            pool.Add(latin, i, static_cast<std::uint16_t>('a' + i % 26), letter ? 30 : 90);
        }
        state.ResumeTiming();
        ocr::OcrMergeLatinHorizontal(&pool.list, cjk->parent, latin->parent, &o);
        state.PauseTiming();
        ocr::ReturnGroup(&pool.list, cjk->parent);
        ocr::ReturnGroup(&pool.list, latin->parent);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeLatinHorizontal);

}  // namespace
