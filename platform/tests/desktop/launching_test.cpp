#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "platform/login_items.h"
#include "platform/program_launcher.h"
#include "platform/url_opener.h"
#include "testsupport/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A program that writes its arguments, one a line, to `out` and then renames it into place.
void writeRecorder(const fs::path& script, const fs::path& out) {
    std::ofstream s(script);
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\nmv '"
      << out.string() << ".tmp' '" << out.string() << "'\n";
    s.close();
    chmod(script.c_str(), 0755);
}

std::vector<std::string> waitForLines(const fs::path& out) {
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

}  // namespace

TEST(SiblingProgramLauncher, StartsTheProgramBesideWithItsArgumentsVerbatim) {
    testsupport::TempDir dir;
    writeRecorder(dir / "NotewellMac", dir / "args");
    SiblingProgramLauncher launcher(dir.path().string());
    NSErrorPtr error;
    ASSERT_TRUE(launcher.launchApplication("NotewellMac.app", {"Make a memo", "$(touch x); `id`"}, &error))
        << error->description();
    EXPECT_EQ(waitForLines(dir / "args"), (std::vector<std::string>{"Make a memo", "$(touch x); `id`"}));
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(SiblingProgramLauncher, RefusesNamesOutsideItsFolderAndMissingPrograms) {
    testsupport::TempDir dir;
    fs::create_directory(dir / "sub");
    writeRecorder(dir / "sub" / "Tool", dir / "args");
    SiblingProgramLauncher launcher(dir.path().string());
    for (const char* name : {"sub/Tool", "../sub/Tool", "..", ".", "", "NotewellMac"}) {
        NSErrorPtr error;
        EXPECT_FALSE(launcher.launchApplication(name, {}, &error)) << name;
        EXPECT_TRUE(error) << name;
    }
    RecordingProgramLauncher fake;
    fake.setResult(false);
    EXPECT_FALSE(fake.launchApplication("NotewellMac.app", {}));
    ASSERT_EQ(fake.launches().size(), 1u);
    EXPECT_EQ(fake.launches()[0].name, "NotewellMac.app");
}

TEST(UrlOpener, PassesTheURLAsOneArgumentAndRefusesWhatIsNoURL) {
    testsupport::TempDir dir;
    writeRecorder(dir / "opener", dir / "args");
    XdgUrlOpener opener((dir / "opener").string());
    std::string mail = "mailto:support@example.com?cc=&subject=Tolvane-Technology%20Support&body=a b;$(id)";
    NSErrorPtr error;
    ASSERT_TRUE(opener.openURL(mail, &error)) << error->description();
    EXPECT_EQ(waitForLines(dir / "args"), std::vector<std::string>{mail});
    for (const char* bad : {"", "--help", "/etc/passwd", "no scheme", "1http://x", "http://a\nb", ":x"}) {
        EXPECT_FALSE(isOpenableURL(bad)) << bad;
        EXPECT_FALSE(opener.openURL(bad)) << bad;
    }
    EXPECT_TRUE(isOpenableURL("https://example.com/manual?lang=ja"));
    XdgUrlOpener missing((dir / "no-such-opener").string());
    EXPECT_FALSE(missing.openURL("https://example.com", &error));
}

TEST(UrlOpener, TellsAnOpenerThatEndsInFailureAfterItStartedAndNoSuccess) {
    testsupport::TempDir dir;
    struct Case {
        const char* script;
        std::string told;
    };
    // xdg-open ends with 3 when no program opens the URL (no browser installed).
    for (const Case& c : {Case{"exit 3", "ended with status 3"}, Case{"kill -9 $$", "stopped by signal 9"},
                          Case{"exit 0", "(nothing)"}}) {
        fs::path script = dir / "opener";
        std::ofstream(script) << "#!/bin/sh\n" << c.script << "\n";
        chmod(script.c_str(), 0755);
        auto told = std::make_shared<std::promise<std::string>>();
        XdgUrlOpener opener(script.string());
        ASSERT_TRUE(opener.openURLWatching(
            "https://example.com", [told](std::string reason) { told->set_value(reason); }, nullptr));
        auto answer = told->get_future();
        std::string got =
            answer.wait_for(std::chrono::seconds(c.told == "(nothing)" ? 1 : 10)) == std::future_status::ready
                ? answer.get()
                : "(nothing)";
        EXPECT_NE(got.find(c.told), std::string::npos) << c.script << ": " << got;
    }
}

TEST(DesktopEntryExec, QuotesAndReadsBackAnyProgramPath) {
    for (std::string path : {"/usr/bin/TolvaneMac", "/home/a b/bin/Tolvane Mac", "/opt/q\"uo`te$/x\\y",
                             "/tmp/100%/prog", "/tmp/line\nbreak"}) {
        std::string value = desktopEntryExecValue(path);
        EXPECT_EQ(value.find('\n'), std::string::npos) << path;
        EXPECT_EQ(desktopEntryExecProgram(value), path) << value;
    }
    EXPECT_EQ(desktopEntryExecProgram("/usr/bin/foo --bar %U"), "/usr/bin/foo");
    EXPECT_EQ(desktopEntryExecProgram("   "), "");
}

TEST(XdgAutostartLoginItems, AddsFindsAndRemovesTheProgramsEntry) {
    testsupport::TempDir home;
    std::string exe = (home / "bin" / "TolvaneMac").string();
    XdgAutostartLoginItems items("com.quorvine.tolvanemac", "Tolvane", exe, (home / "autostart").string());
    EXPECT_FALSE(items.isLaunchAtStartup());
    ASSERT_TRUE(items.setLaunchAtStartup(true));
    fs::path entry = home / "autostart" / "com.quorvine.tolvanemac.desktop";
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(items.entryPath(), entry.string());

    // Another program's entry and a hidden one for this program are left alone and not counted.
    {
        std::ofstream other(home / "autostart" / "other.desktop");
        other << "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n";
        std::ofstream hidden(home / "autostart" / "zz-hidden.desktop");
        hidden << "[Desktop Entry]\nExec=" << desktopEntryExecValue(exe) << "\nHidden=true\n";
    }
    EXPECT_EQ(items.entryPath(), entry.string());
    ASSERT_TRUE(items.setLaunchAtStartup(false));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(fs::exists(home / "autostart" / "other.desktop"));
    EXPECT_FALSE(items.isLaunchAtStartup());
    EXPECT_TRUE(items.setLaunchAtStartup(false));  // already so: nothing to do
    // An entry the user removed comes back at the next launch.
    ASSERT_TRUE(items.setLaunchAtStartup(true));
    EXPECT_TRUE(items.isLaunchAtStartup());
}

TEST(XdgAutostartLoginItems, DefaultsToTheUsersConfigFolderAndReportsUnwritableOnes) {
    testsupport::TempDir home;
    testsupport::ScopedEnv env{{"XDG_CONFIG_HOME", (home / "config").string()}};
    XdgAutostartLoginItems items("com.quorvine.tolvanemac", "Tolvane", "/usr/bin/TolvaneMac");
    EXPECT_EQ(items.directory(), (home / "config" / "autostart").string());
    { std::ofstream blocker(home / "file"); }
    XdgAutostartLoginItems blocked("com.quorvine.tolvanemac", "Tolvane", "/usr/bin/TolvaneMac",
                                   (home / "file" / "autostart").string());
    EXPECT_FALSE(blocked.setLaunchAtStartup(true));
    EXPECT_FALSE(blocked.isLaunchAtStartup());
}
