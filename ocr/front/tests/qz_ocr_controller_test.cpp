// The OCR front's word and StarDict services.
#include <gtest/gtest.h>

#include <fstream>

#include "langres/data_directory.h"
#include "ocrfront/qz_ocr_controller.h"
#include "testsupport/temp_dir.h"

using namespace ocrfront;

namespace {

std::string reasonOf(const foundation::NSErrorPtr& e) {
    return e ? e->localizedFailureReason() : "(no error)";
}

class ControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { langres::OcrSetDataDirectory(OCR_FIXTURE_DATA); }
    QZOCRController& c = QZOCRController::sharedInstance();
};

TEST_F(ControllerTest, BaseFormsAndPredictions) {
    EXPECT_EQ(c.prototypeWordFromString("cities", 0x1005), "city");  // no trailing zero units
    EXPECT_EQ(c.prototypeWordFromString("書かない", 0x10003), "書く");
    EXPECT_EQ(c.prototypeWordFromString("zzzz", 0x1005), std::nullopt);
    EXPECT_EQ(c.prototypeWordFromString("word", 0), std::nullopt);
    EXPECT_EQ(c.prefixStringWithString("Th", 0x1005, 2), (std::vector<std::string>{"The", "THX"}));
    EXPECT_EQ(c.prefixStringWithString("Zq", 0x1005, 2), std::vector<std::string>{});
    EXPECT_EQ(c.prefixStringWithString("T", 0x1005, 2), std::nullopt);
    EXPECT_EQ(c.versionNumber().rfind("OcrEngine Version : ", 0), 0u);
}

TEST_F(ControllerTest, StarDictArgumentsAreCheckedInOrder) {
    testsupport::TempDir dir;
    foundation::NSErrorPtr e;
    EXPECT_FALSE(c.convertStarDictIdxFile(dir.path().string(), std::nullopt, &e));
    EXPECT_EQ(reasonOf(e), "sourceIdxFilePath:" + dir.path().string() + " is directory.");
    e = nullptr;
    EXPECT_FALSE(c.convertStarDictIdxFile((dir / "x.idx").string(), "t", &e));
    EXPECT_EQ(reasonOf(e), "sourceIdxFilePath:" + (dir / "x.idx").string() + " does not exist.");
    std::ofstream(dir / "x.idx", std::ios::binary).write("word\0\0\0\0\0\0\0\0\x05", 13);
    e = nullptr;
    EXPECT_FALSE(c.convertStarDictIdxFile((dir / "x.idx").string(), "", &e));
    EXPECT_EQ(reasonOf(e), "targetIdxFilePath: is nil or length 0");
    e = nullptr;
    EXPECT_FALSE(c.convertStarDictIdxFile((dir / "x.idx").string(), (dir / "no/x").string(), &e));
    EXPECT_EQ(reasonOf(e), "error while converting idx file, errorCode:-2");
    EXPECT_EQ(e->code(), 2);
    e = nullptr;
    EXPECT_FALSE(c.openStarDictFileMappingWithIdxFile((dir / "x.idx").string(), std::nullopt, &e));
    EXPECT_EQ(reasonOf(e), "dictFilePath:(null) is nil or length 0");
}

TEST_F(ControllerTest, StarDictLookups) {
    testsupport::TempDir dir;
    std::ofstream idx(dir / "d.idx", std::ios::binary);
    for (int i = 0; i < 4; ++i)
        idx.write("word\0\0\0\0\0\0\0\0\x02", 13);
    idx.write("bad\0\0\0\0\x02\0\0\0\x01", 12);
    idx.close();
    std::ofstream(dir / "d.dict", std::ios::binary) << "ok\xFF";
    foundation::NSErrorPtr e;
    ASSERT_TRUE(c.convertStarDictIdxFile((dir / "d.idx").string(), (dir / "d.sorted").string(), &e));
    ASSERT_TRUE(
        c.openStarDictFileMappingWithIdxFile((dir / "d.sorted").string(), (dir / "d.dict").string(), &e));
    EXPECT_EQ(c.dictionaryResultFromStarDictWithSourcePhrase(std::string("Word"), &e), "ok");
    EXPECT_EQ(c.dictionaryResultArrayFromStarDictWithSourcePhrase(std::string("word"), &e),
              (std::vector<std::string>{"ok", "ok", "ok"}));
    EXPECT_EQ(c.dictionaryResultFromStarDictWithSourcePhrase(std::string("bad"), &e),
              std::nullopt);  // not UTF-8: no error
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(c.dictionaryResultArrayFromStarDictWithSourcePhrase(std::string("none"), &e), std::nullopt);
    EXPECT_EQ(reasonOf(e), "error while searching StarDict");
    EXPECT_EQ(c.prototypeWordFromString("word", 0x1006), "word");  // the open index comes first
    c.closeStarDictFileMapping();
    e = nullptr;
    EXPECT_EQ(c.dictionaryResultFromStarDictWithSourcePhrase(std::string("word"), &e), std::nullopt);
    EXPECT_EQ(reasonOf(e), "error while searching StarDict, errorCode:-2");
}

}  // namespace
