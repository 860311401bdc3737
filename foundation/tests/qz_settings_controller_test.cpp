#include "foundation/qz_settings_controller.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace foundation {

using platform::Value;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/settings-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        platform::UserDefaults::resetStandardUserDefaults();
        settings_ = std::make_unique<QZSettingsController>();
    }
    void TearDown() override {
        settings_.reset();
        platform::UserDefaults::resetStandardUserDefaults();
        std::filesystem::remove_all(dir_);
        unsetenv("XDG_CONFIG_HOME");
    }
    std::string dir_;
    std::unique_ptr<QZSettingsController> settings_;
};

TEST_F(SettingsTest, IntegerReadBackIsThirtyTwoBit) {
    struct Case {
        std::int64_t stored;
        std::int64_t readBack;
    } cases[] = {{-5, -5}, {4294967296LL, 0}, {2147483648LL, -2147483648LL}, {123, 123}};
    for (const auto& c : cases) {
        settings_->setIntegerValue(c.stored, "i");
        EXPECT_EQ(settings_->integerValueWithKey("i"), c.readBack) << c.stored;
    }
    settings_->setIntegerValue(-99, "i");
    EXPECT_EQ(settings_->integerValueWithKey("i"), 123);
    EXPECT_EQ(settings_->integerValueWithKey("absent"), -99);
}

TEST_F(SettingsTest, DefaultSettersWriteOnlyWhenNothingIsStored) {
    settings_->setNumberValue(Value(5), "k");
    settings_->setDefaultStringValue("text", "k");
    EXPECT_EQ(settings_->numberValueWithKey("k"), Value(5));
    settings_->setDefaultStringValue("text", "fresh");
    EXPECT_EQ(settings_->stringValueWithKey("fresh"), "text");
    settings_->setDefaultIntegerValue(-99, "never");
    EXPECT_TRUE(settings_->numberValueWithKey("never").isNull());
}

TEST_F(SettingsTest, NilValuesWriteNothingAndRemovalRemoves) {
    settings_->setStringValue("old", "s");
    settings_->setStringValue(std::nullopt, "s");
    EXPECT_EQ(settings_->stringValueWithKey("s"), "old");
    settings_->setStringValue("x", "");
    settings_->removeValueWithKey("s");
    EXPECT_FALSE(settings_->stringValueWithKey("s"));
}

TEST_F(SettingsTest, ObjectGettersDoNotCheckTheKind) {
    settings_->setStringValue("a string", "k");
    EXPECT_EQ(settings_->arrayValueWithKey("k"), Value("a string"));
    EXPECT_FALSE(settings_->dataValueWithKey("k"));
}

TEST_F(SettingsTest, WritesReachTheFileAtOnce) {
    settings_->setDataValue(platform::Bytes{1, 2, 3}, "d");
    platform::UserDefaults::resetStandardUserDefaults();
    QZSettingsController fresh;
    EXPECT_EQ(fresh.dataValueWithKey("d"), (platform::Bytes{1, 2, 3}));
}

std::vector<std::string> appleLanguages() {
    std::vector<std::string> out;
    Value v = platform::UserDefaults::standardUserDefaults().objectForKey(platform::kAppleLanguagesKey);
    for (const auto& e : *v.array())
        out.push_back(*e.string());
    return out;
}

void setList(const std::vector<std::string>& l) {
    platform::UserDefaults::standardUserDefaults().setObject(platform::Array(l.begin(), l.end()),
                                                             platform::kAppleLanguagesKey);
}

TEST_F(SettingsTest, SetAppLanguage) {
    setList({"en", "fr", "de"});
    NSUserDefaultsPreferredLanguageFix::setAppLanguage("fr");
    EXPECT_EQ(appleLanguages(), (std::vector<std::string>{"fr", "en", "de"}));
    setList({"en", "fr", "de"});
    NSUserDefaultsPreferredLanguageFix::setAppLanguage("ja");
    EXPECT_EQ(appleLanguages(), (std::vector<std::string>{"ja"}));
}

TEST_F(SettingsTest, FixPreferredLanguagesUsesTheSystemList) {
    struct Case {
        const char* language;
        const char* code;
        std::vector<std::string> expected;
    } cases[] = {
        {"en:fr:it:de", "de", {"en", "de", "it", "fr"}},
        {"en:fr:it:de", "fr", {"en", "fr", "it", "de"}},
        {"en:fr:it", "es", {"en", "fr", "it"}},
        {"en:fr", "fr", {"en", "fr"}},
    };
    const char* saved = getenv("LANGUAGE");
    std::string savedValue = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("LANGUAGE", c.language, 1);
        setList({"xx"});
        NSUserDefaultsPreferredLanguageFix::fixPrefferedLanguagesWithDefaultLanguage(c.code);
        EXPECT_EQ(appleLanguages(), c.expected) << c.language << " " << c.code;
    }
    // A short list only removes the program's own entry.
    setenv("LANGUAGE", "en:fr", 1);
    setList({"xx"});
    NSUserDefaultsPreferredLanguageFix::fixPrefferedLanguagesWithDefaultLanguage("fr");
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().dictionaryRepresentation().count(
                    "AppleLanguages") == 0);
    saved ? setenv("LANGUAGE", savedValue.c_str(), 1) : unsetenv("LANGUAGE");
}

}  // namespace

}  // namespace foundation
