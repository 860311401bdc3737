#include "platform/key_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../src/desktop/key_translation.h"
#include "platform/input_sources.h"
#include "platform/pasteboard.h"
#include "posted_keys.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

using namespace platform;

namespace {

using posted_keys::down;
using posted_keys::up;

}  // namespace

TEST(KeyTranslator, ChordsBecomeTheDesktopKeys) {
    using A = DesktopKeyAction;
    struct Case {
        const char* name;
        KeyEvent down, up;
        std::vector<A> pressed, released;
    };
    const std::vector<Case> cases{
        {"paste chord",
         down(kVirtualKeyV, kEventFlagMaskCommand),
         up(kVirtualKeyV),
         {{kKeysymControlL, true}, {kKeysymV, true}},
         {{kKeysymV, false}, {kKeysymControlL, false}}},
        {"paste chord, flagged key-up",
         down(kVirtualKeyV, kEventFlagMaskCommand),
         up(kVirtualKeyV, kEventFlagMaskCommand),
         {{kKeysymControlL, true}, {kKeysymV, true}},
         {{kKeysymV, false}, {kKeysymControlL, false}}},
        {"forward delete",
         down(kVirtualKeyD, kEventFlagMaskControl),
         up(kVirtualKeyD),
         {{kKeysymDelete, true}},
         {{kKeysymDelete, false}}},
        {"space",
         down(kVirtualKeySpace),
         up(kVirtualKeySpace),
         {{kKeysymSpace, true}},
         {{kKeysymSpace, false}}},
        {"backspace",
         down(kVirtualKeyDelete),
         up(kVirtualKeyDelete),
         {{kKeysymBackSpace, true}},
         {{kKeysymBackSpace, false}}},
        {"return",
         down(kVirtualKeyReturn),
         up(kVirtualKeyReturn),
         {{kKeysymReturn, true}},
         {{kKeysymReturn, false}}},
    };
    for (const auto& c : cases) {
        KeyTranslator t;
        EXPECT_EQ(t.translate(c.down), c.pressed) << c.name;
        EXPECT_EQ(t.translate(c.up), c.released) << c.name;
    }
}

TEST(KeyTranslator, UnknownKeysAndLoneKeyUps) {
    KeyTranslator t;
    bool known = true;
    EXPECT_TRUE(t.translate(down(0), &known).empty());
    EXPECT_FALSE(known);
    // A key-up whose key-down was never seen releases the key alone.
    EXPECT_EQ(t.translate(up(kVirtualKeyV)), (std::vector<DesktopKeyAction>{{kKeysymV, false}}));
}

TEST(HeadlessKeyEventSink, TypesWhatTheDesktopWouldReceive) {
    auto pasteboard = std::make_shared<MemoryPasteboard>();
    std::string text, notes;
    HeadlessKeyEventSink sink(
        pasteboard, [&](const std::string& s) { text += s; },
        [&](const std::string& s) { notes += s + "\n"; });
    pasteboard->declareTypes({kPasteboardTypeString});
    pasteboard->setString("手書き");
    sink.post(down(kVirtualKeyV, kEventFlagMaskCommand));
    sink.post(up(kVirtualKeyV));
    for (std::uint16_t k : {kVirtualKeySpace, kVirtualKeyReturn, kVirtualKeyDelete}) {
        sink.post(down(k));
        sink.post(up(k));
    }
    sink.post(down(kVirtualKeyD, kEventFlagMaskControl));
    sink.post(up(kVirtualKeyD));
    EXPECT_EQ(text, "手書き \n\b\x7f");
    EXPECT_TRUE(notes.empty()) << notes;

    pasteboard->declareTypes({kPasteboardTypePNG});
    pasteboard->setData(Bytes(10, 0), kPasteboardTypePNG);
    sink.post(down(kVirtualKeyV, kEventFlagMaskCommand));
    sink.post(down(0));
    EXPECT_EQ(text, "手書き \n\b\x7f");
    EXPECT_NE(notes.find("pasted an image (10 bytes"), std::string::npos);
    EXPECT_NE(notes.find("key 0 has no desktop key"), std::string::npos);
}

TEST(RecordingKeyEventSink, SeesThePasteboardAsItWasAtEachEvent) {
    auto pasteboard = std::make_shared<MemoryPasteboard>();
    RecordingKeyEventSink sink(pasteboard);
    pasteboard->declareTypes({kPasteboardTypeString});
    pasteboard->setString("");
    sink.post({kVirtualKeyV, true, kEventFlagMaskCommand, kHIDEventTap, kEventSourceStateCombinedSession});
    pasteboard->setString("later");
    sink.post(up(kVirtualKeyV));
    ASSERT_EQ(sink.posted().size(), 2u);
    EXPECT_EQ(sink.posted()[0].pasteboardText, "");
    EXPECT_EQ(sink.posted()[0].event.sourceState, kEventSourceStateCombinedSession);
    EXPECT_EQ(sink.posted()[1].pasteboardText, "later");
}

TEST(MemoryPasteboard, DeclaringReplacesTheContentAndOnlyDeclaredTypesTakeData) {
    MemoryPasteboard pb;
    EXPECT_EQ(pb.declareTypes({kPasteboardTypeString, kPasteboardTypePNG}), 1);
    EXPECT_TRUE(pb.setString("abc"));
    EXPECT_TRUE(pb.setData({1, 2}, kPasteboardTypePNG));
    EXPECT_EQ(pb.declareTypes({kPasteboardTypeString}), 2);
    EXPECT_EQ(pb.stringForType(), std::nullopt);  // declared, not yet set
    EXPECT_EQ(pb.dataForType(kPasteboardTypePNG), std::nullopt);
    EXPECT_FALSE(pb.setData({1}, kPasteboardTypePNG));
    EXPECT_TRUE(pb.setString(""));
    EXPECT_EQ(pb.stringForType(), "");
    EXPECT_EQ(pb.types(), std::vector<std::string>{kPasteboardTypeString});
    EXPECT_EQ(pb.clearContents(), 3);
    EXPECT_TRUE(pb.types().empty());
}

TEST(InputSources, TheDesktopListsNoneAndTheFakeKeepsItsCatalogue) {
    // A desktop where neither palette's program is installed.
    testsupport::TempDir none{"no-palettes"};
    DesktopInputSources desktop(
        {none.path().string()},
        {(none.path() / "ibus").string(), {none.path().string()}, (none.path() / "gnome.keyfile").string()});
    InputSourceFilter viewer{kTISTypeKeyboardViewer, kTISCategoryPaletteInputSource, std::nullopt};
    EXPECT_TRUE(desktop.list(viewer, true).empty());
    EXPECT_FALSE(desktop.select("anything"));
    EXPECT_FALSE(desktop.inputSourceForLanguage("en"));

    RecordingInputSources fake;
    fake.install({"viewer", kTISTypeKeyboardViewer, kTISCategoryPaletteInputSource, {}, false});
    fake.install({"us", kTISTypeKeyboardLayout, kTISCategoryKeyboardInputSource, {"en"}, true});
    fake.install({"kana", kTISTypeKeyboardLayout, kTISCategoryKeyboardInputSource, {"ja"}, true});
    EXPECT_TRUE(fake.list(viewer, false).empty());
    ASSERT_EQ(fake.list(viewer, true).size(), 1u);
    EXPECT_FALSE(fake.select("viewer"));  // not enabled yet
    EXPECT_TRUE(fake.enable("viewer"));
    EXPECT_TRUE(fake.select("viewer"));
    fake.setSelectedKeyboard("kana");
    EXPECT_EQ(fake.currentKeyboardInputSource()->languages.front(), "ja");
    EXPECT_TRUE(fake.select(fake.inputSourceForLanguage("en")->id));
    EXPECT_EQ(fake.selectedKeyboard(), "us");
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{"select:viewer", "enable:viewer", "select:viewer", "select:us"}));
}

// The palettes as a person has them: desktop entries of the on-screen keyboard and the character map. Each
// entry's command (here a script that notes its arguments) runs when the palette is selected; the character
// map found first is the preferred one.
TEST(InputSources, ThePalettesStartTheProgramsOfTheirDesktopEntries) {
    testsupport::TempDir dir{"palettes"};
    const std::filesystem::path apps = dir.path() / "applications", marks = dir.path() / "marks";
    std::filesystem::create_directories(apps);
    std::filesystem::create_directories(marks);
    const std::filesystem::path script = dir.path() / "note";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << marks.string() << "/$1\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    auto entry = [&](const char* file, const std::string& exec) {
        std::ofstream(apps / file) << "[Desktop Entry]\nType=Application\nName=Palette\nExec=" << exec
                                   << "\n";
    };
    entry("onboard.desktop", "\"" + script.string() + "\" onboard %U");
    entry("gucharmap.desktop", script.string() + " gucharmap \"two words\" 100%%");
    entry("org.gnome.Characters.desktop", script.string() + " characters");
    std::ofstream(apps / "org.gnome.Characters.desktop", std::ios::app) << "[Other]\nHidden=true\n";

    DesktopInputSources desktop({apps.string()});
    InputSourceFilter viewer{kTISTypeKeyboardViewer, kTISCategoryPaletteInputSource, std::nullopt};
    InputSourceFilter palette{kTISTypeCharacterPalette, kTISCategoryPaletteInputSource,
                              std::string(kCharacterPaletteSourceID)};
    ASSERT_EQ(desktop.list(viewer, false).size(), 1u);
    ASSERT_EQ(desktop.list(palette, false).size(), 1u);
    EXPECT_EQ(desktop.desktopEntryFor(kCharacterPaletteSourceID),
              (apps / "org.gnome.Characters.desktop").string());
    EXPECT_TRUE(desktop.select(desktop.list(viewer, false).front().id));
    EXPECT_TRUE(desktop.select(kCharacterPaletteSourceID));
    auto mark = [&](const char* name) {
        std::string text;
        testsupport::pollUntil(
            [&] {
                std::ifstream in(marks / name);
                std::getline(in, text);
                return !text.empty();
            },
            10);
        return text;
    };
    EXPECT_EQ(mark("onboard"), "onboard|");
    EXPECT_EQ(mark("characters"), "characters|");

    // A hidden entry does not count: the next character map is taken, its quoted argument whole.
    std::ofstream(apps / "org.gnome.Characters.desktop")
        << "[Desktop Entry]\nHidden=true\nExec=" << script.string() << " characters\n";
    EXPECT_EQ(desktop.desktopEntryFor(kCharacterPaletteSourceID), (apps / "gucharmap.desktop").string());
    EXPECT_TRUE(desktop.select(kCharacterPaletteSourceID));
    EXPECT_EQ(mark("gucharmap"), "gucharmap|two words|100%|");

    // Nothing installed: nothing listed, nothing started.
    std::filesystem::remove_all(apps);
    EXPECT_TRUE(desktop.list(palette, true).empty());
    EXPECT_FALSE(desktop.select(kKeyboardViewerSourceID));
}

TEST(InputSources, DesktopEntryCommandsAreSplitIntoTheirArguments) {
    struct Case {
        const char* exec;
        std::vector<std::string> args;
    } cases[] = {
        {"onboard", {"onboard"}},
        {"gucharmap %F", {"gucharmap"}},
        {"\"/opt/my app/run\" --x=1 %u", {"/opt/my app/run", "--x=1"}},
        {"tool \"a \\\"q\\\" b\" 50%%", {"tool", "a \"q\" b", "50%"}},
        {"tool \"unclosed", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopEntryArguments(c.exec), c.args) << c.exec;
}
