// The Settings window on a desktop, met as a person meets it: under a private X server TolvaneMac shows the
// dictionary window; the status menu's stand-in window opens Settings; on the Lingoes tab a dictionary is
// imported (the open panel answered by --open), imported again (the "Import failed" dialog answered with
// Return), selected and deleted; on the General tab "Handwriting Dictionary" is unticked and the window
// closed, which closes the dictionary window. Screenshots of each step go to test-output.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "padsim/pad_session.h"
#include "platform/image.h"
#include "testsupport/ld2_writer.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace {

namespace fs = std::filesystem;
using testsupport::pollUntil;

// The Settings window's parts in its picture (top-left origin): the tabs, and on the pages the first row
// of the table, the import and delete buttons and the "Handwriting Dictionary" check box.
constexpr int kTabY = 23, kGeneralTabX = 98, kLingoesTabX = 418;
constexpr int kRowX = 100, kRowY = 60, kRowLeft = 26, kRowTop = 50, kRowRight = 494, kRowBottom = 70;
constexpr int kImportX = 101, kDeleteX = 241, kButtonY = 276;
constexpr int kDictModeX = 38, kDictModeY = 136;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsDesktop : public testsupport::DesktopTest<> {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(fs::exists(fs::path(HWR_TEST_DATA_DIR) / "qzenbig.bin"));
        for (const char* d : {"home", "config", "data", "runtime"})
            fs::create_directories(dir_ / d);
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
        env_ = testsupport::environmentWith({
            "HOME=" + (dir_ / "home").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HWR_RESOURCE_DIR=" + std::string(HWR_TEST_DATA_DIR),
            "LANGUAGE=ja",
            "NO_AT_BRIDGE=1",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(),
            "DISPLAY=" + xserver_.display(),
        });
        std::ofstream(dir_ / "fruit.ld2", std::ios::binary)
            << testsupport::ld2File({{"apple", "a round fruit", {}}, {"pear", "a soft fruit", {}}});
    }
    std::vector<std::string> arguments() {
        // The pad: a replayed session of one idle report, so the program finds a pad and waits.
        padsim::PadSession session;
        session.samples.push_back({100, false, 0, 0, 0, 0});
        std::ofstream pad(dir_ / "idle.pad");
        padsim::writePadSession(pad, session);
        pad.close();
        std::vector<std::string> args = {TOLVANE_PROGRAM, "--replay", (dir_ / "idle.pad").string(), "--open",
                                         (dir_ / "fruit.ld2").string()};
        for (std::string s :
             {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO", "keyNameInkTextingTool=NO",
              "keyNameShowRecogWindow=YES", "keyNameShowDictWindow=YES", "keyNameLaunchWindow=2",
              "keyNameLatencySlider=0.7"})
            args.insert(args.end(), {"--set", s});
        // No dictionary service is reached: every endpoint is a closed local port.
        for (const char* service : {"baidu", "bing-dictionary", "bing-translator", "google-dictionary",
                                    "google-translator", "google-translator-cn", "google-tts",
                                    "google-reachability", "yahoo-jp", "yahoo-tw", "yahoo-tw-reachability"})
            args.insert(args.end(),
                        {"--set", std::string("DictionaryService.") + service + "=http://127.0.0.1:9"});
        return args;
    }
    void click(unsigned long window, int x, int y) {
        clickAt(window, {static_cast<double>(x), static_cast<double>(y)});
        // The click's work is done on the program's main queue; the picture follows a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    std::size_t lingoesFolders() {
        const fs::path root = dir_ / "home/Documents/Dictionarys/lingoes";
        std::size_t n = 0;
        if (fs::is_directory(root))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(root))
                ++n;
        return n;
    }
    std::string errors() { return readFile(dir_ / "err.txt"); }

    testsupport::TempDir dir_{"tolvane-settings"};
    std::vector<std::string> env_;
};

TEST_F(SettingsDesktop, ImportDeleteAndUntickTheDictionaryAsAPersonWould) {
    testsupport::Process tolvane;
    ASSERT_TRUE(tolvane.start(arguments(), env_, (dir_ / "out.txt").string(), (dir_ / "err.txt").string()));
    const std::string dictionaryTitle = "手書き辞書（連続）";
    auto dictionary = findWindow(dictionaryTitle, 60);
    ASSERT_TRUE(dictionary) << errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot(*dictionary, "settings-dictionary-window");
    screenshot(DefaultRootWindow(dpy_), "settings-screen");

    // The status menu: with no tray on this screen, a window of its entries; "Settings" is the first.
    auto menu = findWindow("TolvaneMac", 20);
    ASSERT_TRUE(menu) << errors();
    screenshot(*menu, "settings-status-menu");
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, *menu, &a));
    click(*menu, a.width / 2, 18);
    auto settings = findWindow("設定", 20);
    ASSERT_TRUE(settings) << errors();
    auto general = screenshot(*settings, "settings-general");
    ASSERT_TRUE(general);
    EXPECT_GT(testsupport::darkPixels(*general, 10, 10, 510, 36), 40) << "no tab labels";

    // Lingoes: the import button runs the open panel and the conversion; the table shows the file.
    click(*settings, kLingoesTabX, kTabY);
    click(*settings, kImportX, kButtonY);
    ASSERT_TRUE(pollUntil([&] { return lingoesFolders() == 1; }, 30)) << errors();
    // What the screen shows follows the table once the window has drawn again.
    auto rowInk = [&](const char* name) {
        auto shot = screenshot(*settings, name);
        return shot ? testsupport::darkPixels(*shot, kRowLeft, kRowTop, kRowRight, kRowBottom) : -1;
    };
    EXPECT_TRUE(pollUntil([&] { return rowInk("settings-lingoes-imported") > 20; }, 10))
        << "the imported dictionary is not listed";

    // The same file again: the "Import failed" dialog, answered with Return; still one dictionary.
    click(*settings, kImportX, kButtonY);
    auto failed = findWindow("インポートに失敗しました", 30);
    ASSERT_TRUE(failed) << errors();
    screenshot(*failed, "settings-import-failed");
    ASSERT_TRUE(xdotool({"key", "--window", std::to_string(*failed), "Return"}));
    ASSERT_TRUE(
        pollUntil([&] { return testsupport::mappedWindow(dpy_, "インポートに失敗しました") == 0; }, 10));
    // The failed import's own folder may still be on its way out when the dialog goes.
    EXPECT_TRUE(pollUntil([&] { return lingoesFolders() == 1; }, 10)) << lingoesFolders() << " dictionaries";

    // The row selected and deleted, without a question: the folder goes and the table is empty.
    click(*settings, kRowX, kRowY);
    click(*settings, kDeleteX, kButtonY);
    ASSERT_TRUE(pollUntil([&] { return lingoesFolders() == 0; }, 10)) << errors();
    EXPECT_TRUE(pollUntil(
        [&] {
            const int ink = rowInk("settings-lingoes-deleted");
            return ink >= 0 && ink < 5;
        },
        10))
        << "the deleted dictionary is still listed";

    // General: "Handwriting Dictionary" unticked; closing the window stores it and closes the dictionary.
    click(*settings, kGeneralTabX, kTabY);
    click(*settings, kDictModeX, kDictModeY);
    screenshot(*settings, "settings-general-unticked");
    closeBox(*settings);
    ASSERT_TRUE(pollUntil([&] { return testsupport::mappedWindow(dpy_, dictionaryTitle) == 0; }, 10))
        << errors();
    EXPECT_EQ(testsupport::mappedWindow(dpy_, "設定"), 0u);
    std::string stored;
    pollUntil(
        [&] {
            stored = readFile(dir_ / "config/com.quorvine.tolvanemac/defaults.json");
            return std::regex_search(stored, std::regex("\"keyNameShowDictWindow\"\\s*:\\s*false"));
        },
        10);
    EXPECT_TRUE(std::regex_search(stored, std::regex("\"keyNameShowDictWindow\"\\s*:\\s*false"))) << errors();
    EXPECT_TRUE(std::regex_search(stored, std::regex("\"keyNameLatencySlider\"\\s*:\\s*0\\.7\\b"))) << stored;
    tolvane.stop(SIGTERM);
}

}  // namespace
