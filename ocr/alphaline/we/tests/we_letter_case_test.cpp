// The Western European letter case over scripted lines of class numbers, in a class layout of the build's
// shape: a-z 0-25, A-Z 26-51, digits 52-61, punctuation 62-93, 0xC0-0xDF 94-124 and 0xE0-0xFF 125-155
// (0xD7 and 0xF7 have no class).
#include <array>
#include <cstring>

#include "alphaline/line_geometry.h"
#include "alphaline_we/we_letter_case.h"
#include "alphaline_we/we_word_tables.h"
#include "alphaline_we/we_words.h"
#include "we_line_fixture.h"

namespace alphaline::we {
namespace {

constexpr int kClasses = 156;

class LetterCase : public CodeLine {
  protected:
    void SetUp() override {
        CodeLine::SetUp();
        const char punctuation[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
        for (int k = 0; k < kClasses; ++k) {
            std::uint16_t code;
            std::uint8_t type;
            if (k < 26)
                code = 'a' + k, type = 3;
            else if (k < 52)
                code = 'A' + k - 26, type = 5;
            else if (k < 62)
                code = '0' + k - 52, type = 8;
            else if (k < 94)
                code = static_cast<std::uint8_t>(punctuation[k - 62]), type = 16;
            else if (k < 117)
                code = 0xC0 + k - 94, type = 5;
            else if (k < 125)
                code = 0xD8 + k - 117, type = 5;  // ß among the capitals
            else if (k < 148)
                code = 0xE0 + k - 125, type = 3;
            else
                code = 0xF8 + k - 148, type = 3;
            classToCode_[k] = code;
            codeToClass_[code] = static_cast<std::uint16_t>(k);
            state_.classType[k] = type;
        }
        passes_.wordTextLimit = kWordTextLimit;
        passes_.correctableLength = kCorrectableLength;
        profile_.classCount = kClasses;
        profile_.classToCode = classToCode_.data();
        profile_.codeToClass = codeToClass_.data();
        profile_.codeToClassSize = 256;
        profile_.passes = &passes_;
        profile_.words = &kWordHooks;
        context_.profile = &profile_;
        context_.state = &state_;
    }
    // Glyphs of code-page-1252 characters, each with its own class first and, where `seconds` gives one,
    // a second candidate at the given distance.
    void classLine(const std::string& text, const std::vector<std::pair<char, std::uint16_t>>& seconds = {}) {
        line(text);
        int i = 0;
        for (ComponentRecord* c = group_->firstChild; c; c = c->next, ++i) {
            if (c->space) continue;
            c->candidates[0] = codeToClass_[static_cast<std::uint8_t>(text[i])];
            if (i < static_cast<int>(seconds.size()) && seconds[i].first) {
                c->candidateCount = 2;
                c->candidates[1] = codeToClass_[static_cast<std::uint8_t>(seconds[i].first)];
                c->distances[1] = seconds[i].second;
            }
        }
    }
    std::string classText() const {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(classToCode_[c->candidates[0]]);
        return s;
    }

    std::array<std::uint16_t, kClasses> classToCode_{};
    std::array<std::uint16_t, 256> codeToClass_{};
    PassTables passes_;
    Profile profile_;
    LineRecognizerState state_;
    LineRecognitionContext context_;
};

TEST_F(LetterCase, ListedWordsTakeTheCaseOfMostLettersAfterTheFirst) {
    lists(3, {"haus", "gmbh", "hof",
              "stra\xC3\x9F"
              "e"});
    struct Case {
        const char* read;
        const char* expected;
    } cases[] = {
        {"HAuS", "HAUS"},
        {"HaUs", "Haus"},
        {"hAUS", "HAUS"},
        {"GmbH", "GmbH"},
        {"HoF", "HoF"},    // three letters: left alone
        {"XaUs", "XaUs"},  // not listed
        {"STRA\xDF"
         "E",
         "STRA\xDF"
         "E"},
        {"strA\xDF"
         "e",
         "stra\xDF"
         "e"},  // ß, typed a capital, never takes the class of ÿ
    };
    for (const Case& c : cases) {
        freshLine();
        classLine(c.read);
        NormalizeLetterCase(&context_, group_, 0);
        EXPECT_EQ(classText(), c.expected) << c.read;
    }
}

TEST_F(LetterCase, CapitalsAmongSmallLettersBecomeSmall) {
    lists(5, {"zz"});
    struct Case {
        const char* read;
        std::uint16_t partnerDistance;  // of the small partner; the capital reads at 1000
        const char* expected;
    } cases[] = {
        {"k\xD2l", 1300, "k\xF2l"},
        {"k\xD2l", 1301, "k\xD2l"},
        {"k\xC0l", 1000, "k\xC0l"},
        {"k\xD2", 1000, "k\xF2"},
        {"K\xD2la", 1000, "K\xF2la"},
        {"K\xD2lA", 1000, "K\xD2lA"},
        {"\xD2la", 1000, "\xD2la"},  // no previous glyph
        {"k\xC7"
         "a",
         1000,
         "k\xE7"
         "a"},
    };
    for (const Case& c : cases) {
        freshLine();
        std::vector<std::pair<char, std::uint16_t>> seconds(std::strlen(c.read));
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(c.read[i]);
            if (b >= 0xC0 && b <= 0xDE) seconds[i] = {static_cast<char>(b + 0x20), c.partnerDistance};
        }
        classLine(c.read, seconds);
        NormalizeLetterCase(&context_, group_, 0);
        EXPECT_EQ(classText(), c.expected) << c.read << " " << c.partnerDistance;
    }
}

// The shapes alone cannot tell O from o: a glyph too small for a capital reads the small letter when it
// reads nearly as well, and a capital I after a small letter of its word reads the l of the same stroke.
TEST_F(LetterCase, SizeAndPlaceTellCapitalsFromTheirSmallLookAlikes) {
    lists(2, {"zz"});
    std::array<std::uint8_t, kClasses> ambiguous{};
    for (const char c : {'o', 'O', 's', 'S', 'c', 'C'})
        ambiguous[codeToClass_[static_cast<std::uint8_t>(c)]] = 1;
    profile_.ambiguousShape = ambiguous.data();
    struct Case {
        const char* read;
        char second;             // the second reading of every glyph of `at`'s letter; the first at 1000
        std::uint16_t distance;  // of the second reading
        std::uint16_t zone;      // the zone flags of the glyph at `at`
        int at;
        const char* expected;
    } cases[] = {
        {"NO", 'o', 1039, kRaised | kTinyMark, 1, "No"},  // a small o raised beside a capital
        {"NO", 'o', 1300, kShort, 1, "No"},
        {"NO", 'o', 1301, kRaised | kTinyMark, 1, "NO"},  // not near
        {"NO", 'o', 1000, kXHeight, 1, "NO"},             // its size does not speak against a capital
        {"NB", 'b', 1000, kRaised | kTinyMark, 1, "NB"},  // B has a shape of its own
        {"aIIo", 'l', 1001, 0, 1, "allo"},
        {"AIIo", 'l', 1001, 0, 1, "AIIo"},  // after a capital, a capital I
        {"cIo", 'l', 1301, 0, 1, "cIo"},    // not near
        {"a I", 'l', 1000, 0, 2, "a I"},    // a word of its own
    };
    for (const Case& c : cases) {
        freshLine();
        const char letter = c.read[c.at];
        std::vector<std::pair<char, std::uint16_t>> seconds(std::strlen(c.read));
        for (std::size_t i = 0; i < seconds.size(); ++i)
            if (c.read[i] == letter) seconds[i] = {c.second, c.distance};
        classLine(c.read, seconds);
        int i = 0;
        for (ComponentRecord* g = group_->firstChild; g; g = g->next, ++i)
            if (i == c.at) g->zoneFlags = c.zone;
        NormalizeLetterCase(&context_, group_, 0);
        EXPECT_EQ(classText(), c.expected) << c.read << " " << c.distance;
    }
}

}  // namespace
}  // namespace alphaline::we
