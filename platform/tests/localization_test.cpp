#include "platform/localization.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/diagnostics.h"
#include "testsupport/temp_dir.h"

using namespace platform;

TEST(PreferredLocalization, TakesTheFirstLocaleVariableThatIsServed) {
    const std::vector<std::string> available{"en", "ja", "sr", "zh-TW"};
    struct Case {
        std::optional<std::string> language, lcAll, lcMessages, lang;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"fr:ja_JP", std::nullopt, std::nullopt, "en_US.UTF-8", "ja"},
        {std::nullopt, "ja_JP.UTF-8", std::nullopt, "en_US.UTF-8", "ja"},
        {std::nullopt, "C", std::nullopt, "ja_JP.eucJP", "ja"},
        {std::nullopt, "POSIX", "de_DE.UTF-8", "en_GB.UTF-8", "en"},
        {"zh_TW", std::nullopt, std::nullopt, std::nullopt, "zh-TW"},
        {"zh_CN:fr", std::nullopt, std::nullopt, std::nullopt, "en"},
        {"", std::nullopt, "sr_RS@latin", std::nullopt, "sr"},
        {"de", std::nullopt, std::nullopt, "de_DE", "en"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "en"},
    };
    for (const auto& c : cases) {
        testsupport::ScopedEnv env{
            {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        EXPECT_EQ(preferredLocalization(available), c.expected)
            << c.language.value_or("-") << " " << c.lcAll.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(PreferredLocalization, ChineseGoesByScript) {
    const std::vector<std::string> available{"en", "ja", "zh-Hans", "zh-Hant"};
    const struct {
        const char* language;
        const char* expected;
    } cases[] = {
        {"zh_TW", "zh-Hant"},       {"zh_HK.UTF-8", "zh-Hant"}, {"zh_MO", "zh-Hant"},
        {"zh_CN.UTF-8", "zh-Hans"}, {"zh_SG", "zh-Hans"},       {"zh", "zh-Hans"},
        {"zh-Hant", "zh-Hant"},     {"zh_Hant_CN", "zh-Hant"},  {"zh-Hans-HK", "zh-Hans"},
        {"fr:zh_TW", "zh-Hant"},    {"ja:zh_TW", "ja"},
    };
    for (const auto& c : cases) {
        testsupport::ScopedEnv env{{"LANGUAGE", c.language},
                                   {"LC_ALL", std::nullopt},
                                   {"LC_MESSAGES", std::nullopt},
                                   {"LANG", std::nullopt}};
        EXPECT_EQ(preferredLocalization(available), c.expected) << c.language;
    }
}

namespace {

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace

TEST(Localization, LooksTextsUpInTheChosenLocalisation) {
    testsupport::TempDir res;
    writeFile(res / "ja.lproj" / "Localizable.strings",
              "/* menu */\n\"Settings\" = \"設定\";\n// Count = 3;\n");
    writeFile(res / "en.lproj" / "Localizable.strings", R"("Manual URL" = "https://example.com/en";)");
    writeFile(res / "fr.lproj" / "Localizable.strings", R"("Settings" = "Paramètres")");  // no ";"
    writeFile(res / "notes.txt", "");
    EXPECT_EQ(availableLocalizations(res.path().string()), (std::vector<std::string>{"en", "fr", "ja"}));

    testsupport::ScopedEnv env{{"LANGUAGE", "ja"}, {"LC_ALL", std::nullopt}};
    Localization ja(res.path().string());
    EXPECT_EQ(ja.preferredLocalizations().front(), "ja");
    EXPECT_EQ(ja.localizedString("Settings"), "設定");
    EXPECT_EQ(ja.localizedString("About"), "About");  // not in the table: the literal itself
    EXPECT_EQ(ja.localizedString("Count"), "Count");  // only in a comment
    EXPECT_EQ(ja.localizedString("Settings", "Other"), "Settings");

    env.set("LANGUAGE", "fr");
    std::vector<std::string> reports;
    auto previous = setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    Localization fr(res.path().string());
    EXPECT_EQ(fr.localizedString("Settings"), "Settings");
    EXPECT_EQ(fr.localizedString("About"), "About");
    EXPECT_EQ(fr.localizedString("Manual URL"), "https://example.com/en");  // English in its place
    setDiagnosticSink(previous);
    EXPECT_EQ(reports.size(), 1u);  // a damaged table is reported once
}

TEST(Localization, ATableTheLocalisationLacksComesFromEnglishThenBase) {
    testsupport::TempDir res;
    writeFile(res / "ja.lproj" / "Localizable.strings", R"("Quit" = "終了";)");
    writeFile(res / "en.lproj" / "Menu.strings", R"("Quit" = "Quit the program";)");
    writeFile(res / "Base.lproj" / "Menu.strings", R"("Quit" = "Base quit";)");
    writeFile(res / "Base.lproj" / "Alerts.strings", R"("OK" = "Okay";)");
    testsupport::ScopedEnv env{{"LANGUAGE", "ja"}};
    Localization ja(res.path().string());
    EXPECT_EQ(ja.localizedString("Quit"), "終了");
    EXPECT_EQ(ja.localizedString("Quit", "Menu"), "Quit the program");
    EXPECT_EQ(ja.localizedString("OK", "Alerts"), "Okay");
    EXPECT_EQ(ja.localizedString("Cancel", "Menu"), "Cancel");  // the table is there, the key is not
}

TEST(Localization, StringsTablesAndTheirFaults) {
    struct Case {
        std::string table;
        std::string key, expected;
    };
    const std::vector<Case> cases{
        {"\xEF\xBB\xBF\"A\" = \"B\";", "A", "B"},                             // byte-order mark
        {R"("Tab\tkey" = "\U8A2D\u5B9A\\";)", "Tab\tkey", "\u8A2D\u5B9A\\"},  // escapes
        {"\"A\"=\"B\";\n\n  \"C\" =\t\"D\"; // end", "C", "D"},               // spacing and a last comment
        {R"("A" = "B"; /* never closed)", "A", "A"},                          // damaged: the literal
        {R"("A" = "B)", "A", "A"},
        {R"("A" = "\U12";)", "A", "A"},
        {R"(A = "B";)", "A", "A"},
    };
    std::vector<std::string> reports;
    auto previous = setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        testsupport::TempDir res;
        writeFile(res / "ja.lproj" / "Localizable.strings", cases[i].table);
        testsupport::ScopedEnv env{{"LANGUAGE", "ja"}};
        EXPECT_EQ(Localization(res.path().string()).localizedString(cases[i].key), cases[i].expected) << i;
    }
    setDiagnosticSink(previous);
    EXPECT_EQ(reports.size(), 4u);
}

TEST(Localization, TheProgramsLocalisationFollowsTheResourceDirectory) {
    testsupport::TempDir res;
    writeFile(res / "ja.lproj" / "Localizable.strings", R"("Clear" = "消去";)");
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", res.path().string()}, {"LANGUAGE", "ja_JP"}};
    Localization::reloadMain();
    EXPECT_EQ(localizedString("Clear"), "消去");
    EXPECT_EQ(Localization::main()->preferredLocalizations().front(), "ja");
    env.set("LANGUAGE", "en");
    Localization::reloadMain();
    EXPECT_EQ(localizedString("Clear"), "Clear");
    Localization::reloadMain();
}

TEST(Localization, TheShippedResourcesHoldJapaneseAndEnglish) {
    auto available = availableLocalizations(HWR_TEST_DATA_DIR);
    EXPECT_NE(std::find(available.begin(), available.end(), "ja"), available.end());
    EXPECT_NE(std::find(available.begin(), available.end(), "en"), available.end());
    testsupport::ScopedEnv env{{"LANGUAGE", "ja"}};
    Localization ja(HWR_TEST_DATA_DIR);
    EXPECT_EQ(ja.localizedString("Please make sure that your writing pad is connected to the computer."),
              "手書きパッドがコンピュータに接続されていることを確認してください。");
    EXPECT_NE(ja.localizedString("Manual URL"), "Manual URL");
}
