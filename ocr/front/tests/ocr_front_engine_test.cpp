// The front's image roads through the engine as a program sets it up: the shared controller seats every
// table, and a rendered page, its phrases and a barcode read back as the text drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "langres/data_directory.h"
#include "langres/language_resources.h"
#include "ocrcore/engine_slots.h"
#include "ocrfront/ocr_image_recognition.h"
#include "ocrfront/ocr_languages.h"
#include "ocrfront/qz_ocr_controller.h"
#include "page_render.h"
#include "testsupport/desktop_session.h"
#include "testsupport/edit_distance.h"
#include "testsupport/temp_dir.h"

using namespace ocrfront;

namespace {

constexpr OcrModeMask kEnglish = 0x1005;

// The page as the front gets it from a program: RGBA pixels, top row first.
platform::ImagePtr Rendered(const std::string& text, ocrrender::RenderedPage* page) {
    ocrrender::RenderOptions options;
    options.text = text;
    options.family = "FreeSerif";  // a face the alphabetic trainer never draws
    options.sizePoints = 12;
    std::string error;
    if (!ocrrender::RenderPage(options, page, &error)) return nullptr;
    std::vector<std::uint8_t> rgba(page->gray.size() * 4, 255);
    for (std::size_t i = 0; i < page->gray.size(); ++i)
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = page->gray[i];
    return platform::Image::fromRGBAPixels(page->width, page->height, rgba.data());
}

// Edits from `read` to `truth` over the truth's length, spaces left out of both (the page stream writes a
// line's characters, not always its spaces).
double ErrorRate(const std::string& read, const std::string& truth) {
    return testsupport::ErrorRate(read, truth, " ");
}

// The middle of word `word` (from 1) of line `line` (from 1) in the renderer's boxes.
platform::Point WordMiddle(const ocrrender::RenderedPage& page, int line, int word) {
    for (const ocrrender::BoxRow& r : page.boxes)
        if (r.level == 5 && r.line == line && r.word == word)
            return {r.left + r.width / 2.0, r.top + r.height / 2.0};
    return {0, 0};
}

class FrontEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        QZOCRController::sharedInstance();
        langres::OcrSetDataDirectory(OCR_DATA_DIR);
    }
};

const char* const kLines[] = {"The quick brown fox jumps", "over the lazy dog near", "the river bank today"};

std::string PageText() {
    std::string text;
    for (const char* line : kLines)
        text += std::string(line) + "\n";
    return text;
}

TEST_F(FrontEngine, TheControllerSeatsEveryTable) {
    EXPECT_EQ(ocr::OcrStandInSlots(), std::vector<std::string>{});
}

TEST_F(FrontEngine, APageReadsLineByLine) {
    ocrrender::RenderedPage page;
    platform::ImagePtr image = Rendered(PageText(), &page);
    ASSERT_TRUE(image);
    ContextModelPtr model = contextModelWithImage(image.get(), kEnglish);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->blockModels().size(), 1u);
    ASSERT_EQ(model->blockModels()[0]->lineModels().size(), std::size(kLines));
    // Each line by itself, in order.
    for (std::size_t l = 0; l < std::size(kLines); ++l) {
        std::string read;
        for (const auto& word : model->blockModels()[0]->lineModels()[l]->wordModels())
            read += word->word.value_or("");
        EXPECT_LT(ErrorRate(read, kLines[l]), 0.1) << "line " << l << " read \"" << read << "\"";
    }
}

TEST_F(FrontEngine, AnEmptyPageIsAModelAndAFailingLanguageIsNil) {
    platform::ImagePtr blank = platform::Image::make({600, 400}, platform::Color::white());
    ContextModelPtr empty = contextModelWithImage(blank.get(), kEnglish);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->blockModels().empty());

    // Without its word list English does not load: the engine fails, and the front says nil.
    ocrrender::RenderedPage page;
    platform::ImagePtr image = Rendered(PageText(), &page);
    ASSERT_TRUE(image);
    testsupport::TempDir nothing("front-no-data");
    langres::OcrSetDataDirectory((nothing.path().string() + "/").c_str());
    EXPECT_FALSE(contextModelWithImage(image.get(), kEnglish));
    langres::OcrSetDataDirectory(OCR_DATA_DIR);
    EXPECT_TRUE(contextModelWithImage(image.get(), kEnglish));
}

TEST_F(FrontEngine, PhrasesAtAPointInASpanAndOfTheWholeImage) {
    ocrrender::RenderedPage page;
    platform::ImagePtr image = Rendered(PageText(), &page);
    ASSERT_TRUE(image);
    auto texts = [](const std::optional<std::vector<QZPhraseInfo>>& phrases) {
        std::vector<std::string> out;
        for (const auto& p : phrases.value_or(std::vector<QZPhraseInfo>{}))
            out.push_back(p.phraseString.value_or(""));
        return out;
    };
    // At "brown": the word, then the word with the next one.
    int height = 0;
    auto at =
        recogPhraseWithImage(image.get(), WordMiddle(page, 1, 3), {0, 0}, kEnglish, false, &height, nullptr);
    ASSERT_TRUE(at);
    const std::vector<std::string> point = texts(at);
    ASSERT_FALSE(point.empty());
    EXPECT_EQ(point[0], "brown");
    EXPECT_GT(height, 20);
    // From "quick" on the first line to "lazy" on the second: a phrase a line.
    auto span = texts(recogPhraseWithImage(image.get(), WordMiddle(page, 1, 2), WordMiddle(page, 2, 3),
                                           kEnglish, false, nullptr, nullptr));
    ASSERT_EQ(span.size(), 2u);
    EXPECT_LT(ErrorRate(span[0], "quick brown fox jumps"), 0.1) << span[0];
    EXPECT_LT(ErrorRate(span[1], "over the lazy"), 0.1) << span[1];
    // The whole image: every line.
    auto whole = texts(recogPhraseWithImage(image.get(), kEnglish, false));
    ASSERT_EQ(whole.size(), std::size(kLines));
    for (std::size_t l = 0; l < std::size(kLines); ++l)
        EXPECT_LT(ErrorRate(whole[l], kLines[l]), 0.1) << whole[l];
}

TEST_F(FrontEngine, ABarcodeReadsItsText) {
    const std::string zint = testsupport::findProgram("zint");
    if (zint.empty()) GTEST_SKIP() << "zint is not installed";
    testsupport::TempDir dir("front-barcode");
    const std::string png = (dir.path() / "code128.png").string();
    const std::string command = "'" + zint + "' --quietzones -b 20 -d 'Front-128' -o '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::ImagePtr image = platform::Image::fromFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(recognizeImage(image.get(), 0x7FF), "Front-128");
}

// Every language the front offers loads on the built data, Finnish and Malay with the lists made from what
// Debian ships (Finnish's from dict-freedict-fin-eng: without it the build writes no Finnish list).
TEST_F(FrontEngine, EveryOfferedLanguageLoads) {
    std::vector<std::string> failed;
    for (const auto& [name, mask] : dictionaryOfAvailableOCRLanguages()) {
        if (langres::OcrLoadLanguage(mask) == 1)
            langres::OcrUnloadLanguage();
        else if (std::find(failed.begin(), failed.end(), name) == failed.end())
            failed.push_back(name);
    }
    std::vector<std::string> expected;
    if (!std::filesystem::exists("/usr/share/dictd/freedict-fin-eng.index"))
        expected.push_back("MLS_Finnish");
    EXPECT_EQ(failed, expected);
}

}  // namespace
