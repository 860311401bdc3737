// NotewellMac as a running program on a session bus of the test's own, with the memostore and memopost
// programs beside it: memos handed over after a restore, a memo the store refuses, a page that cannot be
// read, and posts whose sender cannot be checked or belongs to another user.
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/image.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::string_literals;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class NotewellHandOff : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(scratch_);
        fs::create_directories(home_ / "runtime");
        fs::permissions(home_ / "runtime", fs::perms::owner_all);
    }
    void TearDown() override {
        if (notewell_.running()) notewell_.stop(SIGKILL);
        bus_.stop(SIGTERM);
    }
    // A PNG of one colour in the scratch folder.
    std::string pngFile(const std::string& name, int width = 40, int height = 30) {
        auto image =
            platform::Image::make({double(width), double(height)}, platform::Color::rgb(0.1, 0.5, 0.3));
        std::string path = (scratch_ / name).string();
        EXPECT_TRUE(image->writePNG(path));
        return path;
    }

    // A bus daemon of the test's own: the session configuration, or the one in `config`.
    bool startBus(const std::string& config = {}) {
        const std::string daemon = testsupport::findProgram("dbus-daemon");
        if (daemon.empty()) return false;
        if (!bus_.start({daemon, config.empty() ? "--session" : "--config-file=" + config, "--nofork",
                         "--nopidfile", "--print-address=1"},
                        testsupport::environmentWith({})))
            return false;
        auto line = bus_.readLine(20);
        if (!line || line->empty()) return false;
        address_ = *line;
        return true;
    }
    std::vector<std::string> env() {
        return testsupport::environmentWith({"HOME=" + home_.path().string(),
                                             "XDG_DOCUMENTS_DIR=" + (home_ / "Documents").string(),
                                             "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                             "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(), "LANGUAGE=en",
                                             "DISPLAY", "DBUS_SESSION_BUS_ADDRESS=" + address_});
    }
    Outcome run(std::vector<std::string> args, double seconds = 60) {
        testsupport::Process p;
        Outcome r;
        const std::string out = (scratch_ / "run-out.txt").string(),
                          err = (scratch_ / "run-err.txt").string();
        if (!p.start(std::move(args), env(), out, err)) return r;
        r.status = p.waitExit(seconds).value_or(-1);
        r.out = readText(out);
        r.err = readText(err);
        return r;
    }
    std::string log() const { return readText(scratch_ / "notewell.log"); }
    bool startNotewell() {
        if (!notewell_.start({NOTEWELL_PROGRAM, "--headless"}, env(), {},
                             (scratch_ / "notewell.log").string()))
            return false;
        return testsupport::pollUntil([&] { return log().find("NotewellMac: ready") != std::string::npos; },
                                      60);
    }
    // Ends NotewellMac as TolvaneMac does; every post before it has been handled once it has ended.
    void endNotewell() {
        EXPECT_EQ(run({MEMOPOST_PROGRAM, "Terminate Notification"}).status, 0);
        EXPECT_EQ(notewell_.waitExit(60), std::optional<int>(0)) << log();
    }
    Outcome post(const std::string& name, const std::vector<std::string>& pages) {
        std::vector<std::string> args = {MEMOPOST_PROGRAM, name};
        for (const auto& p : pages)
            args.insert(args.end(), {"--path", p});
        return run(args);
    }
    std::vector<json> listed() {
        Outcome r = run({MEMOSTORE_PROGRAM, "list"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<json> memos;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            memos.push_back(json::parse(line));
        return memos;
    }
    fs::path imageFolder() const { return home_ / "Documents/Quorvine/QZNotewell/Img"; }
    std::vector<std::string> imageFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(imageFolder(), ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    testsupport::TempDir home_{"memo-handoff"};
    fs::path scratch_ = home_ / "scratch";
    testsupport::Process bus_, notewell_;
    std::string address_;
};

// A restore while NotewellMac runs: the memos handed over afterwards are stored in the restored database.
TEST_F(NotewellHandOff, MemosHandedOverAfterARestoreAreStored) {
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
    ASSERT_EQ(run({MEMOSTORE_PROGRAM, "add", "--title", "backed up", pngFile("b.png")}).status, 0);
    Outcome backup = run({MEMOSTORE_PROGRAM, "backup"});
    ASSERT_EQ(backup.status, 0) << backup.err;
    ASSERT_TRUE(startNotewell()) << log();
    Outcome restore = run({MEMOSTORE_PROGRAM, "restore"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.out.find("restoredFrom"), std::string::npos) << restore.out;

    const std::string p0 = pngFile("p0.png", 30, 20), p1 = pngFile("p1.png", 20, 30);
    EXPECT_EQ(post("Email Notification", {p0}).status, 0);
    EXPECT_EQ(post("Default Notification", {p1}).status, 0);
    endNotewell();
    EXPECT_EQ(log().find("readonly"), std::string::npos) << log();

    std::vector<json> memos = listed();
    ASSERT_EQ(memos.size(), 3u) << log();
    std::vector<std::string> pages;
    for (const auto& m : memos)
        if (m["color"] == "efdbb3") pages.push_back(readText(m["pages"].at(0).get<std::string>()));
    EXPECT_EQ(pages, (std::vector<std::string>{readText(p0), readText(p1)}));
}

// A memo the store refuses is said with the pages it was handed; those files stay as the sender left them
// and no copy of them is left in the store's image folder.
TEST_F(NotewellHandOff, AMemoTheStoreRefusesIsSaidWithItsPagesAndLeavesNothing) {
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
    ASSERT_EQ(run({MEMOSTORE_PROGRAM, "init"}).status, 0);
    ASSERT_TRUE(startNotewell()) << log();
    // The store refuses every memo from now on; a start would refuse a store with a trigger, so it comes
    // once the program runs, and goes before the store is listed.
    const std::string store = (home_ / "Documents/Quorvine/QZNotewell/UserData/NoteDefault.sqlite").string();
    auto execute = [&store](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'the disk said no'); END;");
    const std::string p0 = pngFile("p0.png", 30, 20), p1 = pngFile("p1.png", 20, 30);
    const std::string before0 = readText(p0), before1 = readText(p1);
    EXPECT_EQ(post("Email Notification", {p0, p1}).status, 0);
    endNotewell();
    const std::string said = log();
    const auto line = said.find("was not stored");
    ASSERT_NE(line, std::string::npos) << said;
    const std::string refusal =
        said.substr(said.rfind('\n', line) + 1, said.find('\n', line) - said.rfind('\n', line));
    EXPECT_NE(refusal.find(p0), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(p1), std::string::npos) << refusal;
    EXPECT_EQ(readText(p0), before0);
    EXPECT_EQ(readText(p1), before1);
    EXPECT_TRUE(imageFiles().empty()) << imageFiles().front();
    execute("DROP TRIGGER refuse;");
    EXPECT_TRUE(listed().empty());
}

// A page the image reader refuses stores no memo: the refusal names the pages once, with the page that
// could not be read and the reader's reason, and the sender's file stays as it was.
TEST_F(NotewellHandOff, AnUnreadablePageIsSaidWithTheReadersReasonAndStoresNothing) {
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
    // 89 bytes: a 1 x 1 grey PNG whose tEXt chunk claims 0x7FFF0000 bytes and holds 10.
    const std::string hostile =
        "\x89PNG\r\n\x1a\n"                                               // signature
        "\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\0\0\0\0\x3a\x7e\x9b\x55"  // IHDR
        "\x7f\xff\0\0tEXtComment\0hi\xa2\xa2\x58\x66"                     // tEXt, length 0x7FFF0000
        "\0\0\0\x0aIDAT\x78\x9c\x63\x60\0\0\0\x02\0\x01\x48\xaf\xa4\x71"  // IDAT
        "\0\0\0\0IEND\xae\x42\x60\x82"s;                                  // IEND
    ASSERT_EQ(hostile.size(), 89u);
    const std::string p0 = (scratch_ / "claim2gb.png").string(), p1 = pngFile("p1.png");
    {
        std::ofstream out(p0, std::ios::binary);
        out << hostile;
    }
    ASSERT_EQ(readText(p0), hostile);
    ASSERT_TRUE(startNotewell()) << log();
    EXPECT_EQ(post("Email Notification", {p0, p1}).status, 0);
    endNotewell();
    const std::string said = log();
    const std::string expected = "NotewellMac: the memo handed over with the pages " + p0 + ", " + p1 +
                                 " was not stored (the page " + p0 +
                                 " cannot be read: PNG data not readable: a PNG chunk claims 2147418112 "
                                 "bytes but the data holds 44 after it); those files are left as they are\n";
    const auto at = said.find(expected);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find("was not stored"), at + expected.find("was not stored")) << said;
    EXPECT_EQ(said.find("was not stored", at + expected.size()), std::string::npos) << "said once: " << said;
    EXPECT_EQ(readText(p0), hostile) << "the sender's file stays as it was";
    EXPECT_TRUE(fs::exists(p1));
    EXPECT_TRUE(imageFiles().empty()) << imageFiles().front();
    EXPECT_TRUE(listed().empty());
}

// A sender that has left the bus before NotewellMac reads its post cannot be checked: the post is refused
// with a line on standard error. memopost stays until NotewellMac has read its post, which is taken.
TEST_F(NotewellHandOff, APostWhoseSenderCannotBeCheckedIsRefusedAndOneFromMemopostIsTaken) {
    const std::string gdbus = testsupport::findProgram("gdbus");
    if (gdbus.empty()) GTEST_SKIP() << "no gdbus to send a post and leave at once";
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
    ASSERT_TRUE(startNotewell()) << log();
    const std::string left = pngFile("left.png", 30, 20), stayed = pngFile("stayed.png", 20, 30);
    // NotewellMac is held while the sender posts and leaves, so the bus no longer knows the sender when
    // NotewellMac reads the post.
    ASSERT_EQ(kill(notewell_.pid(), SIGSTOP), 0);
    Outcome sent = run({gdbus, "emit", "--session", "--object-path", "/com/quorvine/DistributedNotification",
                        "--signal", "com.quorvine.DistributedNotification.Post", "'Email Notification'",
                        "'ZavellHandwriter'", "{'filePath': <['" + left + "']>}"});
    ASSERT_EQ(kill(notewell_.pid(), SIGCONT), 0);
    ASSERT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(post("Email Notification", {stayed}).status, 0);
    endNotewell();
    EXPECT_NE(log().find("its sender could not be checked"), std::string::npos) << log();
    std::vector<json> memos = listed();
    ASSERT_EQ(memos.size(), 1u) << log();
    EXPECT_EQ(readText(memos[0]["pages"].at(0).get<std::string>()), readText(stayed));
}

// A local user of its own, made for the test and removed after it.
class LocalUser {
  public:
    explicit LocalUser(std::string name) : name_(std::move(name)) {
        if (!getpwnam(name_.c_str())) {
            const std::string useradd = testsupport::findProgram("useradd");
            made_ = !useradd.empty() && testsupport::runCommand({useradd, "--system", "--no-create-home",
                                                                 "--shell", "/usr/sbin/nologin", name_},
                                                                testsupport::environmentWith({}), 30)
                                            .has_value();
        }
        if (const passwd* pw = getpwnam(name_.c_str())) uid_ = pw->pw_uid;
    }
    ~LocalUser() {
        const std::string userdel = testsupport::findProgram("userdel");
        if (made_ && !userdel.empty())
            testsupport::runCommand({userdel, name_}, testsupport::environmentWith({}), 30);
    }
    bool exists() const { return uid_ >= 0; }
    long uid() const { return uid_; }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    bool made_ = false;
    long uid_ = -1;
};

// A bus that admits another user, as a shared desktop may: that user's post is refused, ours is taken.
TEST_F(NotewellHandOff, APostFromAnotherUsersProgramIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "making a second user needs root";
    const std::string runuser = testsupport::findProgram("runuser");
    if (runuser.empty()) GTEST_SKIP() << "no runuser";
    LocalUser peer("hwrpeer");
    if (!peer.exists()) GTEST_SKIP() << "no second user could be made";
    // The bus socket in a folder every user may enter, and a policy that admits every user.
    const fs::path busDir = home_ / "bus";
    fs::create_directories(busDir);
    fs::permissions(home_.path(), fs::perms(0755));
    fs::permissions(busDir, fs::perms(0755));
    const fs::path config = busDir / "bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << (busDir / "socket").string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    if (!startBus(config.string())) GTEST_SKIP() << "no dbus-daemon to run a shared bus";
    ASSERT_TRUE(startNotewell()) << log();
    const std::string theirs = pngFile("theirs.png", 30, 20), ours = pngFile("ours.png", 20, 30);
    fs::permissions(scratch_, fs::perms(0755));
    Outcome other =
        run({runuser, "-u", peer.name(), "--", MEMOPOST_PROGRAM, "Email Notification", "--path", theirs});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(post("Email Notification", {ours}).status, 0);
    endNotewell();
    EXPECT_NE(log().find("a program of user " + std::to_string(peer.uid()) + ", was refused"),
              std::string::npos)
        << log();
    std::vector<json> memos = listed();
    ASSERT_EQ(memos.size(), 1u) << log();
    EXPECT_EQ(readText(memos[0]["pages"].at(0).get<std::string>()), readText(ours));
}

}  // namespace
