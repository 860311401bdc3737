// The reduced corpus written at test time and read against its truth.tsv: every clean and every
// 180-degree symbol reads right but zint's Matrix 2 of 5, whose 4-module start bar the reader refuses, and
// Data Logic 2 of 5, which the reader does not know and must not read as anything.
#include <gtest/gtest.h>

#include <map>

#include "barcodetool/commands.h"
#include "barcodetool/corpus.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(Corpus, ReducedCorpusReadsAgainstItsTruth) {
    testsupport::TempDir dir("barcode-corpus");
    std::vector<barcodetool::CorpusEntry> written;
    std::string error;
    ASSERT_TRUE(barcodetool::WriteCorpus({dir.path().string(), 1, true}, &written, &error)) << error;
    std::vector<barcodetool::CorpusEntry> truth;
    ASSERT_TRUE(barcodetool::ReadTruth(dir.path().string(), &truth, &error)) << error;
    ASSERT_EQ(truth.size(), written.size());
    // 18 kinds of symbol, 2 payloads, 15 conditions
    EXPECT_EQ(truth.size(), 18u * 2 * 15);
    std::map<std::string, int> read;
    for (const auto& e : truth) {
        EXPECT_TRUE(std::filesystem::exists(dir / e.file)) << e.file;
        if (e.condition != "clean" && e.condition != "rot180") continue;
        const auto r = barcodetool::ReadImageFile((dir / e.file).string(), barcodetool::InputDepth::Engine,
                                                  ocr::kBarcodeAll);
        EXPECT_TRUE(r.error.empty()) << e.file;
        if (e.symbology == "C25STANDARD" || e.symbology == "C25LOGIC") {
            EXPECT_FALSE(r.text) << e.file;
            continue;
        }
        EXPECT_EQ(r.text.value_or("(nothing)"), e.text) << e.file;
        ++read[e.symbology];
    }
    EXPECT_EQ(read.size(), 16u);
    EXPECT_EQ(read["MATRIX25_3TO1"], 4);
}

TEST(Corpus, OutputFolderMustBeWritable) {
    std::vector<barcodetool::CorpusEntry> entries;
    std::string error;
    EXPECT_FALSE(barcodetool::WriteCorpus({"/proc/no-such-folder/corpus", 1, true}, &entries, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
