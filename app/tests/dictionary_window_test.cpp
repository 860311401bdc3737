// TolvaneMac's dictionary window with the real recogniser and data file, against a local web server that
// plays the dictionary services: a replayed pad session presses M (swapping the start-up pair) and writes a
// traditional character, which is recognised, looked up through the default online engine and shown. Once
// headless, read back through --webview-dir, and once on a private X server, met as a person meets it: the
// window, its page, the switch-mode menu and a word typed into the search field.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "paddriver/touch_pad.h"
#include "padsim/ink_session.h"
#include "padsim/pad_session.h"
#include "platform/image.h"
#include "testsupport/http_test_server.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace {

namespace fs = std::filesystem;
using testsupport::pollUntil;

// The Taiwanese dictionary's answer for any word: the entry in the left column.
constexpr const char* kTaiwanesePage =
    "<html><body><div id=\"cols\"><div id=\"left\"><b>東</b> east; eastern<ol class=\" reg searchBottom\">"
    "<li>ad</li></ol></div><div id=\"right\">side</div></div></body></html>";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DictionaryWindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(HWR_TEST_DATA_DIR) / "qzenbig.bin"));
        for (const char* d : {"home", "config", "data", "runtime", "pages"})
            fs::create_directories(dir_ / d);
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
        server_.setResponse("GET", "/search", {200, kTaiwanesePage, "text/html; charset=utf-8", {}});
        ASSERT_TRUE(server_.start());
    }
    std::vector<std::string> environment(const std::string& display, const std::string& language = "en") {
        std::vector<std::string> changes = {
            "HOME=" + (dir_ / "home").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HWR_RESOURCE_DIR=" + std::string(HWR_TEST_DATA_DIR),
            "LANGUAGE=" + language,
            "NO_AT_BRIDGE=1",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(),
        };
        if (!display.empty()) changes.push_back("DISPLAY=" + display);
        return testsupport::environmentWith(changes);
    }
    // M pressed and released while the pen is up, then the first character of the bundled sample (東).
    std::string session() {
        std::ifstream in(fs::path(HWR_TEST_SOURCE_DIR) / "data/tolvane/sample-ink.jsonl");
        std::string line;
        std::getline(in, line);
        padsim::Ink ink;
        EXPECT_TRUE(padsim::parseInkLine(line, ink, nullptr));
        padsim::PadSession s = padsim::writeInkSession({ink}, padsim::PadFamily::Elan);
        for (auto& sample : s.samples)
            sample.timeMs += 1500;
        padsim::PenSample press{300, false, 0, 0, paddriver::kPadStatusM, 0};
        padsim::PenSample release{420, false, 0, 0, 0, 0};
        s.samples.insert(s.samples.begin(), {press, release});
        const std::string path = (dir_ / "session.pad").string();
        std::ofstream out(path);
        padsim::writePadSession(out, s);
        return path;
    }
    std::vector<std::string> arguments(bool headless) {
        std::vector<std::string> args = {TOLVANE_PROGRAM};
        if (headless) args.push_back("--headless");
        args.insert(args.end(), {"--replay", session(), "--webview-dir", (dir_ / "pages").string()});
        for (std::string s :
             {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO", "keyNameInkTextingTool=NO",
              "keyNameShowRecogWindow=YES", "keyNameShowDictWindow=YES", "keyNameLaunchWindow=2"})
            args.insert(args.end(), {"--set", s});
        for (const char* service : {"baidu", "bing-dictionary", "bing-translator", "google-dictionary",
                                    "google-translator", "google-translator-cn", "google-tts",
                                    "google-reachability", "yahoo-jp", "yahoo-tw", "yahoo-tw-reachability"})
            args.insert(args.end(),
                        {"--set", std::string("DictionaryService.") + service + "=" + server_.baseUrl()});
        return args;
    }
    // The pages the window loaded, oldest first.
    std::vector<std::string> pages() {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir_ / "pages"))
            files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::vector<std::string> out;
        for (const auto& f : files)
            out.push_back(readFile(f));
        return out;
    }
    bool askedFor(const std::string& word) {
        for (const auto& r : server_.requests())
            if (r.path == "/search" && r.param("p") == word) return true;
        return false;
    }
    std::string errors() { return readFile(dir_ / "err.txt"); }
    // The words the dictionary service was asked for, for a failure's message.
    std::string askedWords() {
        std::string words;
        for (const auto& r : server_.requests())
            if (r.path == "/search") words += " [" + r.param("p") + "]";
        return "asked for:" + words;
    }

    testsupport::TempDir dir_{"tolvane-dictionary"};
    testsupport::HttpTestServer server_;
};

TEST_F(DictionaryWindowRun, HeadlessTheSwappedPairAndAWrittenCharacterReachTheTaiwanesePage) {
    testsupport::Process tolvane;
    ASSERT_TRUE(tolvane.start(arguments(true), environment(""), (dir_ / "out.txt").string(),
                              (dir_ / "err.txt").string()));
    auto status = tolvane.waitExit(120);
    ASSERT_TRUE(status) << errors();
    EXPECT_EQ(*status, 0) << errors();
    // The character went to the Taiwanese dictionary as written, and its entry is the newest page. Only the
    // swapped pair gets there: from English the window would read the ink as a Latin sentence.
    EXPECT_TRUE(askedFor("東")) << errors();
    std::vector<std::string> shown = pages();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("<b>東</b> east; eastern"), std::string::npos) << shown.back();
    EXPECT_EQ(shown.back().find("searchBottom"), std::string::npos);
}

class DictionaryWindowDesktop : public testsupport::DesktopTest<DictionaryWindowRun> {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Japanese: the localisation that offers the recognition panel, so switch mode has its menu.
        env_ = environment(xserver_.display(), "ja");
    }
    // A shown pop-up (an override-redirect window of the menu's size) other than `except`.
    std::optional<unsigned long> popUpWindow(unsigned long except) {
        ::Window root = DefaultRootWindow(dpy_), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<unsigned long> found;
        if (!XQueryTree(dpy_, root, &root, &parent, &children, &count)) return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (children[i] != except && XGetWindowAttributes(dpy_, children[i], &a) &&
                a.map_state == IsViewable && a.override_redirect && a.width > 40 && a.height > 20)
                found = children[i];
        }
        if (children) XFree(children);
        return found;
    }

    std::vector<std::string> env_;
};

// The window's parts in its picture (top-left origin), from the layout resource.
constexpr int kSearchX = 100, kSearchY = 89;
constexpr int kSwitchModeX = 722, kSwitchModeY = 88;
constexpr int kPageLeft = 16, kPageTop = 122, kPageRight = 744, kPageBottom = 300;

TEST_F(DictionaryWindowDesktop, TheWindowShowsTheWrittenWordsEntryAndTakesATypedWord) {
    testsupport::Process tolvane;
    ASSERT_TRUE(
        tolvane.start(arguments(false), env_, (dir_ / "out.txt").string(), (dir_ / "err.txt").string()));
    auto window = findWindow("手書き辞書（連続）", 60);
    ASSERT_TRUE(window) << errors();

    // The written character's entry comes back from the Taiwanese dictionary and shows in the page.
    ASSERT_TRUE(pollUntil([&] { return askedFor("東"); }, 90)) << errors();
    ASSERT_TRUE(pollUntil(
        [&] {
            auto shown = pages();
            return !shown.empty() && shown.back().find("east; eastern") != std::string::npos;
        },
        30));
    // The web engine renders the page in its own process, a moment after the program loaded it.
    platform::ImagePtr shot;
    EXPECT_TRUE(pollUntil(
        [&] {
            shot = testsupport::windowPicture(dpy_, *window);
            return shot && testsupport::darkPixels(*shot, kPageLeft, kPageTop, kPageRight, kPageBottom) > 40;
        },
        20))
        << "the page is blank";
    ASSERT_TRUE(screenshot(*window, "dictionary-window-entry"));

    // The switch-mode button pops its menu up; Escape leaves it without a choice.
    clickAt(*window, {kSwitchModeX, kSwitchModeY});
    std::optional<unsigned long> menu;
    ASSERT_TRUE(pollUntil([&] { return (menu = popUpWindow(*window)).has_value(); }, 10));
    screenshot(*menu, "dictionary-switch-mode-menu");
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    // The menu holds the pointer and keyboard until it is gone: a click before that would only close it.
    ASSERT_TRUE(pollUntil(
        [&] {
            const auto open = popUpWindow(*window);
            return !open || *open != *menu;
        },
        10))
        << "Escape left the switch-mode menu open";

    // A word typed into the search field and Return: it is looked up and its page shown.
    const std::size_t before = pages().size();
    clickAt(*window, {kSearchX, kSearchY});
    // A person's keys come a moment after the click; keys pressed at once can reach the window before the
    // click has given the field the keys.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The recognised character goes first, as a person would take it out.
    ASSERT_TRUE(xdotool({"key", "--delay", "30", "BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "dog"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(pollUntil([&] { return askedFor("dog"); }, 30)) << askedWords() << "\n" << errors();
    ASSERT_TRUE(pollUntil([&] { return pages().size() > before; }, 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot(*window, "dictionary-window-typed-word");
    tolvane.stop(SIGTERM);
}

}  // namespace
