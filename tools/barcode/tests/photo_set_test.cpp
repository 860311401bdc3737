// The photo set's spellings of one symbol's text, and the reader on the development photographs in
// ../shared/data/barcode-photos (skipped, with the reason, where that folder is missing).
#include <gtest/gtest.h>

#include <filesystem>

#include "barcodetool/commands.h"
#include "barcodetool/photo_set.h"

namespace {

using barcodetool::SameSymbolText;

TEST(PhotoSet, OneSymbolSpelledTheWaysReadersGiveIt) {
    struct Case {
        const char* folder;
        const char* truth;
        const char* read;
        bool same;
    };
    const Case cases[] = {
        {"upca-1", "0036602301467", "036602301467", true},   // the truth in its EAN-13 form
        {"upca-1", "0036602301467", "036602301468", false},  // another check digit
        {"upce-1", "0012345000065", "01234565", true},       // UPC-E's eight digits, the truth expanded
        {"upce-1", "0012345000065", "01234566", false},
        {"ean13-1", "9780201379624", "978020137962412", true},  // an add-on the truth leaves out
        {"ean13-extension-1", "978020137962412", "9780201379624", false},
        {"codabar-1", "A40156B", "40156", true},
        {"codabar-1", "A40156B", "40157", false},
        {"code39-1", "Hello", "H+E+L+L+O", true},  // full ASCII as its pairs
        {"code39-1", "hello", "H+E+L+L+O", false},
        {"ean8-1", "96385074", "9638507", false},  // a part is not the symbol
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameSymbolText(c.folder, c.truth, c.read), c.same)
            << c.folder << " " << c.truth << " " << c.read;
}

// Every development photograph: the right reads stay at the measured figure (107 with the blurred ones read
// sharpened, thin ones enlarged, light ones darkened) and the only false ones are the two known (a truth file
// that names another symbol than its picture shows, ean13-2/23, and a UPC-A whose 2-digit add-on goes unread,
// upca-extension-1/18); nothing is read on the pictures without a symbol.
TEST(PhotoSet, DevelopmentPhotographs) {
    const std::filesystem::path root = BARCODE_PHOTOS_DIR;
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "no photographs at " << root.string()
                     << " (../shared/data/barcode-photos beside the clone)";
    std::vector<barcodetool::PhotoEntry> entries;
    std::string error;
    ASSERT_TRUE(barcodetool::ReadPhotoSet(root.string(), &entries, &error)) << error;
    int right = 0, withSymbol = 0;
    std::vector<std::string> falseReads;
    for (const auto& e : entries) {
        const auto r = barcodetool::ReadImageFile((root / e.file).string(), barcodetool::InputDepth::Engine,
                                                  ocr::kBarcodeAll);
        EXPECT_TRUE(r.error.empty()) << e.file << ": " << r.error;
        if (e.truth) ++withSymbol;
        if (!r.text) continue;
        if (e.truth && SameSymbolText(e.folder, *e.truth, *r.text))
            ++right;
        else
            falseReads.push_back(e.file + " read as " + *r.text);
    }
    ASSERT_EQ(withSymbol, 136) << "the development half has 136 pictures with a symbol";
    EXPECT_GE(right, 107);
    EXPECT_LE(falseReads.size(), 2u) << ::testing::PrintToString(falseReads);
    for (const std::string& f : falseReads)
        EXPECT_TRUE(f.rfind("ean13-2/23.", 0) == 0 || f.rfind("upca-extension-1/18.", 0) == 0) << f;
}

}  // namespace
