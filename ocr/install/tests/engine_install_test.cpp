// The installer against the list of slots on their stand-ins: every table starts with its recognizers
// missing and the list names them; after the installer the list is empty.
#include "ocrinstall/engine_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "langres/line_recognizer_builds.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/engine_slots.h"

namespace ocr {
namespace {

bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void PutEveryTableBack() {
    OcrResetServices();
    OcrUseLineRecognizers(nullptr);
    langres::useLineRecognizerBuilds(nullptr);
}

TEST(OcrInstallEngine, SeatsEverySlotOfEveryTable) {
    PutEveryTableBack();
    const std::vector<std::string> before = OcrStandInSlots();
    // One slot of each table, and each kind of recognizer.
    for (const char* name :
         {"OcrServices.Language", "OcrServices.LineReading", "LineRecognizers", "LineRecognizerBuilds"})
        EXPECT_TRUE(Lists(before, name)) << name;
    EXPECT_NE(OcrStandInSlotLine(), "none");

    OcrInstallEngine();
    EXPECT_EQ(OcrStandInSlots(), std::vector<std::string>{});
    EXPECT_EQ(OcrStandInSlotLine(), "none");
    // Again: nothing changes.
    OcrInstallEngine();
    EXPECT_EQ(OcrStandInSlotLine(), "none");
}

TEST(OcrInstallEngine, OnlyTheTablePutBackIsNamed) {
    OcrInstallEngine();
    // A test's recognizers are no stand-in; a table put back names its own slots only.
    class OneLine final : public LineRecognizers {
        int CocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage, int, int,
                          int) const override {
            return 1;
        }
        int JocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) const override {
            return 1;
        }
        int KocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) const override {
            return 1;
        }
        int RecognizeTextLine(AlphaBuild, std::uint8_t*, std::uint16_t, int, OcrImage) const override {
            return 1;
        }
    } oneLine;
    OcrUseLineRecognizers(&oneLine);
    OcrResetServices();
    const std::vector<std::string> names = OcrStandInSlots();
    EXPECT_TRUE(Lists(names, "OcrServices.Language"));
    EXPECT_TRUE(std::all_of(names.begin(), names.end(),
                            [](const std::string& n) { return n.rfind("OcrServices.", 0) == 0; }));
    OcrInstallEngine();
    EXPECT_EQ(OcrStandInSlotLine(), "none");
}

}  // namespace
}  // namespace ocr
