// Two columns set solid under a heading, read through the real engine. In TeX Gyre Pagella at 12 pt the
// lines are as far apart as the type is tall, so a line's descenders reach into the next line's box; a
// line without descenders leaves a gap. The column with such a gap measured its lines as bands several
// lines tall, looked unlike the other column, and the two columns were read in the wrong order.
#include <gtest/gtest.h>

#include <string>

#include "engine_reading.h"
#include "langres/data_directory.h"
#include "ocrfront/qz_ocr_controller.h"
#include "page_render.h"

namespace {

const char* const kSolidHeading = "Quarterly Notes on Shipping";
// The fourth line has no descender; every other line has them and meets the next.
const char* const kSolidLeft[] = {
    "The harbour pilot brought his ship (quite slowly)", "into the quay; the deep keel just kept clear",
    "of the jagged rocks by the old lighthouse. Big",    "waves rose as the wind at last turned west.",
    "Gulls fought loudly above the fishing boats,",      "and the quayside (with its heavy bollards) held",
    "the ropes firmly against the gusty tide. Yet",      "the night brought fog, and every flag hung",
    "limp by the jetty; only the deep bells rang",       "a quiet, gloomy peal below the high spires",
    "of the old parish church by the public quay."};
// One line fewer, so the right column is the smaller one.
const char* const kSolidRight[] = {
    "Kept up (by the heavy freight) the shipping",    "company hired eight young and quick porters,",
    "who lifted bags of grain, flour and dried figs", "high up the gangway. Yesterday they played",
    "jolly tunes by the light of the lamps, kept",    "up the pace by singing gaily, and piled",
    "large boxes of pepper, figs and spices high",    "by the quay. Joyful, they judged the day",
    "a splendid profit for the shipping company",     "though the pay for their labour stayed poor."};

TEST(TightColumns, LeftColumnIsReadBeforeTheRight) {
    ocrfront::QZOCRController::sharedInstance();
    langres::OcrSetDataDirectory(OCR_DATA_DIR);
    std::string left, right;
    for (const char* line : kSolidLeft)
        left += std::string(line) + "\n";
    for (const char* line : kSolidRight)
        right += std::string(line) + "\n";
    ocrrender::RenderOptions options;
    options.text = std::string(kSolidHeading) + "\n\n" + left + "\n" + right;
    const std::string truth = std::string(kSolidHeading) + "\n" + left + right;
    const std::string swapped = std::string(kSolidHeading) + "\n" + right + left;
    options.family = "TeX Gyre Pagella";
    options.sizePoints = 12;
    options.layout = ocrrender::Layout::Columns;
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;

    const engine_reading::Reading read = engine_reading::ReadPage(page);
    ASSERT_EQ(read.status, 0);
    // Read right column first, the text is over half wrong against the truth.
    const double rate = engine_reading::ErrorRate(read.text, truth);
    EXPECT_LT(rate, 0.1) << read.text;
    EXPECT_LT(rate, engine_reading::ErrorRate(read.text, swapped)) << read.text;
}

}  // namespace
