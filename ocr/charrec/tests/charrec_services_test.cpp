#include "ocrcharrec/charrec_services.h"

#include <gtest/gtest.h>

#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/engine_services.h"

namespace ocr {
namespace {

TEST(OcrInstallCharrecServices, HandsTheCoreCharacterRecognitionsLineReading) {
    OcrResetServices();
    EXPECT_EQ(dynamic_cast<const CharrecLineReading*>(&OcrLineReading()), nullptr);
    OcrInstallCharrecServices();
    EXPECT_NE(dynamic_cast<const CharrecLineReading*>(&OcrLineReading()), nullptr);
    // The kernel's line entry is character recognition's: with no language loaded it answers -2, where the
    // stand-in answers -4.
    std::uint16_t out[4] = {1, 1, 1, 1};
    std::uint8_t hint = 0;
    KernelParams params{};
    OcrNodeList empty{};
    EXPECT_EQ(OcrLineReading().OcrRecogTextLine(OcrImage{}, &empty, &params, &hint, 0, out, 4), -2);
    OcrResetServices();
    EXPECT_EQ(OcrLineReading().OcrRecogTextLine(OcrImage{}, &empty, &params, &hint, 0, out, 4), -4);
}

}  // namespace
}  // namespace ocr
