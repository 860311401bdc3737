// Digits and old signs read between two Thai letters of a word (round letters of a loopless face read as
// zeros, a ro rua as a fongman): read as the Thai letter among their candidates; numbers stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_thai/thai_word_digits.h"
#include "thai_pass_fixture.h"

namespace alphaline::thai {
namespace {

class ThaiWordDigitsTest : public ThaiPassTest {};

TEST_F(ThaiWordDigitsTest, ASignBetweenThaiLettersTakesItsThaiCandidate) {
    struct Case {
        const char* what;
        std::u16string before, after;  // the glyphs on either side, each read as one code (' ' a space)
        std::vector<Reading> middle;
        std::u16string read;
    };
    const Case cases[] = {
        {"zero for o ang", u"\u0E02", u"\u0E07", {{u"0", 900}, {u"O", 950}, {u"\u0E2D", 1000}}, u"\u0E2D"},
        {"Thai zero for ngo ngu", u"\u0E2A", u"\u0E40", {{u"\u0E50", 900}, {u"\u0E07", 1400}}, u"\u0E07"},
        {"fongman for ro rua", u"\u0E01", u"\u0E32", {{u"\u0E4F", 900}, {u"\u0E23", 1000}}, u"\u0E23"},
        {"a cluster passed over",
         u"\u0E02",
         u"\u0E07",
         {{u"0", 900}, {u"\u0E2D\u0E48", 950}, {u"\u0E2D", 1000}},
         u"\u0E2D"},
        {"a cluster on the right",
         u"\u0E01",
         u"\u0E17\u0E35\u0E48",
         {{u"1", 900}, {u"\u0E25", 990}},
         u"\u0E25"},
        {"a number after a letter", u"\u0E1B", u"5", {{u"2", 900}, {u"\u0E1B", 1000}}, u"2"},
        {"after a space", u" ", u"\u0E01", {{u"0", 900}, {u"\u0E2D", 1000}}, u"0"},
        {"beside a Latin letter", u"a", u"\u0E01", {{u"0", 900}, {u"\u0E2D", 1000}}, u"0"},
        {"no Thai candidate", u"\u0E01", u"\u0E01", {{u"0", 900}, {u"O", 1000}}, u"0"},
        {"a letter stays", u"\u0E01", u"\u0E01", {{u"\u0E2D", 900}, {u"0", 1000}}, u"\u0E2D"},
    };
    for (const Case& c : cases) {
        resetLine();
        auto glyph = [&](const std::u16string& codes) {
            if (codes == u" ")
                space();
            else
                add({{codes, 500}});
        };
        glyph(c.before);
        ComponentRecord* middle = add(c.middle);
        glyph(c.after);
        const int changed = ReadThaiLettersForSignsInWords(group_);
        EXPECT_EQ(best(middle), ClassOf(c.read)) << c.what;
        EXPECT_EQ(changed, c.read == c.middle[0].first ? 0 : 1) << c.what;
    }
}

}  // namespace
}  // namespace alphaline::thai
