// Fixtures of the second-generation word passes: a build started over word lists written by `ocrlangdata
// wordlist` into a temporary data directory, and scripted lines in the build's own classes (glyphs named by
// their code-page bytes), their glyphs boxes or glyphs drawn by the page renderer.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/second_generation.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_turkish/turkish_build.h"
#include "page_render.h"
#include "pass_fixture.h"

namespace alphaline::testing {

class SecondPassTest : public PassTest {
  protected:
    void TearDown() override {
        for (auto* s : {&ce::State(), &greek::State(), &cyrillic::State(), &turkish::State()})
            s->reader = nullptr;
        while (ce::State().useCount)
            ce::ReleaseLineRecognizer();
        while (greek::State().useCount)
            greek::ReleaseLineRecognizer();
        while (cyrillic::State().useCount)
            cyrillic::ReleaseLineRecognizer();
        while (turkish::State().useCount)
            turkish::ReleaseLineRecognizer();
        PassTest::TearDown();
    }
    void use(const SecondBuildTables& tables, LineRecognizerState& state) {
        context_.profile = &tables.profile;
        context_.state = &state;
        context_.characterWidth = 10;
        context_.characterHeight = 20;
    }
    // Each starts its build over `words` (UTF-8).
    void central(std::uint16_t subLanguage, const std::vector<std::string>& words) {
        ASSERT_TRUE(WriteWordList(dir_, ce::WordListFileName(subLanguage), words));
        ce::AcquireLineRecognizer(static_cast<std::int16_t>(subLanguage));
        use(ce::BuildTables(), ce::State());
    }
    void greekBuild(const std::vector<std::string>& words) {
        ASSERT_TRUE(WriteWordList(dir_, "dict_gr.dat", words));
        greek::AcquireLineRecognizer();
        use(greek::BuildTables(), greek::State());
    }
    void cyrillicBuild(const std::vector<std::string>& words) {
        ASSERT_TRUE(WriteWordList(dir_, "dict_ru.dat", words));
        cyrillic::AcquireLineRecognizer();
        use(cyrillic::BuildTables(), cyrillic::State());
    }
    void turkishBuild(const std::vector<std::string>& words) {
        ASSERT_TRUE(WriteWordList(dir_, "dict_tky.dat", words));
        turkish::AcquireLineRecognizer();
        use(turkish::BuildTables(), turkish::State());
    }
    SecondPassArgs args(std::uint8_t italic = 0) {
        return {&context_, group_, &pool_, ocr::OcrImage{}, italic, 10, 20};
    }
    // The best readings of a line whose candidates hold codes (after the mapping).
    std::string codeText() const {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(c->candidates[0] & 0xFF);
        return s;
    }
    void mapToCodes() { MapSecondClassesToCodes(*context_.profile, &pool_); }
    // Appends a glyph drawn by the page renderer (UTF-8 text, 300 dpi), its box and bitmap cut to its ink,
    // with the candidates given (the first its reading).
    ComponentRecord* addDrawn(const char* utf8, const char* family, double points,
                              const std::vector<std::pair<char, std::uint16_t>>& candidates) {
        ocrrender::RenderOptions options;
        options.text = utf8;
        options.family = family;
        options.sizePoints = points;
        ocrrender::RenderedPage page;
        std::string error;
        EXPECT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
        const auto ink = [&](int x, int y) {
            return page.gray[static_cast<std::size_t>(y) * page.width + x] < 128;
        };
        int x0 = page.width, x1 = -1, y0 = page.height, y1 = -1;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (ink(x, y))
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        if (x1 < 0) return nullptr;
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        ComponentRecord* r = add(candidates[0].first, candidates, 2, w, 0, h - 1);
        std::free(r->bitmap);
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        for (int y = y0; y <= y1; ++y)  // the record's rows count from the bottom
            for (int x = x0; x <= x1; ++x)
                r->bitmap[static_cast<std::size_t>(y1 - y) * w + (x - x0)] = ink(x, y) ? 0 : 0xFF;
        return r;
    }
};

}  // namespace alphaline::testing
