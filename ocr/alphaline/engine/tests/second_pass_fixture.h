// Fixtures of the second-generation word passes: a build started over word lists written by `ocrlangdata
// wordlist` into a temporary data directory, and scripted lines in the build's own classes (glyphs named by
// their code-page bytes).
#pragma once

#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/second_generation.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_cyrillic/cyrillic_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_turkish/turkish_build.h"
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
};

}  // namespace alphaline::testing
