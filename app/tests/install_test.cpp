// The desktop programs installed as a person installs them: `cmake --install` of the build tree into a
// fresh prefix, then the programs run from there: they print their versions, load the project's libraries
// from the prefix, and TolvaneMac reads the bundled pad session with the installed recognition data (no
// HWR_RESOURCE_DIR, so nothing of the build tree is read). The menu entries and bus names name the
// installed programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class Installed : public ::testing::Test {
  protected:
    // One installation for every case: the copy of the resource folder is the slow part.
    static void SetUpTestSuite() {
        prefix_ = new testsupport::TempDir("installed");
        const auto out = testsupport::runCommand(
            {CMAKE_PROGRAM, "--install", HWR_BUILD_DIR, "--prefix", prefix_->path().string()},
            testsupport::environmentWith({"DESTDIR"}), 600);
        installed_ = out.has_value();
        if (out) log_ = *out;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed\n" << log_; }
    static fs::path prefix() { return prefix_->path(); }
    // The environment of a person's session, without the build tree's resource folder.
    std::vector<std::string> env() {
        for (const char* d : {"home", "config", "data", "runtime"})
            fs::create_directories(home_.path() / d);
        fs::permissions(home_.path() / "runtime", fs::perms::owner_all);
        return testsupport::environmentWith({"HWR_RESOURCE_DIR", "HOME=" + (home_.path() / "home").string(),
                                             "XDG_CONFIG_HOME=" + (home_.path() / "config").string(),
                                             "XDG_DATA_HOME=" + (home_.path() / "data").string(),
                                             "XDG_RUNTIME_DIR=" + (home_.path() / "runtime").string(),
                                             "DISPLAY", "LANGUAGE=ja"});
    }

    static inline testsupport::TempDir* prefix_ = nullptr;
    static inline bool installed_ = false;
    static inline std::string log_;
    testsupport::TempDir home_{"installed-home"};
};

TEST_F(Installed, TheProgramsRunFromThePrefixWithItsLibraries) {
    const struct {
        const char* program;
        const char* version;
    } cases[] = {{"TolvaneMac", "TolvaneMac 1.0.0 (100)\n"}, {"NotewellMac", "NotewellMac 1.0.0\n"}};
    for (const auto& c : cases) {
        const fs::path program = prefix() / "bin" / c.program;
        ASSERT_TRUE(fs::is_regular_file(program)) << program;
        auto out = testsupport::runCommand({program.string(), "--version"}, env(), 60);
        ASSERT_TRUE(out) << c.program;
        EXPECT_EQ(*out, c.version);
        // The project's libraries come from the prefix, not from the build tree.
        auto libraries = testsupport::runCommand({"/usr/bin/ldd", program.string()}, env(), 60);
        ASSERT_TRUE(libraries) << c.program;
        const fs::path lib = fs::canonical(prefix() / "lib/quorvine");
        for (const std::string name : {"libplatform.so", "libfoundation.so", "libplatform_gtk.so"}) {
            // "\tlibplatform.so => /prefix/bin/../lib/quorvine/libplatform.so (0x...)"
            const auto at = libraries->find(name + " => ");
            ASSERT_NE(at, std::string::npos) << name << "\n" << *libraries;
            const auto from = at + name.size() + 4;
            const fs::path found = libraries->substr(from, libraries->find(" (", from) - from);
            EXPECT_EQ(fs::canonical(found).parent_path(), lib) << name << "\n" << *libraries;
        }
        EXPECT_EQ(libraries->find("not found"), std::string::npos) << *libraries;
    }
}

TEST_F(Installed, TolvaneReadsTheSampleSessionWithTheInstalledData) {
    const fs::path data = prefix() / "share/quorvine";
    ASSERT_TRUE(fs::is_regular_file(data / "qzenbig.bin"));
    ASSERT_TRUE(fs::is_regular_file(data / "ja.lproj/Localizable.strings"));
    EXPECT_FALSE(fs::exists(data / "hwr-fixture.bin"));  // test data stays in the build tree
    const std::string session = testsupport::findProgram("dbus-run-session");
    if (session.empty()) GTEST_SKIP() << "dbus-run-session is not installed";
    std::vector<std::string> args = {session,      "--",       (prefix() / "bin/TolvaneMac").string(),
                                     "--headless", "--replay", (data / "tolvane-sample.pad").string()};
    for (const char* s : {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO",
                          "keyNameInkTextingTool=NO", "keyNameShowRecogWindow=YES", "keyNameLaunchWindow=0"})
        args.insert(args.end(), {"--set", s});
    auto out = testsupport::runCommand(args, env(), 240);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "\xE6\x9D\xB1\xE4\xBA\xAC\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x94\xE5\xB9\xB4\n");
}

TEST_F(Installed, MenuEntriesIconsAndBusNamesNameTheInstalledPrograms) {
    const fs::path share = prefix() / "share";
    const struct {
        const char* id;
        const char* program;
    } cases[] = {{"com.quorvine.tolvanemac", "TolvaneMac"}, {"com.quorvine.notewellmac", "NotewellMac"}};
    for (const auto& c : cases) {
        const std::string bin = (prefix() / "bin" / c.program).string();
        const std::string entry = fileText(share / "applications" / (std::string(c.id) + ".desktop"));
        EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nExec=\"" + bin + "\"\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nIcon=" + std::string(c.id) + "\n"), std::string::npos) << entry;
        const fs::path icon = share / "icons/hicolor/64x64/apps" / (std::string(c.id) + ".png");
        EXPECT_EQ(fileText(icon).substr(0, 8), "\x89PNG\r\n\x1a\n") << icon;
        const std::string service = fileText(share / "dbus-1/services" / (std::string(c.id) + ".service"));
        EXPECT_EQ(service, "[D-BUS Service]\nName=" + std::string(c.id) + "\nExec=" + bin + "\n");
    }
}

}  // namespace
