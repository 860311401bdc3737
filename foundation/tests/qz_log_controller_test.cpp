#include "foundation/qz_log_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testsupport/temp_dir.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

// 2024-01-02 03:04:05.250 UTC
constexpr double kStart = 1704164645.25;

class LogTest : public ::testing::Test {
  protected:
    LogTest() : tz_{{"TZ", "UTC"}}, log_([this] { return platform::Date{now_}; }) {
        log_.setToConsole(false);
    }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> logFiles() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path() / "logs"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir dir_;
    testsupport::ScopedEnv tz_;
    double now_ = kStart;
    QZLogController log_;
};

TEST_F(LogTest, FileNameAndLineFormat) {
    log_.setFileName("app", (dir_.path() / "logs").string());
    log_.setFileName("other", (dir_.path() / "elsewhere").string());
    EXPECT_EQ(log_.fileName(), "app");

    EXPECT_TRUE(log_.logWithMask(1, "hello %d", 42));
    now_ += 61.5;
    EXPECT_TRUE(log_.logWithMask(3, "%s", "second"));
    EXPECT_FALSE(log_.logWithMask(2, "dropped"));
    EXPECT_FALSE(log_.logWithMask(1, nullptr));

    ASSERT_EQ(logFiles(), std::vector<std::string>{"240102_030405-app.txt"});
    EXPECT_EQ(log_.filePath(), (dir_.path() / "logs/240102_030405-app.txt").string());
    EXPECT_EQ(read(log_.filePath()),
              "[24/01/02 03:04:05:250] hello 42\r\n"
              "[24/01/02 03:05:06:750] second\r\n");
}

TEST_F(LogTest, WithoutANameNothingIsWrittenButTheLineCounts) {
    EXPECT_TRUE(log_.logWithMask(1, "nowhere"));
    EXPECT_EQ(log_.filePath(), "");
    EXPECT_FALSE(log_.logWithMaskDataName(1, "name", platform::Bytes{1}));
}

TEST_F(LogTest, ConsoleGetsTheSameLine) {
    log_.setToConsole(true);
    log_.setToFile(false);
    testing::internal::CaptureStdout();
    log_.logWithMask(1, "to the console");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[24/01/02 03:04:05:250] to the console\r\n");
}

TEST_F(LogTest, RollsOverOncePastTwoMebibytes) {
    log_.setFileName("app", (dir_.path() / "logs").string());
    // Each line is 26 bytes of stamp and separators plus the message.
    constexpr size_t kLine = 65536;
    const std::string chunk(kLine - 26, 'x');
    size_t written = 0;
    while (written + 2 * kLine < QZLogController::kRolloverSize) {
        ASSERT_TRUE(log_.logWithMask(1, "%s", chunk.c_str()));
        written += kLine;
    }
    EXPECT_EQ(fs::file_size(log_.filePath()), written);
    std::string first = log_.filePath();

    // The line that takes the file to 2,097,153 bytes or more still goes into it; the next one does not.
    const std::string filler(QZLogController::kRolloverSize - written - 26, 'y');
    now_ += 5;
    ASSERT_TRUE(log_.logWithMask(1, "%s", filler.c_str()));
    EXPECT_EQ(fs::file_size(first), static_cast<uintmax_t>(QZLogController::kRolloverSize));
    EXPECT_NE(log_.filePath(), first);
    EXPECT_EQ(fs::path(log_.filePath()).filename(), "240102_030410-app.txt");
    log_.logWithMask(1, "next");
    EXPECT_EQ(read(log_.filePath()), "[24/01/02 03:04:10:250] next\r\n");
    EXPECT_EQ(fs::file_size(first), static_cast<uintmax_t>(QZLogController::kRolloverSize));
}

TEST_F(LogTest, RolloverWithinOneSecondKeepsTheOldFile) {
    log_.setFileName("app", (dir_.path() / "logs").string());
    log_.logWithMask(1, "first file");
    log_.renewLogFile();
    log_.logWithMask(1, "second file");
    log_.renewLogFile();
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"240102_030405-app-1.txt", "240102_030405-app-2.txt",
                                                    "240102_030405-app.txt"}));
    EXPECT_EQ(read(dir_.path() / "logs/240102_030405-app.txt"), "[24/01/02 03:04:05:250] first file\r\n");
}

TEST_F(LogTest, AFileRemovedFromOutsideIsBegunAgain) {
    log_.setFileName("app", (dir_.path() / "logs").string());
    log_.logWithMask(1, "one");
    fs::remove(log_.filePath());
    EXPECT_FALSE(log_.isFileExist());
    log_.logWithMask(1, "two");
    EXPECT_EQ(read(log_.filePath()), "[24/01/02 03:04:05:250] two\r\n");
}

TEST_F(LogTest, DataDumpHoldsExactlyTheBytes) {
    log_.setFileName("app", (dir_.path() / "logs").string());
    log_.logWithMask(1, "the folder exists once the log has begun");
    platform::Bytes data{0, 1, 2, 0xFF};
    EXPECT_TRUE(log_.logWithMaskDataName(1, "ink.bin", data));
    EXPECT_FALSE(log_.logWithMaskDataName(2, "masked.bin", data));
    std::string content = read(dir_.path() / "logs/030405-ink.bin");
    EXPECT_EQ(platform::Bytes(content.begin(), content.end()), data);
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"030405-ink.bin", "240102_030405-app.txt"}));
}

TEST_F(LogTest, TimedSectionsReportLaps) {
    log_.setFileName("app", (dir_.path() / "logs").string());
    log_.startLogCostTime("load");
    now_ += 1.5;
    EXPECT_TRUE(log_.logWithKey("load", 1, "step %d", 1));
    now_ += 0.25;
    EXPECT_TRUE(log_.logWithKey("load", 1, "step %d", 2));
    EXPECT_FALSE(log_.logWithKey("", 1, "no key"));
    std::string text = read(log_.filePath());
    EXPECT_NE(text.find("step 1 - (cost: 1.500000 s)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("step 2 - (cost: 0.250000 s)\r\n"), std::string::npos) << text;

    // A key without a start counts from the reference date, 2001-01-01.
    log_.stopLogCostTime("load");
    log_.logWithKey("load", 1, "again");
    char expected[64];
    std::snprintf(expected, sizeof expected, "again - (cost: %f s)", now_ - 978307200.0);
    EXPECT_NE(read(log_.filePath()).find(expected), std::string::npos);
}

}  // namespace

}  // namespace foundation
