// The unlimited-mode panel's rows and symbol keyboard, and the colour strings they are drawn with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "hex_color.h"
#include "platform/bundle.h"
#include "rows/candidate_button_container.h"
#include "rows/recognize_button_container.h"
#include "symbols/symbol_container.h"
#include "testsupport/temp_dir.h"

namespace tolvane {

namespace {

// Checks how colour strings are parsed, then drives the recognised-character row, the candidate
// row and the symbol keyboard through their buttons and delegates. The Rows fixture is the
// delegate of both rows: a selected character refills the candidate row, while a chosen candidate
// is only recorded, and the test applies it to the character itself. Result lists are shared
// between the rows, and makeList counts when they are freed. The Symbols fixture feeds the
// keyboard a small property list and records the titles it reports.
TEST(HexColorTest, ScansAsAHexadecimalInteger) {
    struct Case {
        std::optional<std::string> text;
        platform::Color expected;
    };
    const double c1 = 0x41 / 255.0, c2 = 0x58 / 255.0, c3 = 0x5c / 255.0;
    // The digits form one number whose lowest byte is blue, so "ff" reads as 0x0000ff. Text
    // without a leading hex digit, or no text, gives black; nine digits exceed 32 bits and are
    // expected to give white.
    for (const Case& c :
         {Case{std::string("41585c"), platform::Color::rgb(c1, c2, c3)},
          Case{std::string("0x41585C"), platform::Color::rgb(c1, c2, c3)},
          Case{std::string("  ff"), platform::Color::rgb(0, 0, 1)},
          Case{std::string("ffg000"), platform::Color::rgb(0, 0, 1)},  // stops at "g"
          Case{std::string("zz"), platform::Color::black()}, Case{std::nullopt, platform::Color::black()},
          Case{std::string("1ffffffff"), platform::Color::rgb(1, 1, 1)}}) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        EXPECT_EQ(HexColor::colorWithHexColorString(c.text), c.expected);
    }
}

// A result list made here, freed by its holder; counts its releases.
struct TestList {
    // Owns the code arrays. Each unit points into one of them and list points into units, so
    // neither vector may change once makeList has connected them.
    std::vector<std::vector<std::uint16_t>> codes;
    std::vector<WordRecogResult> units;
    RecogResultStructEx list{};
};

// Builds one unit per inner vector, with that vector's codes as the unit's candidates, and adds
// one to *releases when the list is freed.
RecogResultHolder makeList(std::vector<std::vector<std::uint16_t>> codes, int* releases) {
    auto* t = new TestList{std::move(codes), {}, {}};
    for (auto& c : t->codes)
        t->units.push_back(
            WordRecogResult{2, static_cast<std::int16_t>(c.size()), c.data(), nullptr, nullptr, {}});
    // Set after the last push_back, because growing the vector could move the units that list
    // points to.
    t->list = RecogResultStructEx{static_cast<std::int16_t>(t->units.size()), t->units.data()};
    // The holder refers to the list inside the TestList, so its deleter has to delete the
    // enclosing object, codes and units included.
    return RecogResultHolder(&t->list, [t, releases](RecogResultStructEx*) {
        ++*releases;
        delete t;
    });
}

class Rows : public ::testing::Test,
             public RecognizeBtnContainerDelegate,
             public CandidateBtnContainerDelegate {
  protected:
    // The delegates are set before any phrase is added, since adding one selects its first
    // character and reports that selection.
    Rows() {
        recognize.setDelegate(this);
        candidates.setDelegate(this);
    }
    // The unit's codes belong to the result list, so the list is passed along and the candidate
    // row keeps it alive for as long as it shows them.
    void containerSeletedButton(RecognizeButtonContainer& c, const WordRecogResult& wrr) override {
        ++selections;
        candidates.cleanContainer();
        candidates.setWrr(wrr, c.resultList());
    }
    void containerSeletedButton(CandidateButtonContainer&, std::size_t index) override {
        chosen.push_back(index);
    }

    // Gives each character two codes, hence two candidates: character 0 has 0x4E00 and 0x5000,
    // character 1 has 0x4E01 and 0x5001.
    std::vector<std::vector<std::uint16_t>> characters(int n) {
        std::vector<std::vector<std::uint16_t>> out;
        for (int i = 0; i < n; ++i)
            out.push_back({static_cast<std::uint16_t>(0x4E00 + i), static_cast<std::uint16_t>(0x5000 + i)});
        return out;
    }

    RecognizeButtonContainer recognize{{0, 0, 400, 33}};
    CandidateButtonContainer candidates{{0, 0, 40, 38}};
    int selections = 0;
    std::vector<std::size_t> chosen;
};

TEST_F(Rows, ThirteenCharactersALineAndTheRowGrowsALineAhead) {
    int releases = 0;
    recognize.containerAddPhrase(makeList(characters(13), &releases));
    // Thirteen characters just fill the first line, yet the height is already two lines of 33.
    EXPECT_EQ(recognize.frame().height(), 66);
    EXPECT_EQ(recognize.recogBtns().back()->frame().origin, (platform::Point{10 + 12 * 25, 5}));
    // A new phrase replaces the old one, leaving 14 views and not 27. The character at index 13
    // opens the second line: x returns to 10 and y is 5 + 33 = 38.
    recognize.containerAddPhrase(makeList(characters(14), &releases));
    EXPECT_EQ(recognize.recogBtns()[13]->frame().origin, (platform::Point{10, 38}));
    EXPECT_EQ(recognize.subviews().size(), 14u);
    // The first character is selected and its candidates fill the other row.
    EXPECT_EQ(recognize.recogBtns()[0]->state(), platform::kControlStateOn);
    EXPECT_EQ(candidates.candidateBtns().size(), 2u);
    // Two candidates at 40 points each.
    EXPECT_EQ(candidates.frame().width(), 80);
    // The older list went once nothing showed it any more.
    EXPECT_EQ(releases, 1);
    // Both rows hold the second list, so both are cleaned before its release is expected.
    recognize.cleanContainer();
    candidates.cleanContainer();
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(recognize.getContainerWorld(), "");
    EXPECT_EQ(recognize.frame().height(), 33);
    EXPECT_EQ(candidates.frame().width(), 40);
}

TEST_F(Rows, AChosenCandidateBecomesTheCharactersFirstCode) {
    int releases = 0;
    recognize.containerAddPhrase(makeList({{0x65E5, 0x66F0, 0x76EE}, {0x672C}}, &releases));
    EXPECT_EQ(recognize.getContainerWorld(), "日本");
    // The click only records index 2; the character stays as it was until
    // changeSelectedBtnWrrAtIndex is called.
    candidates.candidateBtns()[2]->performClick();
    EXPECT_EQ(chosen, std::vector<std::size_t>{2});
    recognize.changeSelectedBtnWrrAtIndex(2);
    EXPECT_EQ(recognize.getContainerWorld(), "目本");
    ASSERT_EQ(candidates.candidateBtns().size(), 3u);
    // The chosen code and the first one have changed places: 日曰目 is now 目曰日.
    EXPECT_EQ(candidates.candidateBtns()[0]->title(), "目");
    EXPECT_EQ(candidates.candidateBtns()[2]->title(), "日");
    // An index past the unit's codes changes nothing.
    recognize.changeSelectedBtnWrrAtIndex(3);
    EXPECT_EQ(recognize.getContainerWorld(), "目本");
    // Clicking the selected character again tells the delegate again.
    const int before = selections;
    recognize.recogBtns()[0]->performClick();
    EXPECT_EQ(selections, before + 1);
    recognize.recogBtns()[1]->performClick();
    // The second character has a single code, and selecting it switches the first one off.
    EXPECT_EQ(candidates.candidateBtns().size(), 1u);
    EXPECT_EQ(recognize.recogBtns()[0]->state(), platform::kControlStateOff);
}

TEST_F(Rows, AListWithoutUnitsLeavesTheOldViewsAndEmptiesTheButtons) {
    int releases = 0;
    recognize.containerAddPhrase(makeList(characters(2), &releases));
    // The release count below covers this empty list too, so at zero it is also still held.
    recognize.containerAddPhrase(makeList({}, &releases));
    EXPECT_TRUE(recognize.recogBtns().empty());
    EXPECT_EQ(recognize.subviews().size(), 2u);
    EXPECT_EQ(recognize.getContainerWorld(), "");
    EXPECT_EQ(releases, 0);  // the old views and the candidate row still show the first list
}

class Symbols : public ::testing::Test, public SymbolContainerDelegate {
  protected:
    void containerSeletedButton(SymbolContainer&, const std::string& title) override {
        typed.push_back(title);
    }
    // Each character of a string becomes one button. The strings go into the XML unescaped, so
    // they must not contain & or <.
    std::string writeList(const std::string& half, const std::string& full) {
        const std::string path = (dir / "SymbolList.plist").string();
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                            << "<key>half</key><string>" << half << "</string>\n"
                            << "<key>full</key><string>" << full << "</string>\n</dict>\n</plist>\n";
        return path;
    }
    testsupport::TempDir dir;
    std::vector<std::string> typed;
};

TEST_F(Symbols, ButtonsWhoseLeftEdgeIsOutsideTheStripGoToTheOverflowMenu) {
    SymbolContainer keyboard({0, 0, 116, 38});  // symbol area 100 points wide
    keyboard.setDelegate(this);
    keyboard.awakeFromNib(writeList(",.?!:", "、。"));
    EXPECT_EQ(keyboard.bgContentView().frame(), (platform::Rect{0, 0, 100, 38}));
    EXPECT_EQ(keyboard.exceedButton().frame(), (platform::Rect{100, -1, 15, 38}));
    ASSERT_EQ(keyboard.bgContentView().subviews().size(), 3u);
    // The third button starts at 80, inside the 100-point strip, so it stays; "!" and ":" would
    // start beyond it and go to the menu.
    EXPECT_EQ(keyboard.bgContentView().subviews()[2]->frame().origin.x, 80);
    EXPECT_EQ(keyboard.exceedArray(), (std::vector<std::string>{"!", ":"}));
    keyboard.onExceedBtnAction();
    ASSERT_TRUE(keyboard.exceedMenu());
    ASSERT_EQ(keyboard.exceedMenu()->numberOfItems(), 2u);
    // Item 1 is ":", the second overflow symbol. Menu items and buttons report to the same
    // delegate method, so typed holds both in order.
    keyboard.exceedMenu()->itemAt(1)->performAction();
    keyboard.symbolBtns()[0]->performClick();
    EXPECT_EQ(typed, (std::vector<std::string>{":", ","}));

    keyboard.setIsFullSymbol(true);
    EXPECT_EQ(keyboard.symbolBtns().size(), 2u);
    EXPECT_TRUE(keyboard.exceedArray().empty());
    // Pressing the overflow button again refreshes the menu from the current set; with nothing
    // left over it exists but is empty.
    keyboard.onExceedBtnAction();
    EXPECT_EQ(keyboard.exceedMenu()->numberOfItems(), 0u);
    keyboard.symbolBtns()[1]->performClick();
    EXPECT_EQ(typed.back(), "。");
}

TEST_F(Symbols, AMissingListGivesNoButtons) {
    SymbolContainer keyboard({0, 0, 116, 38});
    keyboard.awakeFromNib((dir / "missing.plist").string());
    EXPECT_TRUE(keyboard.symbolBtns().empty());
    // Switching sets must also cope with a list that was never loaded.
    keyboard.setIsFullSymbol(true);
    EXPECT_TRUE(keyboard.symbolBtns().empty());
}

TEST_F(Symbols, TheShippedListHasBothSets) {
    SymbolContainer keyboard({0, 0, 540, 38});
    keyboard.awakeFromNib(platform::pathForResource("SymbolList", "plist"));
    EXPECT_GT(keyboard.symbolBtns().size(), 10u);
    keyboard.setIsFullSymbol(true);
    EXPECT_GT(keyboard.symbolBtns().size(), 10u);
    EXPECT_EQ(keyboard.symbolBtns()[0]->title(), "、");
}

}  // namespace

}  // namespace tolvane
