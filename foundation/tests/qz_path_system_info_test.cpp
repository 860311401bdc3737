#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/qz_path_controller.h"
#include "foundation/qz_system_info_controller.h"
#include "platform/user_defaults.h"
#include "testsupport/temp_dir.h"

namespace foundation {

namespace {

TEST(QZPathController, FollowsXdgVariablesAndUserDirs) {
    testsupport::TempDir dir;
    const std::string home = (dir / "home").string();
    testsupport::ScopedEnv env{{"HOME", home},
                               {"XDG_CACHE_HOME", std::nullopt},
                               {"XDG_DATA_HOME", "relative/ignored"},
                               {"XDG_CONFIG_HOME", (dir / "config").string()},
                               {"TMPDIR", std::nullopt}};
    EXPECT_EQ(QZPathController::homeDirectory(), home);
    EXPECT_EQ(QZPathController::cachesDirectory(), home + "/.cache");
    EXPECT_EQ(QZPathController::libraryDirectory(), home + "/.local/share");
    EXPECT_EQ(QZPathController::documentsDirectory(), home + "/Documents");
    EXPECT_EQ(QZPathController::tempDirectory(), "/tmp");

    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(QZPathController::documentsDirectory(), home + "/Dokumente");

    testsupport::ScopedEnv more{{"XDG_CACHE_HOME", "/var/cache/me"}, {"TMPDIR", "/scratch"}};
    EXPECT_EQ(QZPathController::cachesDirectory(), "/var/cache/me");
    EXPECT_EQ(QZPathController::tempDirectory(), "/scratch");
}

// Folders the programs make in the documents folder are the user's alone; the documents folder itself and
// folders already there keep their modes.
TEST(QZPathController, MakesPrivateFoldersInTheDocumentsFolder) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const fs::path home = dir / "home";
    testsupport::ScopedEnv env{{"HOME", home.string()},
                               {"XDG_DOCUMENTS_DIR", std::nullopt},
                               {"XDG_CONFIG_HOME", (dir / "config").string()}};
    const ::mode_t mask = ::umask(022);
    auto made = QZPathController::makePrivateDocumentsFolder("Quorvine/AutoUpdate");
    ASSERT_EQ(made, (home / "Documents/Quorvine/AutoUpdate").string());
    auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777; };
    EXPECT_EQ(mode(home / "Documents/Quorvine"), 0700u);
    EXPECT_EQ(mode(home / "Documents/Quorvine/AutoUpdate"), 0700u);
    EXPECT_EQ(mode(home / "Documents"), 0755u);
    fs::create_directories(home / "Documents/Shared");
    fs::permissions(home / "Documents/Shared", fs::perms(0750));
    EXPECT_EQ(QZPathController::makePrivateDocumentsFolder("Shared/Inner"),
              (home / "Documents/Shared/Inner").string());
    EXPECT_EQ(mode(home / "Documents/Shared"), 0750u);
    EXPECT_EQ(mode(home / "Documents/Shared/Inner"), 0700u);
    for (const char* refused : {"", ".", "/etc/x", "Quorvine/../../out", "Quorvine/AutoUpdate/.."})
        EXPECT_EQ(QZPathController::makePrivateDocumentsFolder(refused), std::nullopt) << refused;
    EXPECT_FALSE(fs::exists(home / "out"));
    std::ofstream(home / "Documents/file") << "x";
    EXPECT_EQ(QZPathController::makePrivateDocumentsFolder("file/inner"), std::nullopt);
    ::umask(mask);
}

TEST(QZSystemInfoController, LanguageIndexByTableAndCountry) {
    struct Case {
        const char* language;
        std::optional<std::string> country;
        std::int64_t index;
    } cases[] = {
        {"en", "US", 0},         {"zh", "HK", 1},      {"zh", "SG", 1},      {"zh", "CN", 8},
        {"zh", std::nullopt, 1}, {"zh-Hant", "CN", 1}, {"zh-Hans", "TW", 8}, {"hi", "IN", 32},
        {"en-GB", "GB", 0},      {"xx", "US", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QZSystemInfoController::languageIndexFor(c.language, c.country), c.index) << c.language;

    EXPECT_FALSE(QZSystemInfoController::stringWithLanguage(33));
    EXPECT_FALSE(QZSystemInfoController::stringWithLanguage(-1));
    for (std::int64_t i = 0; i < QZSystemInfoController::kLanguageCount; ++i)
        EXPECT_EQ(
            QZSystemInfoController::languageIndexFor(*QZSystemInfoController::stringWithLanguage(i), "TW"),
            i);
}

TEST(QZSystemInfoController, RegionIndexOfTheList) {
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("BA"), 0);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("TW"), 8);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("001"), 14);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("US"), 45);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("CN"), 98);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("JP"), 178);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("BG"), 248);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor("QQ"), 45);
    EXPECT_EQ(QZSystemInfoController::regionIndexFor(std::nullopt), 45);
}

TEST(QZSystemInfoController, ReadsTheEnvironmentAndPreferredLanguages) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv env{{"LC_ALL", std::nullopt},
                               {"LC_MESSAGES", "zh_CN.UTF-8"},
                               {"LANG", "en_US.UTF-8"},
                               {"XDG_CONFIG_HOME", dir.path().string()}};
    platform::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(QZSystemInfoController::localeString(), "CN");
    EXPECT_TRUE(QZSystemInfoController::isLocaleCountryCodeCN());
    EXPECT_EQ(QZSystemInfoController::locale(), 98);

    platform::UserDefaults::standardUserDefaults().setObject(platform::Array{"zh", "en"},
                                                             platform::kAppleLanguagesKey);
    EXPECT_EQ(QZSystemInfoController::language(), 8);

    testsupport::ScopedEnv c{{"LC_MESSAGES", "C"}, {"LANG", "C.UTF-8"}};
    EXPECT_FALSE(QZSystemInfoController::localeString());
    EXPECT_FALSE(QZSystemInfoController::isLocaleCountryCodeCN());
    EXPECT_EQ(QZSystemInfoController::locale(), 45);
    EXPECT_EQ(QZSystemInfoController::language(), 1);
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(platform::kAppleLanguagesKey);
    platform::UserDefaults::resetStandardUserDefaults();
}

}  // namespace

}  // namespace foundation
