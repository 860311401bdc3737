// The Vietnamese grouping passes on scripted lines: r and n read as m, a pair joined because the word list
// then holds the word, listed words and space entries left alone, and the mark cut off a circumflex vowel
// joined back.
#include <gtest/gtest.h>

#include <string>

#include "alphaline/glyph_grouping.h"
#include "alphaline_vietnamese/viet_grouping.h"
#include "viet_list_fixture.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietGroupingTest : public VietRecordLine {
  protected:
    static void SetUpTestSuite() { MapVietWordList({"mai", "rnx"}, "viet_grouping"); }
    static void TearDownTestSuite() { ReleaseLineRecognizer(); }

    // A solid glyph over columns x0..x1 and rows y0..y1; ' ' makes a space entry.
    ComponentRecord* glyph(int x0, int x1, int y0, int y1, const Readings& readings) {
        ComponentRecord* c = append(x0, x1, y0, y1, readings);
        if (readings[0].first == u' ') {
            c->space = 1;
            return c;
        }
        draw(c, std::vector<std::string>(static_cast<std::size_t>(y1 - y0 + 1),
                                         std::string(static_cast<std::size_t>(x1 - x0 + 1), '#')));
        return c;
    }
    int group(bool byWordList) {
        return byWordList ? JoinPairsByWordList(&context_, group_, &pool_, 10, 20, 0, 7, 2)
                          : GroupGlyphsIntoWords(&context_, group_, &pool_, 10, 20, 0, 7, 2);
    }
};

// Trial glyphs: a joint as wide as an r and an n together reads m at `distance`; wider ones read w badly.
ScriptedVietReader jointReader(std::uint16_t distance) {
    return ScriptedVietReader([distance](const std::uint8_t*, int w, int) {
        return w <= 14 ? Readings{{u'm', distance}, {u'n', 2600}} : Readings{{u'w', 3000}};
    });
}

TEST_F(VietGroupingTest, RAndNReadAsM) {
    ScriptedVietReader reader = jointReader(1000);
    readWith(&reader);
    const struct {
        const char* what;
        std::u16string line;
        std::u16string expected;
    } cases[] = {
        {"an unlisted word", u"rna", u"ma"},
        {"a listed word", u"rnx", u"rnx"},
        {"a space between", u"r na", u"r na"},
    };
    for (const auto& c : cases) {
        restart();
        int x = 0;
        for (char16_t ch : c.line) {
            // r and n touch over one column.
            const int w = ch == u'r' ? 6 : 8;
            glyph(x, x + w - 1, 0, 11, {{ch, 2400}});
            x += ch == u'r' ? w - 1 : w + 3;
        }
        EXPECT_EQ(group(false), 1) << c.what;
        EXPECT_EQ(text(), c.expected) << c.what;
    }
    // The joined record carries the joint reading's ink and the joined flag.
    restart();
    glyph(0, 5, 0, 11, {{u'r', 2400}});
    glyph(5, 12, 0, 11, {{u'n', 2400}});
    glyph(16, 23, 0, 11, {{u'a', 2400}});
    ASSERT_EQ(group(false), 1);
    ASSERT_EQ(text(), u"ma");
    const ComponentRecord* m = group_->firstChild;
    EXPECT_EQ(m->pixelCount, 13u * 12u);
    EXPECT_EQ(m->skip, 1);
    EXPECT_EQ(m->xMax, 12);
}

TEST_F(VietGroupingTest, UnlistedWordsTakeAJoinThatListsThem) {
    // The joint reads m at 2500: the word list takes it (below 2600), and the distance is held at 2300.
    ScriptedVietReader reader = jointReader(2500);
    readWith(&reader);
    glyph(0, 5, 0, 11, {{u'r', 1000}});
    glyph(7, 12, 0, 11, {{u'n', 1000}});
    glyph(16, 23, 0, 11, {{u'a', 1000}});
    glyph(26, 29, 0, 11, {{u'i', 1000}});
    EXPECT_EQ(group(true), 1);
    EXPECT_EQ(text(), u"mai");
    EXPECT_EQ(group_->firstChild->distances[0], 2300);
    // A listed stretch, or one cut by a space entry, is left alone.
    for (const std::u16string line : {u"rnx", u"r nai"}) {
        restart();
        int x = 0;
        for (char16_t ch : line) {
            glyph(x, x + 5, 0, 11, {{ch, 1000}});
            x += 8;
        }
        EXPECT_EQ(group(true), 1);
        EXPECT_EQ(text(), line);
    }
    // A trial that cannot be classified stops the pass.
    restart();
    ScriptedVietReader none([](const std::uint8_t*, int, int) { return Readings{}; });
    readWith(&none);
    glyph(0, 5, 0, 11, {{u'r', 1000}});
    glyph(7, 12, 0, 11, {{u'n', 1000}});
    glyph(16, 23, 0, 11, {{u'a', 1000}});
    EXPECT_EQ(group(true), 0);
    EXPECT_EQ(text(), u"rna");
}

TEST_F(VietGroupingTest, MarkCutOffACircumflexVowel) {
    ScriptedVietReader reader([](const std::uint8_t*, int, int) { return Readings{{0x1ED5, 1700}}; });
    readWith(&reader);
    const struct {
        const char* what;
        std::u16string line;
        std::u16string expected;
    } cases[] = {
        {"apostrophe after \u00F4", u"t\u00F4'i", u"t\u1ED5i"},
        {"comma after \u00EA", u"\u00EA,", u"\u1ED5"},
        {"apostrophe before \u00E2", u"'\u00E2", u"\u1ED5"},
        {"apostrophe between letters without circumflex", u"a'b", u"a'b"},
        {"comma after o", u"o,", u"o,"},
    };
    for (const auto& c : cases) {
        restart();
        int x = 0;
        for (char16_t ch : c.line) {
            const bool mark = ch == u'\'' || ch == u',';
            glyph(x, x + (mark ? 2 : 8), mark ? 14 : 0, mark ? 18 : 11, {{ch, 900}});
            x += mark ? 4 : 10;
        }
        EXPECT_EQ(MergeMarkWithCircumflexVowel(&context_, group_, &pool_, 10, 20, 0, nullptr,
                                               kVietClassMaskTable, 7),
                  1)
            << c.what;
        EXPECT_EQ(text(), c.expected) << c.what;
    }
    // The joined glyph spans both, counts the ink of both and keeps the joined flag.
    restart();
    glyph(0, 8, 0, 11, {{0xF4, 900}});
    glyph(9, 11, 14, 18, {{u'\'', 900}});
    ASSERT_EQ(
        MergeMarkWithCircumflexVowel(&context_, group_, &pool_, 10, 20, 0, nullptr, kVietClassMaskTable, 7),
        1);
    const ComponentRecord* o = group_->firstChild;
    EXPECT_EQ(o->next, nullptr);
    EXPECT_EQ(o->xMax, 11);
    EXPECT_EQ(o->yMax, 18);
    EXPECT_EQ(o->pixelCount, 9u * 12u + 3u * 5u);
    EXPECT_EQ(o->distances[0], 1700);
}

}  // namespace
}  // namespace alphaline::vietnamese
