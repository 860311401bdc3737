// The program NotewellMac as scripts run it: its command line, and a memo handed over on a private session
// bus by memopost, checked with the memo-store tool.
#include <signal.h>

#include <fstream>

#include "notewell_fixture.h"
#include "testsupport/desktop_session.h"

namespace notewell::test {
namespace {

class NotewellProgram : public NotewellTest {
  protected:
    std::vector<std::string> env() {
        return testsupport::environmentWith(
            {"HOME=" + home_.path().string(), "XDG_DOCUMENTS_DIR=" + (home_ / "Documents").string(),
             "XDG_CONFIG_HOME=" + (home_ / "config").string(),
             "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(), "LANGUAGE=en", "DISPLAY"});
    }
};

TEST_F(NotewellProgram, ABadCommandLineIsRefusedWithTheUsage) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{NOTEWELL_PROGRAM, "--answer"},
                                                 {NOTEWELL_PROGRAM, "--set", "novalue"},
                                                 {NOTEWELL_PROGRAM, "--frobnicate"}}) {
        testsupport::Process p;
        std::string err = (scratch_ / "err.txt").string();
        ASSERT_TRUE(p.start(args, env(), {}, err));
        EXPECT_EQ(p.waitExit(20), 2) << args.back();
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("usage: NotewellMac"), std::string::npos) << text;
    }
}

TEST_F(NotewellProgram, WithoutASessionBusItSaysSoRunsOnAndEndsOnSigterm) {
    std::vector<std::string> e = env();
    e.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home_ / "no-bus").string());
    std::string err = (scratch_ / "err.txt").string();
    testsupport::Process p;
    ASSERT_TRUE(p.start({NOTEWELL_PROGRAM, "--headless"}, e, {}, err));
    auto log = [&err] {
        std::ifstream in(err);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    ASSERT_TRUE(
        testsupport::pollUntil([&] { return log().find("NotewellMac: ready") != std::string::npos; }, 30))
        << log();
    EXPECT_NE(log().find("without messages between programs"), std::string::npos) << log();
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    EXPECT_EQ(p.waitExit(20), 0) << log();
}

TEST_F(NotewellProgram, AnEmailMemoPostedOnTheSessionBusIsStoredAndTerminateEndsTheProgram) {
    std::string session = testsupport::findProgram("dbus-run-session");
    if (session.empty()) GTEST_SKIP() << "dbus-run-session is not installed";
    std::filesystem::create_directories(home_ / "runtime");
    std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);
    std::string p0 = pngFile("p0.png", 30, 20), p1 = pngFile("p1.png", 20, 30);
    std::string log = (scratch_ / "notewell.log").string();
    // Start headless, wait for it to be ready, hand over two pages, end it, then list the store.
    std::string script =
        "\"$1\" --headless 2>\"$4\" & pid=$!\n"
        "for i in $(seq 200); do grep -q 'NotewellMac: ready' \"$4\" && break; sleep 0.05; done\n"
        "\"$2\" 'Email Notification' --path \"$5\" --path \"$6\" || exit 10\n"
        "\"$2\" 'Email Notification' --object Other --path \"$5\" || exit 11\n"
        "\"$2\" 'Terminate Notification' || exit 12\n"
        "wait $pid; echo \"exit=$?\"\n"
        "\"$3\" list\n";
    auto out = testsupport::runCommand({session, "--", "/bin/sh", "-c", script, "sh", NOTEWELL_PROGRAM,
                                        MEMOPOST_PROGRAM, MEMOSTORE_PROGRAM, log, p0, p1},
                                       env(), 60);
    std::ifstream in(log);
    std::string errors((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(out) << errors;
    EXPECT_NE(out->find("exit=0"), std::string::npos) << *out << errors;
    auto line = out->find("{\"");
    ASSERT_NE(line, std::string::npos) << *out;
    EXPECT_EQ(out->find("{\"", line + 1), std::string::npos) << "one memo: " << *out;
    EXPECT_NE(out->find("\"color\":\"efdbb3\""), std::string::npos) << *out;
    EXPECT_NE(out->find("\"categories\":[\"Email\"]"), std::string::npos) << *out;
    EXPECT_NE(out->find("-1.png\"]"), std::string::npos) << "two pages: " << *out;
}

}  // namespace
}  // namespace notewell::test
