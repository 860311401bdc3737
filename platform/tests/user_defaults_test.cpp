#include "platform/user_defaults.h"
#include "platform/notification_center.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/diagnostics.h"
#include "testsupport/small_filesystem.h"

namespace fs = std::filesystem;
using platform::UserDefaults;
using platform::Value;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets its own XDG_CONFIG_HOME, and loaded settings are forgotten between tests.
class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/defaults-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        UserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override {
        UserDefaults::resetStandardUserDefaults();
        fs::remove_all(dir_);
        unsetenv("XDG_CONFIG_HOME");
    }
    fs::path file(const std::string& id) const { return fs::path(dir_) / id / "defaults.json"; }
    std::string dir_;
};

TEST_F(UserDefaultsTest, TypedValuesSurviveARestart) {
    {
        UserDefaults d("com.test.app");
        d.setObject(true, "b");
        d.setObject(42, "i");
        d.setObject(2.5, "f");
        d.setObject("text", "s");
        d.setObject(platform::Bytes{0, 1, 254, 255}, "data");
        d.setObject(platform::Date{1234.5}, "date");
        d.setObject(platform::Array{1, "two", 3.0}, "a");
        d.setObject(platform::Dictionary{{"k", "v"}, {"n", 7}}, "dict");
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults::resetStandardUserDefaults();
    UserDefaults d("com.test.app");
    EXPECT_EQ(d.objectForKey("b"), Value(true));
    EXPECT_EQ(d.objectForKey("i").kind(), Value::Kind::Integer);
    EXPECT_EQ(d.integerForKey("i"), 42);
    EXPECT_EQ(d.objectForKey("f").kind(), Value::Kind::Double);
    EXPECT_DOUBLE_EQ(d.doubleForKey("f"), 2.5);
    EXPECT_EQ(d.stringForKey("s"), "text");
    EXPECT_EQ(d.dataForKey("data"), (platform::Bytes{0, 1, 254, 255}));
    ASSERT_NE(d.objectForKey("date").date(), nullptr);
    EXPECT_DOUBLE_EQ(d.objectForKey("date").date()->secondsSince1970, 1234.5);
    EXPECT_EQ(d.objectForKey("a"), Value(platform::Array{1, "two", 3.0}));
    EXPECT_EQ(d.objectForKey("dict"), Value(platform::Dictionary{{"k", "v"}, {"n", 7}}));
    EXPECT_TRUE(d.objectForKey("missing").isNull());
}

TEST_F(UserDefaultsTest, ObjectsOverOneProgramShareValues) {
    UserDefaults a("com.test.shared"), b("com.test.shared"), other("com.test.other");
    a.setObject("x", "k");
    EXPECT_EQ(b.stringForKey("k"), "x");
    EXPECT_FALSE(other.stringForKey("k"));
    b.removeObjectForKey("k");
    EXPECT_TRUE(a.objectForKey("k").isNull());
}

TEST_F(UserDefaultsTest, FailedWriteLeavesThePreviousFileIntact) {
    UserDefaults d("com.test.fail");
    d.setObject("old", "k");
    ASSERT_TRUE(d.synchronize());
    std::string before = readFile(file("com.test.fail"));
    // A file-size limit makes the write of the larger new file fail part way, as a full disk would.
    d.setObject(std::string(4096, 'n'), "k");
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = d.synchronize();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(file("com.test.fail")), before);
    for (const auto& e : fs::directory_iterator(file("com.test.fail").parent_path()))
        EXPECT_EQ(e.path().filename(), "defaults.json") << "temporary file left behind";
    EXPECT_TRUE(d.synchronize());
    EXPECT_NE(readFile(file("com.test.fail")).find("nnnn"), std::string::npos);
}

TEST_F(UserDefaultsTest, DamagedFileIsReportedAndSetAside) {
    fs::create_directories(file("com.test.bad").parent_path());
    {
        std::ofstream out(file("com.test.bad"));
        out << "{ not json";
    }
    std::string reported;
    auto old = platform::setDiagnosticSink([&](const std::string& m) { reported = m; });
    UserDefaults d("com.test.bad");
    platform::setDiagnosticSink(old);
    EXPECT_NE(reported.find("damaged"), std::string::npos);
    EXPECT_TRUE(d.objectForKey("anything").isNull());
    fs::path aside = file("com.test.bad").string() + ".damaged";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readFile(aside), "{ not json");
    d.setObject(1, "k");
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(readFile(aside), "{ not json");
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerForMissingKeys) {
    UserDefaults d("com.test.reg");
    UserDefaults::registerDefaults({{"reg.key", 9}});
    EXPECT_EQ(d.integerForKey("reg.key"), 9);
    d.setObject(3, "reg.key");
    EXPECT_EQ(d.integerForKey("reg.key"), 3);
}

TEST_F(UserDefaultsTest, ChangesAreAnnouncedOnce) {
    int heard = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto token = center.addObserver(platform::kUserDefaultsDidChangeNotification, {},
                                    [&](const platform::Notification&) { ++heard; });
    UserDefaults d("com.test.app");
    d.setObject(1, "k");
    d.setObject(1, "k");  // unchanged
    d.setObject(2, "k");
    d.removeObjectForKey("k");
    d.removeObjectForKey("k");  // already gone
    center.removeObserver(token);
    EXPECT_EQ(heard, 3);
}

TEST(PreferredLanguages, FromEnvironmentInOrder) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::vector<std::string> expected;
    } cases[] = {
        {"ja:en_US", nullptr, nullptr, "fr_FR.UTF-8", {"ja", "en-US"}},
        {nullptr, "de_DE.UTF-8", "it_IT", "fr_FR", {"de-DE"}},
        {nullptr, nullptr, "it_IT@euro", "fr_FR", {"it-IT"}},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", {"zh-TW"}},
        {nullptr, "C", nullptr, "POSIX", {"en"}},
    };
    const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (auto v : vars)
        saved.push_back(getenv(v) ? std::optional<std::string>(getenv(v)) : std::nullopt);
    for (const auto& c : cases) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 4; ++i)
            values[i] ? setenv(vars[i], values[i], 1) : unsetenv(vars[i]);
        EXPECT_EQ(platform::preferredLanguagesFromEnvironment(), c.expected);
    }
    for (int i = 0; i < 4; ++i)
        saved[i] ? setenv(vars[i], saved[i]->c_str(), 1) : unsetenv(vars[i]);
}

// A full disk or a read-only folder under the settings: saving fails and says so once, the file keeps the
// settings it had, and the changes are saved when there is room again.
TEST_F(UserDefaultsTest, AFailedSaveKeepsTheFileAndIsReportedOnce) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        testsupport::SmallFilesystem disk(64 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.error();
        setenv("XDG_CONFIG_HOME", disk.path().c_str(), 1);
        UserDefaults::resetStandardUserDefaults();
        std::vector<std::string> said;
        platform::DiagnosticSink previous =
            platform::setDiagnosticSink([&said](const std::string& m) { said.push_back(m); });
        const fs::path file = disk / "com.test.full" / "defaults.json";
        {
            UserDefaults d("com.test.full");
            d.setObject("before", "k");
            ASSERT_TRUE(d.synchronize());
            const std::string saved = readFile(file);
            ASSERT_TRUE(readOnly ? disk.makeReadOnly() : disk.fill());
            d.setObject(std::string(8192, 'a'), "k");
            EXPECT_FALSE(d.synchronize());
            d.setObject(std::string(8192, 'b'), "k");
            EXPECT_FALSE(d.synchronize());
            EXPECT_EQ(readFile(file), saved);
            EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(file.string()), std::string::npos) << said[0];
            if (!readOnly) {
                disk.empty();
                EXPECT_TRUE(d.synchronize());
                EXPECT_NE(readFile(file).find(std::string(8192, 'b')), std::string::npos);
            }
        }
        platform::setDiagnosticSink(previous);
        UserDefaults::resetStandardUserDefaults();
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
}

}  // namespace
