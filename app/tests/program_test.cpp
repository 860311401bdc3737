// The TolvaneMac program as the command line runs it: headless, with a private home, on the recogniser's
// fixture data file and a short session replayed through the pad emulator.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "paddriver/touch_pad.h"
#include "padsim/ink_session.h"
#include "padsim/pad_session.h"
#include "testsupport/temp_dir.h"

namespace tolvane {

// Runs the TolvaneMac binary as a child process and judges it by its exit status, its two output
// streams, its running time and the files it leaves behind. The fixture lays out a private home
// and resource folder for each test, and run() builds the arguments and environment, waits for the
// child and returns an Outcome. The recogniser's data file is not part of that layout: a test that
// needs it calls provideDataFile() before run().
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A status of -1 means the child was never spawned. Otherwise it is the exit code, or 128 plus the
// signal number when a signal ended the child.
struct Outcome {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

class ProgramTest : public ::testing::Test {
  protected:
    // Links everything the resource folder needs except qzenbig.bin, so that a test can run
    // without it.
    ProgramTest() {
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "resources");
        for (const char* name : {"en.lproj", "ja.lproj", "SymbolList.plist"})
            fs::create_symlink(fs::path(HWR_TEST_DATA_DIR) / name, dir / "resources" / name);
    }
    // The fixture data is linked under the name the program looks for. Call it once per test, as
    // create_symlink throws when the link already exists.
    void provideDataFile() {
        fs::create_symlink(fs::path(HWR_TEST_DATA_DIR) / "hwr-fixture.bin", dir / "resources/qzenbig.bin");
    }

    // Blocks until the child has exited. A test may call it repeatedly: the output files are
    // truncated for each child.
    Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
        // The environment is built from nothing, so a DISPLAY set for the test runner reaches the
        // child only if extraEnv names it.
        std::vector<std::string> env = extraEnv;
        std::vector<std::string> base = {"HOME=" + (dir / "home").string(),
                                         "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                         "XDG_DATA_HOME=" + (dir / "data").string(),
                                         "HWR_RESOURCE_DIR=" + (dir / "resources").string(),
                                         "LANGUAGE=en",
                                         "PATH=/usr/bin:/bin"};
        env.insert(env.end(), base.begin(), base.end());
        // Nothing is inherited, so sanitizer settings have to be handed on explicitly.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan);
        std::vector<std::string> argv = {TOLVANE_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        // These arrays point into the strings of argv and env, which must stay unchanged until the
        // spawn. Both end with the null pointer that posix_spawn requires.
        std::vector<char*> a, e;
        for (auto& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env)
            e.push_back(s.data());
        e.push_back(nullptr);
        const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
        // Sending output to files rather than pipes means the child cannot stall on a full pipe
        // while the parent sits in waitpid.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto started = std::chrono::steady_clock::now();
        pid_t pid = 0;
        Outcome r;
        if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            // The raw wait status is packed and must be decoded: exit(2) gives 2, while an abort
            // (signal 6) gives 134.
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    // A file that cannot be opened yields an empty string.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempDir dir{"tolvane-program"};
};

TEST_F(ProgramTest, AMissingDataFileIsAClearErrorAndAFailure) {
    Outcome r = run({"--headless"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("qzenbig.bin is missing"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST_F(ProgramTest, WithoutAPadTheAlertIsPrintedAndTheProgramFails) {
    provideDataFile();
    Outcome r = run({"--headless", "--set", "keyNameIsAlreadyRun=YES"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Please make sure that your writing pad is connected to the computer."),
              std::string::npos)
        << r.err;
}

TEST_F(ProgramTest, WithoutADisplayOnlyAHeadlessRunStarts) {
    provideDataFile();
    // No display named, and one named that is not there.
    for (const std::vector<std::string>& env : {std::vector<std::string>{}, {"DISPLAY=:971"}}) {
        Outcome r = run({"--set", "keyNameIsAlreadyRun=YES"}, env);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.err.rfind("TolvaneMac: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
        // Refused before anything was set up or written.
        EXPECT_FALSE(fs::exists(dir / "config/com.quorvine.tolvanemac/defaults.json"));
    }
}

// No data file is linked here, yet the status is 2 and not the 1 of a missing file: the arguments
// are judged first.
TEST_F(ProgramTest, BadCommandLinesAreRefused) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--set"}, {"--answer", "none"}, {"--unknown"}}) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: TolvaneMac"), std::string::npos);
    }
}

TEST_F(ProgramTest, AHeadlessReplayEndsWhenTheSessionIsUsedUp) {
    provideDataFile();
    std::ifstream fixtureInk(fs::path(HWR_TEST_DATA_DIR) / "hwr-fixture-ink.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(fixtureInk, line));
    padsim::Ink ink;
    ASSERT_TRUE(padsim::parseInkLine(line, ink, nullptr));
    const std::string session = (dir / "session.pad").string();
    {
        // The enclosing block closes the stream, so the whole session is on disk before the child
        // opens it.
        std::ofstream out(session);
        padsim::writePadSession(
            out, padsim::writeInkSession({ink}, padsim::PadFamily::Elan, paddriver::kPadStatusL));
    }
    Outcome r = run({"--headless", "--replay", session, "--set", "keyNameIsAlreadyRun=YES", "--set",
                     "keyNameTabletCalibration=NO", "--set", "keyNameInkTextingTool=NO", "--set",
                     "keyNameShowRecogWindow=YES", "--set", "keyNameLaunchWindow=0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.seconds, 30);
    // Matches both "Error" and "error".
    EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;

    // The settings were written with their types before the start.
    std::ifstream in(dir / "config/com.quorvine.tolvanemac/defaults.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which the
    // is_object() check below turns into a failure.
    const auto defaults = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(defaults.is_object());
    // JSON booleans and numbers never compare equal, so these two lines check the stored type as
    // well as the value.
    EXPECT_EQ(defaults["keyNameLaunchWindow"], 0);
    EXPECT_EQ(defaults["keyNameTabletCalibration"], false);
    EXPECT_TRUE(fs::exists(dir / "config/autostart/com.quorvine.tolvanemac.desktop"));
}

}  // namespace

}  // namespace tolvane
