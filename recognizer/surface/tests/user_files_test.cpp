// Reading the user's adaptation files, setting damaged ones aside, and writing buffers back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/diagnostics.h"
#include "qzrecognizer/user_files.h"
#include "testsupport/small_filesystem.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace recognizer;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const AIFileMagic kMagic{'Q', 'Z', 'A', 'I', '9', '0'};

void writeBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An AI file header with `count` records of `recordSize` bytes, each record filled with `fill`.
Bytes aiFile(const AIFileMagic& magic, int count, std::size_t recordSize, std::uint8_t fill = 0xAB) {
    Bytes b(magic.begin(), magic.end());
    const std::size_t used = count * recordSize;
    b.insert(b.end(),
             {std::uint8_t(count), std::uint8_t(count >> 8), std::uint8_t(used), std::uint8_t(used >> 8)});
    b.insert(b.end(), used, fill);
    return b;
}

Bytes learnFile(std::uint32_t length, std::size_t bytes, std::uint8_t fill = 0x5A) {
    Bytes b{std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(length >> 16),
            std::uint8_t(length >> 24)};
    b.insert(b.end(), bytes, fill);
    return b;
}

class UserFilesTest : public ::testing::Test {
  protected:
    UserFilesTest() {
        previousSink_ =
            platform::setDiagnosticSink([this](const std::string& m) { diagnostics.push_back(m); });
    }
    ~UserFilesTest() override { platform::setDiagnosticSink(previousSink_); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir;
    std::vector<std::string> diagnostics;
    Bytes buffer = Bytes(kUserBufferSize, 0xEE);

  private:
    platform::DiagnosticSink previousSink_;
};

TEST_F(UserFilesTest, ShortAIFileLeavesNoEarlierBytes) {
    writeBytes(path("ai"), aiFile(kMagic, 2, kAIFile.recordSize));
    loadAIFile(path("ai"), kAIFile, kMagic, buffer.data());
    EXPECT_EQ(buffer[10], 0xAB);
    EXPECT_EQ(buffer[10 + 2 * 106 - 1], 0xAB);
    EXPECT_EQ(buffer[10 + 2 * 106], 0);
    EXPECT_EQ(buffer.back(), 0);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_TRUE(fs::exists(path("ai")));
}

TEST_F(UserFilesTest, AbsentOrEmptyAIFileGivesAZeroedBuffer) {
    loadAIFile(std::nullopt, kAIFile, kMagic, buffer.data());
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), long(kUserBufferSize));
    buffer.assign(kUserBufferSize, 0xEE);
    writeBytes(path("empty"), {});
    loadAIFile(path("empty"), kAIFile, kMagic, buffer.data());
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), long(kUserBufferSize));
    EXPECT_TRUE(fs::exists(path("empty")));
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(UserFilesTest, DamagedAIFilesAreSetAside) {
    struct Case {
        const char* name;
        Bytes content;
        const AIFileFormat& format;
        AIFileMagic magic;
    };
    Bytes usedTooLarge = aiFile(kMagic, 1, 106);
    usedTooLarge[8] = 107;
    Bytes truncated = aiFile(kMagic, 3, 106);
    truncated.resize(truncated.size() - 1);
    const Case cases[] = {
        {"wrong magic", aiFile({'X', 'Z', 'A', 'I', '9', '0'}, 1, 106), kAIFile, kMagic},
        {"too many records", aiFile(kMagic, 601, 106), kAIFile, kMagic},
        {"used does not match count", usedTooLarge, kAIFile, kMagic},
        {"records past the end", truncated, kAIFile, kMagic},
        {"no complete header", Bytes{'Q', 'Z'}, kAIFile, kMagic},
        {"multi-character magic", aiFile(kMagic, 1, 114), kMultiAIFile, kMultiAIMagic},
        {"multi-character count", aiFile(kMultiAIMagic, 551, 114), kMultiAIFile, kMultiAIMagic},
    };
    for (const Case& c : cases) {
        const std::string p = path(c.name);
        writeBytes(p, c.content);
        buffer.assign(kUserBufferSize, 0xEE);
        const LoadOutcome out = loadAIFile(p, c.format, c.magic, buffer.data());
        EXPECT_TRUE(out.writable) << c.name;
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), long(kUserBufferSize)) << c.name;
        EXPECT_FALSE(fs::exists(p)) << c.name;
        EXPECT_EQ(readBytes(p + ".damaged"), c.content) << c.name;
    }
    EXPECT_EQ(diagnostics.size(), std::size(cases));
}

TEST_F(UserFilesTest, SecondDamagedCopyDoesNotReplaceTheFirst) {
    const Bytes bad = aiFile(kMagic, 700, 106);
    writeBytes(path("ai"), bad);
    loadAIFile(path("ai"), kAIFile, kMagic, buffer.data());
    writeBytes(path("ai"), Bytes{1, 2, 3});
    loadAIFile(path("ai"), kAIFile, kMagic, buffer.data());
    EXPECT_EQ(readBytes(path("ai.damaged")), bad);
    EXPECT_EQ(readBytes(path("ai.damaged.1")), (Bytes{1, 2, 3}));
}

TEST_F(UserFilesTest, ValidMultiCharacterFileAndMissingMagic) {
    writeBytes(path("multi"), aiFile(kMultiAIMagic, 3, 114));
    loadAIFile(path("multi"), kMultiAIFile, kMultiAIMagic, buffer.data());
    EXPECT_EQ(buffer[10 + 3 * 114 - 1], 0xAB);
    // Data without an AI magic: only the count and size rules apply.
    writeBytes(path("ai"), aiFile({'a', 'n', 'y', 't', 'h', 'i'}, 1, 106));
    loadAIFile(path("ai"), kAIFile, std::nullopt, buffer.data());
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(UserFilesTest, DamagedFileThatCannotBeMovedIsNotWritable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can move files out of a read-only folder";
    fs::create_directory(dir / "locked");
    const std::string p = (dir / "locked" / "ai").string();
    writeBytes(p, aiFile(kMagic, 900, 106));
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const LoadOutcome out = loadAIFile(p, kAIFile, kMagic, buffer.data());
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_FALSE(out.writable);
    EXPECT_TRUE(fs::exists(p));
    ASSERT_EQ(diagnostics.size(), 1u);
}

TEST_F(UserFilesTest, LearnFiles) {
    Bytes learn;
    loadLearnFile(std::nullopt, learn);
    EXPECT_EQ(learn.size(), 0x80004u);
    EXPECT_EQ(learnBufferFileSize(learn), 0x80004u);
    EXPECT_EQ(learn[2], 0x08);

    writeBytes(path("lrn"), learnFile(40, 40));
    loadLearnFile(path("lrn"), learn);
    EXPECT_EQ(learnBufferFileSize(learn), 44u);
    EXPECT_EQ(learn[0], 40);
    EXPECT_EQ(learn[43], 0x5A);

    writeBytes(path("zero"), learnFile(0, 0));
    loadLearnFile(path("zero"), learn);
    EXPECT_EQ(learnBufferFileSize(learn), 4u);
    EXPECT_EQ(learn[0], 0);
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(UserFilesTest, DamagedLearnFilesAreSetAsideForTheDefaultBuffer) {
    const std::pair<const char*, Bytes> cases[] = {
        {"length above 0x80000", learnFile(0x80001, 16)},
        {"length above the file", learnFile(100, 99)},
        {"no length word", Bytes{1, 2}},
    };
    for (const auto& [name, content] : cases) {
        writeBytes(path(name), content);
        Bytes learn;
        EXPECT_TRUE(loadLearnFile(path(name), learn).writable) << name;
        EXPECT_EQ(learn, defaultLearnBuffer()) << name;
        EXPECT_EQ(readBytes(path(name) + ".damaged"), content) << name;
    }
    EXPECT_EQ(diagnostics.size(), std::size(cases));
}

TEST_F(UserFilesTest, SupplementFileIsReadAsItStands) {
    writeBytes(path("sup"), Bytes{9, 8, 7});
    loadSupplementFile(path("sup"), buffer.data());
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[2], 7);
    EXPECT_EQ(buffer[3], 0);
}

TEST_F(UserFilesTest, WritingReplacesTheFileAndLeavesNothingElse) {
    writeBytes(path("ai"), Bytes(10, 1));
    const Bytes data(65536, 7);
    ASSERT_TRUE(writeFileReplacing(path("ai"), data.data(), data.size()));
    EXPECT_EQ(readBytes(path("ai")), data);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(writeFileReplacing(path("missing/ai"), data.data(), data.size()));
}

// A full disk or a read-only folder: the write is refused and said, and the file keeps what it held.
TEST_F(UserFilesTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        testsupport::SmallFilesystem disk(64 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.error();
        diagnostics.clear();
        const std::string file = (disk / "ai").string();
        ASSERT_TRUE(writeFileReplacing(file, Bytes(100, 1).data(), 100));
        ASSERT_TRUE(readOnly ? disk.makeReadOnly() : disk.fill());
        const Bytes data(kUserBufferSize, 7);
        EXPECT_FALSE(writeFileReplacing(file, data.data(), data.size()));
        EXPECT_EQ(readBytes(file), Bytes(100, 1));
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_NE(diagnostics[0].find(file), std::string::npos) << diagnostics[0];
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(disk.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  readOnly ? std::vector<std::string>{"ai"} : (std::vector<std::string>{"ai", "filler"}));
    }
}

TEST(DataFileMagicTest, ReadsSlot187WithinTheFile) {
    Bytes data(1028 + 64, 0);
    data[4 + 4 * 187] = 20;
    std::copy(kMagic.begin(), kMagic.end(), data.begin() + 1028 + 20);
    EXPECT_EQ(aiFileMagic(data.data(), std::uint32_t(data.size())), kMagic);

    data[4 + 4 * 187] = 60;  // 6 bytes from offset 60 run past the end
    EXPECT_EQ(aiFileMagic(data.data(), std::uint32_t(data.size())), std::nullopt);
    data[4 + 4 * 187] = 0;
    EXPECT_EQ(aiFileMagic(data.data(), std::uint32_t(data.size())), std::nullopt);
    EXPECT_EQ(aiFileMagic(data.data(), 1000), std::nullopt);
    EXPECT_EQ(aiFileMagic(nullptr, 0), std::nullopt);
}

}  // namespace
