// Small type set solid, read through the real engine. In TeX Gyre Pagella at 10 pt the boxes of neighbouring
// lines overlap: the tail of a g or y of the line above, or the top of a letter of the line below, lies in a
// line's box, and the line read it as a mark of its own ("only, if y.oo", "necessary_to", "wot&in~g"). What
// of a neighbouring line reaches into the box is now left out of the line's cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_reading.h"
#include "langres/data_directory.h"
#include "ocrfront/qz_ocr_controller.h"
#include "page_render.h"

namespace {

using engine_reading::ErrorRate;
using engine_reading::Reading;
using engine_reading::ReadPage;

class SmallTypeLines : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ocrfront::QZOCRController::sharedInstance();
        langres::OcrSetDataDirectory(OCR_DATA_DIR);
    }
};

TEST_F(SmallTypeLines, MarksOfTheNeighbouringLinesAreNotRead) {
    struct Case {
        std::vector<const char*> rows;
        std::vector<const char*> phrases;  // read whole, with no mark inside
    };
    const Case cases[] = {
        {{"e) Provide Installation Information, but only if you",
          "would otherwise be required to provide such information",
          "under section 6 of the GNU GPL, and only to the extent",
          "that such information is necessary to install and"},
         {"but only if you", "and only to the extent", "is necessary to install"}},
        {{"an interface that either is an official standard defined",
          "by a recognized standards body, or, in the case of",
          "interfaces specified for a particular programming",
          "language, one that is widely used among developers",
          "working in that language. To do so, attach the following",
          "notices to the program. It is safest to attach them to"},
         {"standards body, or", "among developers", "working in that language", "notices to the program"}},
    };
    for (const Case& c : cases) {
        ocrrender::RenderOptions options;
        std::string truth;
        for (const char* row : c.rows) {
            options.text += std::string(row) + "\n";
            truth += std::string(row) + "\n";
        }
        options.family = "TeX Gyre Pagella";
        options.sizePoints = 10;
        ocrrender::RenderedPage page;
        std::string error;
        ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
        const Reading read = ReadPage(page);
        ASSERT_EQ(read.status, 0);
        for (const char* phrase : c.phrases)
            EXPECT_NE(read.text.find(phrase), std::string::npos) << phrase << " in\n" << read.text;
        EXPECT_EQ(read.text.find_first_of("~_"), std::string::npos) << read.text;
        EXPECT_LT(ErrorRate(read.text, truth), 0.02) << read.text;
    }
}

}  // namespace
