#include "ocrcharrec/charrec_services.h"

#include <gtest/gtest.h>

#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/engine_services.h"

namespace ocr {
namespace {

TEST(OcrInstallCharrecServices, FillsTheEngineTable) {
    OcrResetServices();
    OcrInstallCharrecServices();
    EXPECT_EQ(OcrServiceTable().OcrRecogLineChars, &OcrRecogLineChars);
    EXPECT_EQ(OcrServiceTable().OcrCloneLine, &OcrCloneLine);
    EXPECT_EQ(OcrServiceTable().OcrPostProcessLine, &OcrPostProcessLine);
    EXPECT_EQ(OcrServiceTable().OcrRecogTextLine, &OcrRecogTextLine);
    OcrResetServices();
}

}  // namespace
}  // namespace ocr
