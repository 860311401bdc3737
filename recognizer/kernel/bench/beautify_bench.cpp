// Ink beautification speed on the fixture data: the English word-ink normalisation of one line of five
// cursive words, and the page beautification entry on a page of 20 lines of characters.
#include <benchmark/benchmark.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <vector>

// Times two beautification paths on synthetic ink, with each kernel set up once outside the timed
// loop. The English run rebuilds the page and its word tree on every pass, then normalises the
// lines of the first group on a scratch copy of the ink, so page set-up and release count in its
// time. The page run builds its ink and matching character list once and makes a single entry call
// per pass. A failing call ends its run with an error.
#define HWR_ENGLISH_BUILD 1
#include "beautify/word_ink_tree.h"

namespace {

namespace e = hwr::eng;

// The handle keeps raw pointers into data and ram, so both vectors must outlive it and keep their
// buffers; a copied Kernel would still point into the original's. One flag picks the call family
// for both the memory size and the set-up, which keeps the two matched.
struct Kernel {
    std::vector<uint8_t> data = hwr::fixture::build_data_file();
    std::vector<uint8_t> ram;
    HWRData h{};
    explicit Kernel(bool english)
        : ram(static_cast<size_t>(english ? QZHWRGetRamSize_eng() : QZHWRGetRamSize()), 0) {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        if (english) {
            QZHWRInit_eng(&h);
            QZHWRSetCandidateNum_eng(&h, 10);
            QZHWRSetResolution_eng(&h, 4000, 1000);
            QZHWRSetType_eng(&h, 3);
        } else {
            QZHWRInit(&h);
            QZHWRSetCandidateNum(&h, 10);
            QZHWRSetResolution(&h, 4000, 8000);
        }
    }
};

// Five cursive words of humps, a little tilted, each word one or two strokes; the list ends with (-1, 0).
std::vector<point_type> cursive_line() {
    // A hump is 42 points, rising 100 and falling back over 80 units of x. The first word starts
    // at 60, its second stroke at 230, and it ends at 390; the next word starts at 560, so words
    // lie 170 apart but strokes only 10.
    std::vector<point_type> list;
    int x = 60;
    for (int word = 0; word < 5; ++word) {
        for (int part = 0; part < 2; ++part) {
            for (int h = 0; h < 2 + word % 2; ++h) {
                for (int k = 0; k <= 20; ++k)
                    list.push_back(
                        {static_cast<int16_t>(x + 2 * k), static_cast<int16_t>(300 - 5 * k + x / 40)});
                for (int k = 0; k <= 20; ++k)
                    list.push_back(
                        {static_cast<int16_t>(x + 40 + 2 * k), static_cast<int16_t>(200 + 5 * k + x / 40)});
                x += 80;
            }
            list.push_back({-1, -1});
            x += 10;
        }
        x += 160;
    }
    list.back() = {-1, 0};
    return list;
}

void BM_BeautifyLineInkWord_Pellam_eng(benchmark::State& state) {
    Kernel k(true);
    std::vector<point_type> ink = cursive_line();
    std::vector<point_type> copy(ink.size());
    for (auto _ : state) {
        e::PageParam page{};
        if (e::SetParamPage(&page, &k.h, 4101, ink.data(), 1) != 1) {
            state.SkipWithError("page set-up failed");
            break;
        }
        e::GetInkInfo(&page);
        // Success is 0 here but 1 for SetParamPage above. From this point the page must be
        // released on every way out of the pass.
        if (e::Build_Blist_Without_RecogResult(&k.h, &page, 4101, ink.data(), 0, 0) != 0) {
            e::FreeMemPage(&page);
            state.SkipWithError("word tree failed");
            break;
        }
        // Refreshed on each pass, so no pass starts from ink that an earlier one changed.
        std::copy(ink.begin(), ink.end(), copy.begin());
        // One state is shared by all the lines of a pass and zeroed for the next.
        e::WordNormalizationState st{};
        for (e::bListNode* l = page.tree.firstGroup->firstChild; l; l = l->next)
            benchmark::DoNotOptimize(e::BeautifyLineInkWord_Pellam(&page, &k.h, l, copy.data(), &st));
        e::FreeMemPage(&page);
    }
}
BENCHMARK(BM_BeautifyLineInkWord_Pellam_eng);

// 20 lines of 12 characters, each of two strokes, with the character list of the entries.
struct CharPage {
    std::vector<point_type> ink;
    // Word 0 counts the characters; nine words follow for each: the box, the stroke count 2, two
    // stroke indices, a 1 and the code.
    std::vector<uint16_t> chars{0};
    CharPage() {
        int stroke = 0;
        for (int line = 0; line < 20; ++line)
            for (int c = 0; c < 12; ++c) {
                // The offsets stay under 30 and 40 and the size under 230, so boxes spaced 260 by
                // 300 never overlap and the page fits the 4000 by 8000 resolution.
                const int x = 100 + 260 * c + (line * 7) % 30, y = 100 + 300 * line + (c * 13) % 40;
                const int size = 150 + (c * 37 + line * 11) % 80;
                const point_type a[] = {{static_cast<int16_t>(x), static_cast<int16_t>(y)},
                                        {static_cast<int16_t>(x + size), static_cast<int16_t>(y)}};
                const point_type b[] = {{static_cast<int16_t>(x + size / 2), static_cast<int16_t>(y)},
                                        {static_cast<int16_t>(x + size / 2), static_cast<int16_t>(y + size)}};
                for (const auto& seg : {a, b}) {
                    // Multiplying before dividing makes k = 20 land exactly on the segment's end.
                    for (int k = 0; k <= 20; ++k)
                        ink.push_back({static_cast<int16_t>(seg[0].x + (seg[1].x - seg[0].x) * k / 20),
                                       static_cast<int16_t>(seg[0].y + (seg[1].y - seg[0].y) * k / 20)});
                    ink.push_back({-1, -1});
                }
                chars.insert(
                    chars.end(),
                    {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x + size),
                     static_cast<uint16_t>(y + size), 2, static_cast<uint16_t>(stroke),
                     static_cast<uint16_t>(stroke + 1), 1, static_cast<uint16_t>(0x4E00 + c)});
                stroke += 2;
                ++chars[0];
            }
        ink.back() = {-1, 0};
    }
};

void BM_QZHWRBeautifyInkR(benchmark::State& state) {
    Kernel k(false);
    CharPage page;
    std::vector<point_type> out(page.ink.size());
    for (auto _ : state) {
        const uint16_t s = QZHWRBeautifyInkR(&k.h, 0, 1, 0, 0, 0, 4000, 8000, 200, page.ink.data(),
                                             page.chars.data(), out.data());
        if (s != 0) {
            state.SkipWithError("beautification failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_QZHWRBeautifyInkR);

}  // namespace
