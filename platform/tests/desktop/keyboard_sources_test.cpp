// The keyboard sources of the desktop: IBus's engines from its component files, switched through its
// "engine" command (a stand-in script that keeps IBus's engine in a file and notes each call), and GNOME's
// input-source settings read from a settings key file in place of the user's store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/diagnostics.h"
#include "platform/input_sources.h"
#include "testsupport/temp_dir.h"

using namespace platform;

namespace {

class KeyboardSourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(components_);
        // IBus's own keyboard engines and an input method, as its packages install them.
        std::ofstream(components_ / "simple.xml")
            << "<?xml version=\"1.0\"?>\n<component><name>org.freedesktop.IBus.Simple</name><engines>\n"
               "<engine><name>xkb:us::eng</name><language>en</language><layout>us</layout></engine>\n"
               "<engine><name>xkb:jp::jpn</name><language>ja</language><layout>jp</layout></engine>\n"
               "<engine><name>xkb:de:neo:deu</name><language>de</language><layout>de</layout></engine>\n"
               "</engines></component>\n";
        std::ofstream(components_ / "anthy.xml")
            << "<component><engines><engine>\n  <name>anthy</name>\n  <language>ja</language>\n"
               "</engine></engines></component>\n";
        std::ofstream(ibus_)
            << "#!/bin/sh\n"
               "dir=$(dirname \"$0\")\n"
               "echo \"$*\" >> \"$dir/calls\"\n"
               "[ -f \"$dir/engine\" ] || { echo \"Can't connect to IBus.\" >&2; exit 1; }\n"
               "if [ \"$1\" = engine ] && [ $# -eq 1 ]; then cat \"$dir/engine\"; exit 0; fi\n"
               "if [ \"$1\" = engine ] && [ \"$2\" != broken ]; then\n"
               "  echo \"$2\" > \"$dir/engine\"; exit 0; fi\n"
               "echo \"Failed to set engine\" >&2; exit 1\n";
        std::filesystem::permissions(ibus_, std::filesystem::perms::owner_all);
        previous_ = setDiagnosticSink([this](const std::string& m) { diagnostics_.push_back(m); });
    }
    void TearDown() override { setDiagnosticSink(previous_); }

    void ibusRunsWith(const std::string& engine) { std::ofstream(dir_.path() / "engine") << engine << "\n"; }
    std::string ibusEngine() {
        std::ifstream in(dir_.path() / "engine");
        std::string line;
        std::getline(in, line);
        return line;
    }
    std::vector<std::string> ibusCalls() {
        std::ifstream in(dir_.path() / "calls");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    void gnomeHas(const std::string& sources, const std::string& mru) {
        std::ofstream(gnome_) << "[org/gnome/desktop/input-sources]\nsources=" << sources
                              << "\nmru-sources=" << mru << "\n";
    }
    KeyboardSources sources() {
        return KeyboardSources({ibus_.string(), {components_.string()}, gnome_.string()});
    }

    testsupport::TempDir dir_{"keyboard-sources"};
    std::filesystem::path components_ = dir_.path() / "component";
    std::filesystem::path ibus_ = dir_.path() / "ibus";
    std::filesystem::path gnome_ = dir_.path() / "gnome.keyfile";
    std::vector<std::string> diagnostics_;
    DiagnosticSink previous_;
};

std::vector<std::string> ids(const std::vector<InputSource>& sources) {
    std::vector<std::string> out;
    for (const auto& s : sources)
        out.push_back(s.id + (s.enabled ? "" : " (off)"));
    return out;
}

TEST_F(KeyboardSourcesTest, IBusEnginesAreListedWithTheirLanguagesAndSwitchedThroughIBus) {
    ibusRunsWith("anthy");
    KeyboardSources keyboards = sources();
    EXPECT_EQ(ids(keyboards.list()), (std::vector<std::string>{"ibus:anthy", "ibus:xkb:us::eng",
                                                               "ibus:xkb:jp::jpn", "ibus:xkb:de:neo:deu"}));
    auto current = keyboards.current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, "ibus:anthy");
    EXPECT_EQ(current->type, kTISTypeKeyboardInputMode);
    EXPECT_EQ(current->languages, std::vector<std::string>{"ja"});
    auto english = keyboards.forLanguage("en");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->id, "ibus:xkb:us::eng");
    EXPECT_EQ(english->type, kTISTypeKeyboardLayout);

    std::string why;
    EXPECT_TRUE(keyboards.select(english->id, &why)) << why;
    EXPECT_EQ(ibusEngine(), "xkb:us::eng");
    EXPECT_EQ(keyboards.current()->id, "ibus:xkb:us::eng");
    EXPECT_FALSE(keyboards.select("ibus:broken", &why));
    EXPECT_NE(why.find("refused"), std::string::npos) << why;
    EXPECT_EQ(ibusEngine(), "xkb:us::eng");
    EXPECT_FALSE(keyboards.forLanguage("ko"));
}

TEST_F(KeyboardSourcesTest, GnomeSourcesComeInItsOrderAndItsLayoutsSwitchThroughIBusEngines) {
    gnomeHas("[('ibus', 'anthy'), ('xkb', 'us'), ('xkb', 'de+neo')]",
             "[('xkb', 'de+neo'), ('ibus', 'anthy')]");
    KeyboardSources keyboards = sources();
    EXPECT_EQ(ids(keyboards.list()),
              (std::vector<std::string>{"ibus:anthy", "xkb:us", "xkb:de+neo", "ibus:xkb:us::eng (off)",
                                        "ibus:xkb:jp::jpn (off)", "ibus:xkb:de:neo:deu (off)"}));
    // IBus does not run: the current source is GNOME's latest used.
    auto current = keyboards.current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, "xkb:de+neo");
    EXPECT_EQ(current->languages, std::vector<std::string>{"de"});
    auto english = keyboards.forLanguage("en");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->id, "xkb:us") << "GNOME's own source, not the IBus engine it leaves out";
    EXPECT_EQ(keyboards.forLanguage("ja")->id, "ibus:anthy");
    std::string why;
    EXPECT_FALSE(keyboards.select("xkb:us", &why));
    EXPECT_NE(why.find("IBus does not run"), std::string::npos) << why;

    // With IBus running, GNOME's layout is switched to through IBus's engine for it, variant and all.
    ibusRunsWith("anthy");
    EXPECT_EQ(keyboards.current()->id, "ibus:anthy");
    EXPECT_TRUE(keyboards.select("xkb:us", &why)) << why;
    EXPECT_EQ(ibusEngine(), "xkb:us::eng");
    EXPECT_EQ(keyboards.current()->id, "xkb:us");
    EXPECT_TRUE(keyboards.select("xkb:de+neo", &why)) << why;
    EXPECT_EQ(ibusEngine(), "xkb:de:neo:deu");
    EXPECT_EQ(ibusCalls().back(), "engine xkb:de:neo:deu");

    // A layout IBus has no engine for: GNOME offers no way, and the reason says where to switch.
    gnomeHas("[('xkb', 'fr')]", "[]");
    EXPECT_EQ(keyboards.forLanguage("fr")->id, "xkb:fr");
    EXPECT_FALSE(keyboards.select("xkb:fr", &why));
    EXPECT_NE(why.find("GNOME offers programs no way"), std::string::npos) << why;
    EXPECT_EQ(ibusEngine(), "xkb:de:neo:deu");
    EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(KeyboardSourcesTest, WithNeitherThereAreNoneAndThatIsSaidOnce) {
    std::filesystem::remove_all(components_);
    gnomeHas("[]", "[]");
    KeyboardSources keyboards = sources();
    EXPECT_TRUE(keyboards.list().empty());
    EXPECT_FALSE(keyboards.current());
    EXPECT_FALSE(keyboards.forLanguage("en"));
    ASSERT_EQ(diagnostics_.size(), 1u);
    EXPECT_NE(diagnostics_[0].find("IBus has no engines installed and GNOME's input-source settings"),
              std::string::npos)
        << diagnostics_[0];
    EXPECT_NE(keyboards.describe().find("the keyboard stays as it is"), std::string::npos);

    // The desktop's service says why a keyboard source is not switched to.
    DesktopInputSources desktop({dir_.path().string()},
                                {ibus_.string(), {components_.string()}, gnome_.string()});
    EXPECT_FALSE(desktop.select("xkb:us"));
    ASSERT_EQ(diagnostics_.size(), 2u);
    EXPECT_NE(diagnostics_[1].find("The input source xkb:us is not switched to"), std::string::npos)
        << diagnostics_[1];
}

// What the delete-word button does with it: the service lists the keyboard sources beside the palettes.
TEST_F(KeyboardSourcesTest, TheDesktopServiceOffersTheKeyboardSources) {
    ibusRunsWith("anthy");
    DesktopInputSources desktop({dir_.path().string()},
                                {ibus_.string(), {components_.string()}, gnome_.string()});
    InputSourceFilter keyboards{std::nullopt, std::string(kTISCategoryKeyboardInputSource), std::nullopt};
    EXPECT_EQ(desktop.list(keyboards, false).size(), 4u);
    EXPECT_EQ(desktop.currentKeyboardInputSource()->languages.front(), "ja");
    auto english = desktop.inputSourceForLanguage("en");
    ASSERT_TRUE(english);
    EXPECT_TRUE(desktop.enable(english->id));
    EXPECT_TRUE(desktop.select(english->id));
    EXPECT_EQ(ibusEngine(), "xkb:us::eng");
    EXPECT_EQ(desktop.currentKeyboardInputSource()->languages.front(), "en");
}

}  // namespace
