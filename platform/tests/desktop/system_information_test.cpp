#include "platform/system_information.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/temp_dir.h"

using namespace platform;

namespace {

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace

TEST(SystemInformation, ReadsTheFactsFromTheSystemFiles) {
    testsupport::TempDir root;
    writeFile(
        root / "proc" / "cpuinfo",
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
        "cpu MHz\t\t: 3192.607\n\nprocessor\t: 1\nmodel name\t: other\ncpu MHz\t\t: 800.000\n");
    writeFile(root / "sys" / "class" / "dmi" / "id" / "product_name", "ThinkPad X1 Carbon\n");
    writeFile(root / "etc" / "os-release",
              "# comment\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
              "VERSION_ID=\"12\"\nVERSION='12 (bookworm)'\nID=debian\nHOME_URL=\"https://www.debian.org/\"\n"
              "QUOTED=\"a \\\"b\\\" \\$c\"\nnot a line\n");
    writeFile(root / "proc" / "meminfo", "MemTotal:       16318412 kB\nMemFree:         1 kB\n");
    SystemInformation info(root.path().string());
    EXPECT_EQ(info.processorBrand(), "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(info.machineModel(), "ThinkPad X1 Carbon");
    EXPECT_EQ(info.processorFrequencyHz(), 3192607000);
    EXPECT_EQ(info.operatingSystemName(), "Debian GNU/Linux");
    EXPECT_EQ(info.operatingSystemVersion(), "12 (bookworm)");
    auto release = info.operatingSystemRelease();
    ASSERT_EQ(release.size(), 7u);
    EXPECT_EQ(release[0],
              (std::pair<std::string, std::string>{"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"}));
    EXPECT_EQ(release[4].first, "ID");
    EXPECT_EQ(release[6].second, "a \"b\" $c");
    EXPECT_EQ(info.physicalMemory(), 16318412ull * 1024);
}

TEST(SystemInformation, MissingFactsReadAsEmptyOrZero) {
    testsupport::TempDir root;
    writeFile(root / "proc" / "cpuinfo", "processor\t: 0\nHardware\t: BCM2835\ncpu MHz\t: fast\n");
    writeFile(root / "usr" / "lib" / "os-release", "VERSION_ID=3.18\n");
    SystemInformation info(root.path().string());
    EXPECT_EQ(info.processorBrand(), "BCM2835");
    EXPECT_EQ(info.machineModel(), "");
    EXPECT_EQ(info.processorFrequencyHz(), 0);
    EXPECT_EQ(info.operatingSystemName(), "Linux");
    EXPECT_EQ(info.operatingSystemVersion(), "3.18");
    EXPECT_EQ(info.physicalMemory(), 0u);
    // The running system always knows its memory and the program's name.
    EXPECT_GT(SystemInformation().physicalMemory(), 0u);
    EXPECT_EQ(SystemInformation::processName(), "platform_desktop_tests");
}

TEST(SystemInformation, LocaleIdentifierFromTheLocaleVariables) {
    struct Case {
        std::optional<std::string> lcAll, lcMessages, lang;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, "en_SG.UTF-8", "en_SG"},
                                           {"de_DE@euro", std::nullopt, "en_SG.UTF-8", "de_DE"},
                                           {std::nullopt, "zh_TW.Big5", "en_US.UTF-8", "zh_TW"},
                                           {"C", std::nullopt, "ja_JP.UTF-8", "en_US_POSIX"},
                                           {std::nullopt, std::nullopt, std::nullopt, "en_US_POSIX"}}) {
        testsupport::ScopedEnv env{{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        EXPECT_EQ(currentLocaleIdentifier(), c.expected);
    }
}
