// The desktop command of docs/applications.md ("On a desktop", the replay without a pad), run as it is
// written there from the top of the checkout, on a private X server with a window manager: it opens the
// recognition panel the text describes and types the bundled session's text into the window in front.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "japanese_strings.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace {

namespace fs = std::filesystem;

// The command of the "On a desktop" section that replays a pad session: its lines joined where they end in
// a backslash; empty when the section has none.
std::string documentedReplayCommand() {
    std::ifstream in(fs::path(HWR_TEST_SOURCE_DIR) / "docs/applications.md");
    std::string line, command;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            if (inSection) break;
            inSection = line == "### On a desktop";
            continue;
        }
        if (!inSection || line.rfind("    ", 0) != 0) {
            if (!command.empty()) break;
            continue;
        }
        const bool continues = !line.empty() && line.back() == '\\';
        if (command.empty() && line.find("--replay") == std::string::npos && !continues) continue;
        command += line.substr(4, line.size() - 4 - (continues ? 1 : 0));
        if (!continues) {
            if (command.find("--replay") != std::string::npos) return command;
            command.clear();
        }
    }
    return command.find("--replay") != std::string::npos ? command : std::string();
}

class DocumentedDesktopCommand : public testsupport::DesktopTest<> {
  protected:
    DocumentedDesktopCommand() : DesktopTest("1280x1000x24") { useWindowManager(); }
    std::string errors() {
        std::ifstream in(dir_.path() / "err.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    testsupport::TempDir dir_{"docs-desktop"};
};

TEST_F(DocumentedDesktopCommand, OpensTheRecognitionPanelAndTypesTheSessionIntoTheWindowInFront) {
    const std::string command = documentedReplayCommand();
    ASSERT_FALSE(command.empty()) << "no replay command in the \"On a desktop\" section";
    // A person's session: their own home, a UTF-8 locale, no resource folder named, no session bus; the
    // variables the command sets come first, then the words of the program's command line ("build/" is the
    // build tree).
    for (const char* d : {"home", "config", "data", "runtime"})
        fs::create_directories(dir_.path() / d);
    fs::permissions(dir_.path() / "runtime", fs::perms::owner_all);
    std::vector<std::string> changes = {
        "DISPLAY=" + xserver_.display(),
        "HOME=" + (dir_.path() / "home").string(),
        "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(),
        "XDG_DATA_HOME=" + (dir_.path() / "data").string(),
        "XDG_RUNTIME_DIR=" + (dir_.path() / "runtime").string(),
        "NO_AT_BRIDGE=1",
        "HWR_RESOURCE_DIR",
        "LANGUAGE",
        "LC_ALL",
        "LANG=C.UTF-8",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_.path() / "no-bus").string()};
    std::vector<std::string> args;
    std::istringstream words(command);
    for (std::string word; words >> word;) {
        if (args.empty() && word.find('=') != std::string::npos && word.find('/') == std::string::npos) {
            changes.push_back(word);
            continue;
        }
        if (word.rfind("build/", 0) == 0) word = std::string(HWR_BUILD_DIR) + word.substr(5);
        args.push_back(word);
    }
    ASSERT_FALSE(args.empty()) << command;
    ASSERT_EQ(args[0], std::string(HWR_BUILD_DIR) + "/bin/TolvaneMac") << command;
    const std::vector<std::string> env = testsupport::environmentWith(changes);

    testsupport::Process target;
    ASSERT_TRUE(target.start({TEXT_WINDOW_PROGRAM, "typing target"}, env));
    ASSERT_EQ(target.readLine(30), "ready");
    auto targetWindow = findWindow("typing target", 10);
    ASSERT_TRUE(targetWindow);
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", std::to_string(*targetWindow)}));

    testsupport::Process tolvane;
    ASSERT_TRUE(
        tolvane.start(args, env, (dir_.path() / "out.txt").string(), (dir_.path() / "err.txt").string()));
    auto panel = findWindow(tolvane::test::japaneseString("Handwriting(Unlimited)"), 60);
    ASSERT_TRUE(panel) << command << "\n" << errors();
    EXPECT_FALSE(findWindow(tolvane::test::japaneseString("Tolvane - Make a memo"), 0.5)) << command;
    std::optional<std::string> typed;
    while (auto line = target.readLine(120)) {
        if (line->rfind("text:", 0) == 0 && line->size() > 5) {
            typed = line->substr(5);
            break;
        }
    }
    ASSERT_TRUE(typed) << errors();
    EXPECT_EQ(*typed, "東京２０２４年");
    screenshot(*panel, "DocumentedDesktopCommand-unlimited-panel");
    tolvane.stop(SIGTERM);
}

}  // namespace
