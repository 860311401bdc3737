// RecogConfig's type word and shape mode.
#include <gtest/gtest.h>

#include <functional>

#include "qzrecognizer/recog_config.h"

namespace {

using namespace recognizer;

struct TypeCase {
    const char* name;
    std::function<void(RecogConfig&)> set;
    std::uint32_t type;
};

TEST(RecogConfigTest, TypeWordsOfTheDocumentedSwitchSets) {
    const TypeCase cases[] = {
        {"fresh", [](RecogConfig&) {}, 0x100},
        {"main window set",
         [](RecogConfig& c) {
             c.Chinese = c.JapaneseHiragana = c.JapaneseKatakana = c.Numerics = c.Symbols = true;
             c.TurnOnBig5Only = c.TurnOnGBOnly = c.TurnOnFullUnicode = true;
         },
         0x4CF7C},
        {"English letters, digits, symbols",
         [](RecogConfig& c) { c.EnglishLower = c.EnglishUpper = c.Numerics = c.Symbols = true; }, 0x17F},
        {"Chinese Big5", [](RecogConfig& c) { c.Chinese = c.TurnOnBig5Only = true; }, 0x2700},
        {"Chinese GB full Unicode",
         [](RecogConfig& c) { c.Chinese = c.TurnOnGBOnly = c.TurnOnFullUnicode = true; }, 0x41F00},
        {"both sets, no extension",
         [](RecogConfig& c) { c.Chinese = c.TurnOnBig5Only = c.TurnOnGBOnly = true; }, 0x700},
        {"both sets with HK",
         [](RecogConfig& c) { c.KoreaCommon = c.TurnOnBig5Only = c.TurnOnGBOnly = c.TurnOnHK = true; },
         0x40900},
        {"Big5 with HK", [](RecogConfig& c) { c.Chinese = c.TurnOnBig5Only = c.TurnOnHK = true; }, 0x42F00},
        {"HK without Big5 adds nothing", [](RecogConfig& c) { c.Chinese = c.TurnOnHK = true; }, 0x700},
        {"Korean", [](RecogConfig& c) { c.KoreaCommon = true; }, 0x900},
        {"gestures", [](RecogConfig& c) { c.Gestures = true; }, 0x180},
    };
    for (const TypeCase& tc : cases) {
        RecogConfig c;
        tc.set(c);
        EXPECT_EQ(c.getType(), tc.type) << tc.name;
    }
}

TEST(RecogConfigTest, ShapeModeFollowsHalfWidthSwitch) {
    RecogConfig c;
    EXPECT_EQ(c.getShapeMode(), 0u);
    c.UseHalfShape = true;
    EXPECT_EQ(c.getShapeMode(), 1u);
}

}  // namespace
