// The recogniser over the linked kernel and the kernel's fixture data file: construction, single-character
// recognition through the queue against the kernel called directly, and the AI magic of the data file.
#include <gtest/gtest.h>

#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/data_schema.h>

#include <filesystem>
#include <fstream>

#include "platform/diagnostics.h"
#include "platform/main_loop.h"
#include "qzrecognizer/kernel_entry_points.h"
#include "qzrecognizer/qz_recognizer.h"
#include "qzrecognizer/result_convert.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace recognizer;

namespace fs = std::filesystem;

TEST(RealKernelTest, TablesReachBothBuilds) {
    const recognizer::KernelBuilds k = recognizer::realKernel();
    EXPECT_EQ(k.plain->QZHWRGetRamSize(), HWR_RAM_SIZE);
    EXPECT_EQ(k.english->QZHWRGetRamSize(), HWR_RAM_SIZE_ENG);
    EXPECT_NE(k.plain->QZHWRRecogSentence_Eng(nullptr, nullptr, 1, nullptr), HWR_OK);
}

TEST(RealKernelTest, NoRecogniserWithoutTheDataFile) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", dir.path().string()}};
    RecogConfig config;
    EXPECT_EQ(QZRecognizer::initWithRecogConfig(&config), nullptr);
}

// A data file whose phrase index claims more entries than its table holds: the kernel would read them from
// the tables after it; the recogniser refuses the file as `hwr dump` does, and says why. The same file
// undamaged is taken.
TEST(RealKernelTest, ADataFileWithRecordsOutsideItsTablesIsRefusedWithTheReason) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", dir.path().string()}};
    hwr::fixture::DataOptions options;
    options.phrases1 = {{0x4E2D, 0x56FD}, {0x65E5, 0x6708}};
    const std::vector<std::uint8_t> good = hwr::fixture::build_data_file(hwr::fixture::characters(), options);
    const std::uint32_t at =
        hwr::layout::directoryEntry(good.data(), good.size(), hwr::layout::slot::kPhraseDict1);
    ASSERT_NE(at, 0u);
    std::vector<std::uint8_t> damaged = good;
    damaged[hwr::layout::kTableArea + at + 1] = 0x7F;  // the big-endian entry count
    std::vector<std::string> said;
    platform::DiagnosticSink previous =
        platform::setDiagnosticSink([&](const std::string& l) { said.push_back(l); });
    RecogConfig config;
    config.Chinese = true;
    const std::vector<std::uint8_t>* files[] = {&damaged, &good};
    for (const auto* bytes : files) {
        std::ofstream(dir / "qzenbig.bin", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        said.clear();
        auto recogniser = QZRecognizer::initWithRecogConfig(&config);
        if (bytes == &damaged) {
            EXPECT_EQ(recogniser, nullptr);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(
                said[0].find("qzenbig.bin is damaged (the phrase index of dictionary 1 lies outside its "
                             "table); it is not used"),
                std::string::npos)
                << said[0];
        } else {
            EXPECT_NE(recogniser, nullptr);
            EXPECT_TRUE(said.empty());
        }
    }
    platform::setDiagnosticSink(previous);
}

StrokeList strokesOf(const std::vector<point_type>& page) {
    StrokeList strokes;
    Stroke current;
    for (const point_type& p : page) {
        if (p.x == -2 && p.y == -2) break;
        if (p.x == -1) {
            strokes.push_back(current);
            current.clear();
        } else {
            current.push_back(StrokePoint{double(p.x), double(p.y)});
        }
    }
    return strokes;
}

class MergeCollector : public RecognizeDelegate {
  public:
    void recognizeFinish(const std::string&) override {}
    void recognizeProcessFinish(RecogResultStructEx* r, QZRecognizer*) override {
        recognizer::freeRecogResultEx(r);
    }
    void mergeProcessFinish(RecogResultStructEx* r, QZRecognizer*) override {
        std::vector<std::uint16_t> codes;
        if (r)
            for (int i = 0; i < r->results[0].counter; ++i)
                codes.push_back(r->results[0].word[i]);
        results.push_back(codes);
        recognizer::freeRecogResultEx(r);
    }
    void splitProcessFinish(RecogResultStructEx* r, QZRecognizer*) override {
        recognizer::freeRecogResultEx(r);
    }
    void engSentenceFinish(const std::optional<std::string>&, QZRecognizer*) override {}
    std::vector<std::vector<std::uint16_t>> results;
};

// The kernel set up by hand as the recogniser sets it up, called directly.
class DirectKernel {
  public:
    DirectKernel(const std::string& dataPath, std::uint32_t type) : learn_(4 + 0x80000, 0) {
        const auto& k = *recognizer::realKernel().plain;
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        data_ = k.QZHWRBuildFileMapping(dataPath.c_str(), "TEST", "r", &mapHandle_, &length_);
        work_.resize(static_cast<std::size_t>(k.QZHWRGetRamSize()));
        learn_[2] = 0x08;
        h_ = HWRData{data_,         ai_.data(), work_.data(),      learn_.data(),
                     multi_.data(), nullptr,    supplement_.data()};
        status = k.QZHWRInit(&h_) | k.QZHWRSetCandidateNum(&h_, 10) | k.QZHWRSetResolution(&h_, 1000, 1000) |
                 k.QZHWRSetShapeMode(&h_, 0) | k.QZHWRSetType(&h_, type);
    }
    ~DirectKernel() { recognizer::realKernel().plain->QZHWRReleaseFileMapping(data_, mapHandle_, length_); }

    std::vector<std::uint16_t> recognize(const std::vector<point_type>& ink) {
        std::vector<std::int16_t> out(HWR_RESULT_WORDS, 0);
        std::lock_guard<std::recursive_mutex> lock(recognizer::kernelLock());
        if (recognizer::realKernel().plain->QZHWRRecognize(&h_, ink.data(), out.data()) != HWR_OK) return {};
        std::vector<std::uint16_t> codes;
        std::size_t i = (out[0] == -1 && out[1] == -1) ? 2 : 0;
        for (; out[i] != 0; i += 2)
            codes.push_back(static_cast<std::uint16_t>(out[i]));
        return codes;
    }

    std::uint16_t status = 0;

  private:
    void* data_ = nullptr;
    void* mapHandle_ = nullptr;
    std::uint32_t length_ = 0;
    std::vector<std::uint8_t> work_, learn_;
    std::vector<std::uint8_t> ai_ = std::vector<std::uint8_t>(65536),
                              multi_ = std::vector<std::uint8_t>(65536),
                              supplement_ = std::vector<std::uint8_t>(65536);
    HWRData h_{};
};

class FixtureDataTest : public ::testing::Test {
  protected:
    FixtureDataTest() : env_{{"HWR_RESOURCE_DIR", dir.path().string()}} {
        std::string error;
        EXPECT_TRUE(hwr::fixture::write_data_file((dir / "qzenbig.bin").string(), &error)) << error;
        config.Chinese = config.EnglishLower = config.EnglishUpper = config.Numerics = config.Symbols = true;
        config.Gestures = config.JapaneseHiragana = config.JapaneseKatakana = true;
        config.ResolutionWidth = config.ResolutionHeight = 1000;
    }

    testsupport::TempDir dir;
    RecogConfig config;

  private:
    testsupport::ScopedEnv env_;
};

TEST_F(FixtureDataTest, SingleCharactersThroughTheQueueMatchTheKernelCalledDirectly) {
    ASSERT_EQ(config.getType(), hwr::fixture::kSupportedTypes);
    auto recognizer = QZRecognizer::initWithRecogConfig(&config);
    ASSERT_TRUE(recognizer);
    MergeCollector delegate;
    recognizer->setRecognizeDelegate(&delegate);
    DirectKernel direct((dir / "qzenbig.bin").string(), config.getType());
    ASSERT_EQ(direct.status, HWR_OK);

    std::vector<std::vector<std::uint16_t>> expected;
    for (const hwr::fixture::Character& c : hwr::fixture::characters()) {
        const auto ink = hwr::fixture::page_ink(c);
        expected.push_back(direct.recognize(ink));
        ASSERT_TRUE(recognizer->mergeRecognize(strokesOf(ink)));
    }
    ASSERT_TRUE(
        platform::MainLoop::main().runUntil([&] { return delegate.results.size() == expected.size(); }, 30));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(expected[i].empty()) << i;
        EXPECT_EQ(delegate.results[i], expected[i]) << "character " << i;
    }
    std::weak_ptr<QZRecognizer> weak = recognizer;
    recognizer.reset();
    EXPECT_TRUE(platform::MainLoop::main().runUntil([&] { return weak.expired(); }, 10));
}

TEST_F(FixtureDataTest, AIFilesAreCheckedAgainstTheDataFilesMagic) {
    std::vector<std::string> diagnostics;
    const auto previous =
        platform::setDiagnosticSink([&](const std::string& m) { diagnostics.push_back(m); });
    auto aiFile = [](const char* magic) {
        std::vector<char> b(magic, magic + 6);
        b.resize(65536, 0);
        return b;
    };
    for (const auto& [name, magic] :
         {std::pair{"good.ai", hwr::fixture::kAiMagic}, std::pair{"bad.ai", "NOTAI9"}}) {
        const auto bytes = aiFile(magic);
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    config.AIPath = (dir / "good.ai").string();
    auto recognizer = QZRecognizer::initWithRecogConfig(&config);
    ASSERT_TRUE(recognizer);
    EXPECT_TRUE(diagnostics.empty());
    RecogConfig other = config;
    other.AIPath = (dir / "bad.ai").string();
    EXPECT_TRUE(recognizer->setRecogConfig(&other));
    EXPECT_EQ(diagnostics.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "bad.ai.damaged"));
    EXPECT_FALSE(fs::exists(dir / "good.ai.damaged"));
    recognizer.reset();
    platform::MainLoop::main().drain();
    platform::setDiagnosticSink(previous);
}

}  // namespace
