// QZRecognizer's kernel set-up over the fake kernel: the settings each kernel gets, the data file mapping,
// the user buffers, re-configuration and teardown.
#include <filesystem>

#include "platform/bundle.h"
#include "platform/diagnostics.h"
#include "recognizer_fixture.h"

namespace {

using namespace recognizer;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const char kAiMagicText[] = "QZAI90";

Bytes readFileBytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// An AI file with one record of `recordSize` bytes, all `fill`.
Bytes oneRecordAiFile(const char* magic, std::uint8_t fill, std::uint8_t recordSize = 106) {
    Bytes b(magic, magic + 6);
    b.insert(b.end(), {1, 0, recordSize, 0});
    b.insert(b.end(), recordSize, fill);
    return b;
}

class RecognizerSetupTest : public RecognizerFixture {
  protected:
    RecognizerSetupTest() {
        // slot 187 names the AI file's magic, at table offset 100
        fake.dataFile[4 + 4 * 187] = 100;
        std::copy(kAiMagicText, kAiMagicText + 6, fake.dataFile.begin() + 1028 + 100);
        previousSink_ =
            platform::setDiagnosticSink([this](const std::string& m) { diagnostics.push_back(m); });
    }
    ~RecognizerSetupTest() override { platform::setDiagnosticSink(previousSink_); }

    std::vector<std::int64_t> argsOf(const std::string& name) {
        for (const FakeCall& c : fake.calls())
            if (c.name == name) return c.args;
        return {};
    }

    std::vector<std::string> diagnostics;

  private:
    platform::DiagnosticSink previousSink_;
};

TEST_F(RecognizerSetupTest, FreshConfigurationSetsBothKernels) {
    recognizer = make(RecogConfig{});
    ASSERT_TRUE(recognizer);
    std::vector<std::string> setUp;
    for (const std::string& n : fake.callNames())
        if (n.find("QZHWRInit") == 0 || n.find("QZHWRSet") == 0) setUp.push_back(n);
    EXPECT_EQ(setUp, (std::vector<std::string>{"QZHWRInit", "QZHWRSetCandidateNum", "QZHWRSetResolution",
                                               "QZHWRSetShapeMode", "QZHWRSetType", "QZHWRInit_eng",
                                               "QZHWRSetCandidateNum_eng", "QZHWRSetResolution_eng",
                                               "QZHWRSetShapeMode_eng", "QZHWRSetType_eng"}));
    EXPECT_EQ(argsOf("QZHWRSetCandidateNum"), (std::vector<std::int64_t>{10}));
    EXPECT_EQ(argsOf("QZHWRSetResolution"), (std::vector<std::int64_t>{800, 600}));
    EXPECT_EQ(argsOf("QZHWRSetShapeMode"), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(argsOf("QZHWRSetType"), (std::vector<std::int64_t>{0x100}));
    EXPECT_EQ(argsOf("QZHWRSetType_eng"), (std::vector<std::int64_t>{123}));
    EXPECT_EQ(argsOf("QZHWRSetResolution_eng"), (std::vector<std::int64_t>{800, 600}));
}

TEST_F(RecognizerSetupTest, EachDefaultAppliesOnItsOwn) {
    RecogConfig c;
    c.ResolutionHeight = 480;
    c.CandidateNum = 7;
    c.UseHalfShape = true;
    recognizer = make(c);
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(argsOf("QZHWRSetResolution"), (std::vector<std::int64_t>{800, 480}));
    EXPECT_EQ(argsOf("QZHWRSetCandidateNum_eng"), (std::vector<std::int64_t>{7}));
    EXPECT_EQ(argsOf("QZHWRSetShapeMode_eng"), (std::vector<std::int64_t>{1}));
}

TEST_F(RecognizerSetupTest, RejectedSettingsFailConstruction) {
    EXPECT_EQ(QZRecognizer::initWithRecogConfig(nullptr, fake.builds()), nullptr);
    RecogConfig many;
    many.CandidateNum = 11;
    EXPECT_EQ(make(many), nullptr);
    RecogConfig negative;
    negative.ResolutionWidth = -1;
    EXPECT_EQ(make(negative), nullptr);
    fake.dataFile.clear();  // the data file does not map
    EXPECT_EQ(make(RecogConfig{}), nullptr);
}

TEST_F(RecognizerSetupTest, ReconfigurationKeepsTheNewConfigurationEvenWhenItFails) {
    recognizer = make(RecogConfig{});
    ASSERT_TRUE(recognizer);
    EXPECT_FALSE(recognizer->setRecogConfig(nullptr));
    RecogConfig many;
    many.CandidateNum = 11;
    EXPECT_FALSE(recognizer->setRecogConfig(&many));
    EXPECT_EQ(recognizer->lastConfig().CandidateNum, 11);
    RecogConfig english;
    english.EnglishLower = true;
    EXPECT_TRUE(recognizer->setRecogConfig(&english));
    EXPECT_EQ(recognizer->lastConfig().getType(), 0x101u);
}

TEST_F(RecognizerSetupTest, DataFileIsMappedOncePerKernelAndReleasedAtTeardown) {
    recognizer = make(RecogConfig{});
    ASSERT_TRUE(recognizer);
    ASSERT_TRUE(recognizer->setRecogConfig(&recognizer->lastConfig()));
    const std::string data = platform::pathForResource("qzenbig", "bin");
    EXPECT_EQ(data, path("qzenbig.bin"));
    EXPECT_EQ(fake.mappedPaths(),
              (std::vector<std::string>{data + "|QUORVINE_BIG|r", data + "|QUORVINE_ENG|r"}));
    for (const InitSnapshot& s : fake.inits())
        EXPECT_EQ(s.data, fake.dataFile.data());
    release();
    EXPECT_EQ(argsOf("QZHWRReleaseFileMapping"),
              (std::vector<std::int64_t>{1, std::int64_t(fake.dataFile.size())}));
    EXPECT_EQ(fake.count("QZHWRReleaseFileMapping_eng"), 1);
}

TEST_F(RecognizerSetupTest, WithoutUserFilesEveryBufferStartsEmpty) {
    recognizer = make(RecogConfig{});
    ASSERT_TRUE(recognizer);
    ASSERT_TRUE(recognizer->setRecogConfig(&recognizer->lastConfig()));
    const auto inits = fake.inits();
    ASSERT_EQ(inits.size(), 2u);
    for (const InitSnapshot& s : inits) {
        EXPECT_EQ(s.ai, Bytes(65536, 0));
        EXPECT_EQ(s.multi, Bytes(65536, 0));
        EXPECT_EQ(s.supplement, Bytes(65536, 0));
        EXPECT_EQ(s.learnLength, 0x80000u);
        EXPECT_EQ(s.learn.size(), 0x80004u);
        EXPECT_TRUE(s.workZeroed);  // the second set-up zeroes what the first Init left there
    }
    EXPECT_EQ(fake.count("QZHWRGetRamSize"), 2);
}

TEST_F(RecognizerSetupTest, UserFilesAreReadAtSetUpAndAIBuffersWrittenBack) {
    writeFileBytes(path("a.ai"), oneRecordAiFile(kAiMagicText, 0x11));
    writeFileBytes(path("a.mai"), oneRecordAiFile("AM10EN", 0x22, 114));
    writeFileBytes(path("a.lrn"), Bytes{3, 0, 0, 0, 7, 8, 9});
    writeFileBytes(path("a.sup"), Bytes{5, 5});
    RecogConfig first;
    first.AIPath = path("a.ai");
    first.AIPath_Multi = path("a.mai");
    first.LearnStrPath = path("a.lrn");
    first.UserSupplementPath = path("a.sup");
    recognizer = make(first);
    ASSERT_TRUE(recognizer);
    InitSnapshot s = fake.inits().at(0);
    EXPECT_EQ(s.ai[10], 0x11);
    EXPECT_EQ(s.multi[10], 0x22);
    EXPECT_EQ(s.learn, (Bytes{3, 0, 0, 0, 7, 8, 9}));
    EXPECT_EQ(s.supplement[1], 5);

    recognizer->AILearn(0x4E2D, -1, -1, {{{1, 2}}});  // the fake writes the code at byte 10
    writeFileBytes(path("b.ai"), oneRecordAiFile(kAiMagicText, 0x33));
    RecogConfig second;
    second.AIPath = path("b.ai");
    ASSERT_TRUE(recognizer->setRecogConfig(&second));
    const Bytes written = readFileBytes(path("a.ai"));
    ASSERT_EQ(written.size(), 65536u);
    EXPECT_EQ(written[10], 0x2D);
    EXPECT_EQ(written[11], 0x4E);
    EXPECT_EQ(readFileBytes(path("a.mai")).size(), 65536u);
    EXPECT_EQ(readFileBytes(path("a.lrn")).size(), 7u);  // learn files are written by the learn tools only
    s = fake.inits().at(1);
    EXPECT_EQ(s.ai[10], 0x33);
    EXPECT_EQ(s.multi, Bytes(65536, 0));

    recognizer->AILearn(0x41, -1, -1, {{{1, 2}}});
    release();
    EXPECT_EQ(readFileBytes(path("b.ai"))[10], 0x41);
}

TEST_F(RecognizerSetupTest, WritingTheLearnBufferWritesItsLengthWordAndBytes) {
    writeFileBytes(path("a.lrn"), Bytes{2, 0, 0, 0, 7, 8, 9, 9});
    RecogConfig c;
    c.LearnStrPath = path("a.lrn");
    recognizer = make(c);
    ASSERT_TRUE(recognizer);
    recognizer->writeLearnBuffer();
    EXPECT_EQ(readFileBytes(path("a.lrn")), (Bytes{2, 0, 0, 0, 7, 8}));
}

TEST_F(RecognizerSetupTest, DamagedAIFileIsSetAsideAndNeverOverwritten) {
    const Bytes foreign = oneRecordAiFile("OTHER!", 0x44);
    writeFileBytes(path("a.ai"), foreign);
    RecogConfig c;
    c.AIPath = path("a.ai");
    recognizer = make(c);
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(fake.inits().at(0).ai, Bytes(65536, 0));
    EXPECT_EQ(readFileBytes(path("a.ai.damaged")), foreign);
    EXPECT_EQ(diagnostics.size(), 1u);
    recognizer->AILearn(0x41, -1, -1, {{{1, 2}}});
    release();
    EXPECT_EQ(readFileBytes(path("a.ai")).size(), 65536u);
    EXPECT_EQ(readFileBytes(path("a.ai.damaged")), foreign);
}

TEST_F(RecognizerSetupTest, AnAIBufferHoldingNoFileIsNotWritten) {
    // The fake kernel never prepares the buffers, so they stay zero, as when the real kernel's set-up fails.
    RecogConfig c;
    c.AIPath = path("new.ai");
    c.AIPath_Multi = path("new.mai");
    recognizer = make(c);
    ASSERT_TRUE(recognizer);
    release();
    EXPECT_FALSE(fs::exists(path("new.ai")));
    EXPECT_FALSE(fs::exists(path("new.mai")));
}

}  // namespace
