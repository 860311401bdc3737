// TolvaneMac on a desktop, met as a person meets it: under a private X server, a replayed pad session shows
// the recognition panel with the recognised writing, the erase question comes as a dialog, a candidate
// chosen with the pointer and the send button type into another program's window, and losing the X
// server ends the program with a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "japanese_strings.h"
#include "paddriver/touch_pad.h"
#include "padsim/ink_session.h"
#include "padsim/pad_session.h"
#include "platform/image.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace {

namespace fs = std::filesystem;
using testsupport::pollUntil;

// The panel's parts, in its picture (top-left origin): the recognise row, the second candidate of the
// candidate row, and the send button.
constexpr int kRowLeft = 10, kRowTop = 10, kRowRight = 360, kRowBottom = 100;
constexpr int kSecondCandidateX = 100, kSecondCandidateY = 129;
constexpr int kSendX = 330, kSendY = 223;

using tolvane::test::japaneseString;

std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

class TolvaneDesktop : public testsupport::DesktopTest<> {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* d : {"home", "config", "data", "resources", "runtime"})
            fs::create_directories(dir_ / d);
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
        for (const char* name : {"en.lproj", "ja.lproj", "SymbolList.plist", "qzenbig.bin"})
            fs::create_symlink(fs::path(HWR_TEST_DATA_DIR) / name, dir_ / "resources" / name);
        env_ = testsupport::environmentWith({
            "DISPLAY=" + xserver_.display(),
            "HOME=" + (dir_ / "home").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HWR_RESOURCE_DIR=" + (dir_ / "resources").string(),
            "LANGUAGE=ja",
            "NO_AT_BRIDGE=1",
            // No session bus (and none started on demand): the program runs on without one.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(),
        });
    }

    bool mapped(unsigned long window) {
        XWindowAttributes a;
        return XGetWindowAttributes(dpy_, window, &a) && a.map_state == IsViewable;
    }
    // The bundled sample's ink as a pad session that ends with the pad's Ex key, which asks (once the
    // application is idle) whether to erase the results: the sign that the writing has been recognised.
    std::string sessionEndingWithEx() {
        std::ifstream in(fs::path(HWR_TEST_SOURCE_DIR) / "data/tolvane/sample-ink.jsonl");
        std::vector<padsim::Ink> inks;
        std::string line;
        while (std::getline(in, line)) {
            padsim::Ink ink;
            if (padsim::parseInkLine(line, ink, nullptr)) inks.push_back(ink);
        }
        const std::string path = (dir_ / "session.pad").string();
        std::ofstream out(path);
        padsim::writePadSession(
            out, padsim::writeInkSession(inks, padsim::PadFamily::Elan, paddriver::kPadStatusEx));
        return path;
    }
    // The main job's settings, with the erase question on (as a first start sets it).
    bool startTolvane(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {TOLVANE_PROGRAM};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--set", "keyNameShowEraseAlert=YES"});
        for (const char* s :
             {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO", "keyNameInkTextingTool=NO",
              "keyNameShowRecogWindow=YES", "keyNameLaunchWindow=0"}) {
            args.push_back("--set");
            args.push_back(s);
        }
        return tolvane_.start(args, env_, (dir_ / "out.txt").string(), (dir_ / "err.txt").string());
    }
    std::string errors() {
        std::ifstream in(dir_ / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempDir dir_{"tolvane-desktop"};
    std::vector<std::string> env_;
    testsupport::Process tolvane_;
};

TEST_F(TolvaneDesktop, AReplayedSessionIsRecognisedInThePanelAndAChosenCandidateIsTypedIntoAnotherProgram) {
    // The other program, which has the keyboard.
    testsupport::Process target;
    ASSERT_TRUE(target.start({TEXT_WINDOW_PROGRAM, "typing target"}, env_));
    ASSERT_EQ(target.readLine(30), "ready");
    auto targetWindow = findWindow("typing target", 10);
    ASSERT_TRUE(targetWindow);
    ASSERT_TRUE(xdotool({"windowfocus", std::to_string(*targetWindow)}));

    ASSERT_TRUE(startTolvane({"--replay", sessionEndingWithEx()}));
    auto panel = findWindow(japaneseString("Handwriting(Unlimited)"), 60);
    ASSERT_TRUE(panel) << errors();
    // No tray on this desktop: the status menu's entries are in a window of their own.
    EXPECT_TRUE(findWindow("TolvaneMac", 10)) << errors();

    // Once everything written is recognised, the Ex key asks whether to erase the results.
    auto question = findWindow(japaneseString("The action will erase recognized results. Continue?"), 120);
    ASSERT_TRUE(question) << errors();
    auto shot = screenshot(*panel, "recognition-panel");
    ASSERT_TRUE(shot);
    EXPECT_GT(testsupport::darkPixels(*shot, kRowLeft, kRowTop, kRowRight, kRowBottom), 40)
        << "the recognise row is blank";
    screenshot(*question, "erase-question");
    // Return answers with the default button, "No": the results stay.
    ASSERT_TRUE(xdotool({"key", "--window", std::to_string(*question), "Return"}));
    ASSERT_TRUE(pollUntil([&] { return !mapped(*question); }, 10));
    EXPECT_TRUE(mapped(*panel));
    // The dialog had the keyboard; the person goes back to the window they type into.
    ASSERT_TRUE(xdotool({"windowfocus", std::to_string(*targetWindow)}));

    // The second candidate of the first character, then the send button.
    clickAt(*panel, {kSecondCandidateX, kSecondCandidateY});
    screenshot(*panel, "recognition-panel-candidate-chosen");
    clickAt(*panel, {kSendX, kSendY});
    std::optional<std::string> typed;
    while (auto line = target.readLine(30)) {
        if (line->rfind("text:", 0) == 0 && line->size() > 5) {
            typed = line->substr(5);
            break;
        }
    }
    ASSERT_TRUE(typed) << errors();
    screenshot(*panel, "recognition-panel-after-send");
    // The same writing as the headless main job types, its first character replaced by the candidate.
    const std::vector<std::string> expected = codePoints("東京２０２４年"), got = codePoints(*typed);
    ASSERT_EQ(got.size(), expected.size()) << *typed;
    EXPECT_NE(got[0], expected[0]) << *typed;
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()),
              std::vector<std::string>(expected.begin() + 1, expected.end()))
        << *typed;

    // The X server goes away: the program says so and ends with a failure.
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    xserver_.kill();
    auto status = tolvane_.waitExit(30);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_NE(errors().find("connection to the X display"), std::string::npos) << errors();
}

}  // namespace
