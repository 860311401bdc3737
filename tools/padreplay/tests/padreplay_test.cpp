// padreplay end to end: ink to a session file, the session through the emulator and the driver, and the
// calibration exchange.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "padsim/pad_session.h"
#include "testsupport/temp_dir.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

// Runs padreplay with `args`; its standard error is dropped, or kept after standard output.
Outcome run(const std::string& args, bool withErrors = false) {
    std::string command = std::string(PADREPLAY_PATH) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    Outcome r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(Padreplay, EncodedInkReplaysAsPenReportsEndingWithTheKeyAndTheRemoval) {
    testsupport::TempDir dir;
    write(dir / "ink.jsonl",
          "{\"strokes\": [[[100, 100], [300, 100], [300, 300]]]}\n"
          "{\"strokes\": [[[0, 0], [0, 400]], [[50, 200], [250, 200]]]}\n");
    for (const char* family : {"elan", "mosart"}) {
        const std::string session = (dir / (std::string(family) + ".pad")).string();
        Outcome enc = run(std::string("--encode --family ") + family + " --end-key L < " +
                          (dir / "ink.jsonl").string() + " > " + session);
        ASSERT_EQ(enc.status, 0);
        padsim::PadSession s;
        ASSERT_TRUE(padsim::readPadSessionFile(session, s, nullptr));
        EXPECT_EQ(padsim::familyName(s.family), std::string(family));
        EXPECT_EQ(s.droppedRecords, 0u);

        Outcome play = run("--family " + std::string(family) + " " + session);
        ASSERT_EQ(play.status, 0) << play.out;
        // Three strokes: the pen goes down three times (Elan delays each by two reports).
        EXPECT_GT(count(play.out, "report pen=1"), 30);
        EXPECT_EQ(count(play.out, "key L pressed\n"), 1);
        EXPECT_EQ(count(play.out, "key L released\n"), 1);
        EXPECT_LT(play.out.find("key L pressed"), play.out.find("key L released"));
        EXPECT_EQ(play.out.substr(play.out.size() - 8), "removed\n");
        if (std::string(family) == "mosart") {
            EXPECT_NE(play.out.find("pressure=160"), std::string::npos);
        }
    }
}

TEST(Padreplay, CalibrateRunsTheExchangeWithTheSessionsTaps) {
    testsupport::TempDir dir;
    write(dir / "taps.pad",
          "padsession 1 mosart\n"
          "0 1 120 90 - 100\n5 1 120 90 - 100\n10 0 120 90 - 0\n"
          "500 1 3990 4010 - 100\n505 1 3990 4010 - 100\n510 0 3990 4010 - 0\n"
          "900 1 2048 2048 - 50\n");
    Outcome r = run("--calibrate " + (dir / "taps.pad").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("calibration result=0 stored=60,45,53,21\nbounds x=120..3990 y=90..4010\n"),
              std::string::npos)
        << r.out;
    // The sample after the calibration arrives scaled over the new bounds.
    const long x = static_cast<long>((2048 - 120) * (65535.0 / 3870));
    EXPECT_NE(r.out.find("report pen=1 x=" + std::to_string(x) + " "), std::string::npos) << r.out;
}

TEST(Padreplay, WrongUseIsAnErrorWithANonZeroExit) {
    testsupport::TempDir dir;
    write(dir / "s.pad", "padsession 1 elan\n0 0 1 1 - 0\n");
    write(dir / "bad.jsonl", "{\"strokes\": 5}\n");
    EXPECT_EQ(run("--family mosart " + (dir / "s.pad").string()).status, 2);
    EXPECT_EQ(run("--family wacom " + (dir / "s.pad").string()).status, 2);
    EXPECT_EQ(run("--encode --end-key Q < /dev/null").status, 2);
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run((dir / "missing.pad").string()).status, 1);
    EXPECT_EQ(run("--encode < " + (dir / "bad.jsonl").string()).status, 1);
}

// The coordinates are the page ink's, as hwr reads them: whole numbers in 0 .. 32767. Any other number is
// refused with the line and the reason, and no session is written.
TEST(Padreplay, EncodeTakesOnlyThePageInksCoordinates) {
    testsupport::TempDir dir;
    const struct {
        const char* point;
        const char* reason;  // empty: taken
    } cases[] = {{"[1e30, 5]", "a point is not a pair of integers"},
                 {"[0.5, 5]", "a point is not a pair of integers"},
                 {"[-1, 5]", "a coordinate lies outside 0..32767"},
                 {"[5, 32768]", "a coordinate lies outside 0..32767"},
                 {"[0, 32767]", ""}};
    for (const auto& c : cases) {
        write(dir / "ink.jsonl", "{\"strokes\": [[[10, 10], [20, 20]]]}\n{\"strokes\": [[[10, 10], " +
                                     std::string(c.point) + "]]}\n");
        Outcome enc = run("--encode < " + (dir / "ink.jsonl").string(), true);
        if (*c.reason == '\0') {
            EXPECT_EQ(enc.status, 0) << c.point << ": " << enc.out;
            EXPECT_EQ(enc.out.rfind("padsession 1 ", 0), 0u) << c.point;
            continue;
        }
        EXPECT_EQ(enc.status, 1) << c.point;
        EXPECT_EQ(enc.out, std::string("padreplay: ink line 2: ") + c.reason + "\n") << c.point;
    }
}
