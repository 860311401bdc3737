// The joined letter forms: each holds the join it comes in or goes out by (its bars, if any, drawn back
// leftwards), and new writers of it are read as its letter in a word by a data file that holds the joined
// forms, where one without them misreads some; a letter written alone is read as if the joined forms were
// not there.
#include "hwrdata/joined_forms.h"

#include <gtest/gtest.h>
#include <hwrkernel/writing_codes.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "kernel_session.h"
#include "letter_data_file.h"

namespace hwrdata {
namespace {

TEST(JoinedForms, EveryFormParsesAndHoldsItsJoin) {
    std::vector<std::string> errors;
    const auto forms = buildJoinedForms(&errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(forms.empty());
    for (const auto& f : forms) {
        EXPECT_TRUE(f.code < 0x80 && std::islower(static_cast<int>(f.code))) << f.form;
        EXPECT_EQ(f.source, "drawn");
        EXPECT_EQ(f.form.rfind("joined ", 0), 0u) << f.form;
        EXPECT_EQ(f.writingCode, hwr::layout::kJoinedFormWritingCode) << f.form;
        ASSERT_FALSE(f.strokes.empty()) << f.form;
        // The strokes after the first are bars, each drawn from its right end back to its left; but the k's
        // second stroke, which starts on its stem and carries the join out.
        const bool twoStrokeK = f.code == 'k' && f.strokes.size() == 2;
        for (size_t k = twoStrokeK ? 2 : 1; k < f.strokes.size(); ++k) {
            const Stroke& bar = f.strokes[k];
            ASSERT_GE(bar.size(), 2u) << f.form;
            const double run = bar.front().x - bar.back().x;
            EXPECT_GT(run, 0) << f.form;
            EXPECT_LT(std::abs(bar.back().y - bar.front().y), 0.25 * run) << f.form;
        }
        if (twoStrokeK) {  // it starts on the stem, between its ends
            const Stroke& stem = f.strokes[0];
            const Point& from = f.strokes[1].front();
            const double height = stem.back().y - stem.front().y;
            EXPECT_LT(std::abs(from.x - stem.back().x), 0.05 * height) << f.form;
            EXPECT_LT(stem.front().y, from.y) << f.form;
            EXPECT_LT(from.y, stem.back().y) << f.form;
        }
        const Stroke& s = f.strokes[twoStrokeK ? 1 : 0];
        ASSERT_GT(s.size(), 8u);
        double left = s.front().x, right = s.front().x, bottom = s.front().y, top = s.front().y;
        for (const Point& p : s) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        const double h = bottom - top;
        // Coming in: the ink starts at its lower left and climbs. Going out: it ends at its right, having
        // climbed from the letter's foot.
        const Point& second = s[s.size() / 8];
        const Point& late = s[s.size() - 1 - s.size() / 8];
        const bool in = s.front().x - left < 1e-6 && bottom - s.front().y < 0.1 * h && second.y < s.front().y;
        const bool out = right - s.back().x < 1e-6 && s.back().y < late.y;
        // An f whose stem runs from a hook at the top down to the descender line has neither: what no other
        // form holds is its bar, drawn back leftwards once the stem is down.
        const bool barredF = f.code == 'f' && f.strokes.size() == 2 && s.front().y < top + 0.2 * h &&
                             bottom - s.back().y < 1e-6 && s.back().x < s.front().x;
        EXPECT_TRUE(in || out || barredF) << f.form;
    }
}

// The fonts' and the drawn forms' letters, with or without the joined forms, packed into a data file.
std::vector<uint8_t> lettersFile(bool joined, std::vector<SourceChar>* joinedForms) {
    std::vector<SourceChar> chars = fontLetters(true);
    if (chars.empty()) return {};
    std::vector<std::string> errors;
    *joinedForms = buildJoinedForms(&errors);
    if (joined) chars.insert(chars.end(), joinedForms->begin(), joinedForms->end());
    return quickLetterFile(chars);
}

// The first reading of an ink in the recognition mode a word recogniser reads the letters of a word in
// (mode bit 0x40, that of the multi-character records), 0 when the kernel fails.
uint16_t firstInAWord(Session& s, const IntInk& ink) {
    if (QZHWRSetShapeMode(&s.h, 0x41) != 0) return 0;
    const uint16_t first = s.first(ink);
    QZHWRSetShapeMode(&s.h, 0x1);  // the mode a set-up kernel starts in
    return first;
}

// New writers of each joined form, read as letters of a word and as letters written alone, through a data
// file with the joined forms and one without them.
TEST(JoinedForms, AreReadInAWordAndNeverAsALetterWrittenAlone) {
    std::vector<SourceChar> forms;
    const auto with = lettersFile(true, &forms);
    const auto without = lettersFile(false, &forms);
    ASSERT_FALSE(with.empty());
    ASSERT_FALSE(without.empty());
    Session joined(with), plain(without);
    ASSERT_TRUE(joined.setUp());
    ASSERT_TRUE(plain.setUp());
    // Letters whose capital is written alike count either way (a word settles the case).
    const auto right = [](uint16_t read, char code) {
        const bool caseAlike = std::strchr("ckopsuvwxz", code) != nullptr;
        return read == static_cast<uint16_t>(code) ||
               (caseAlike && read < 0x80 && std::tolower(read) == static_cast<int>(code));
    };
    int plainRight = 0, aloneRight = 0, writers = 0;
    for (const auto& f : forms)
        for (const IntInk& ink : augment(f, 3, 77, {}, {})) {
            const char code = static_cast<char>(f.code);
            const uint16_t inWord = firstInAWord(joined, ink);
            EXPECT_TRUE(right(inWord, code)) << f.form << " read in a word as " << static_cast<char>(inWord);
            plainRight += right(firstInAWord(plain, ink), code);
            // Alone, the joined forms take no part: the ink reads as it does without them.
            const uint16_t alone = joined.first(ink);
            EXPECT_EQ(alone, plain.first(ink)) << f.form;
            aloneRight += right(alone, code);
            ++writers;
        }
    // Without the joined forms, and alone, the letters' other forms read fewer of them.
    EXPECT_LT(plainRight, writers);
    EXPECT_LT(aloneRight, writers);
}

}  // namespace
}  // namespace hwrdata
