// Sara am and the script of words over scripted records.
#include <gtest/gtest.h>

#include <vector>

#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_script_passes.h"
#include "line_image.h"
#include "thai_record_line.h"
#include "thai_word_list_fixture.h"

namespace alphaline::thai {
namespace {

// Scripts a line of components as lists of code readings, runs one pass over the group and checks
// the best class left in each record. gtest builds a new fixture for each test, so every line
// starts at column 0 with an empty group.
class ThaiScriptPassesTest : public RecordLine {
  protected:
    void TearDown() override {
        RecordLine::TearDown();
        ReleaseLineRecognizer();
    }
    // A component whose candidates are the classes of the given code sequences, best first.
    ComponentRecord* add(std::vector<std::vector<std::uint16_t>> readings, bool space = false) {
        // Boxes are 10 columns wide and start 12 apart, so the first covers columns 0 to 9 and the
        // second 12 to 21. Passing last_ as the predecessor keeps the records in reading order.
        ComponentRecord* r =
            AddComponent(&pool_, group_, last_, nullptr, Box{x_, 19, static_cast<std::int16_t>(x_ + 9), 0});
        x_ = static_cast<std::int16_t>(x_ + 12);
        r->space = space ? 1 : 0;
        r->candidateCount = static_cast<std::uint16_t>(space ? 1 : readings.size());
        for (std::size_t i = 0; i < readings.size(); ++i) {
            // The codes must form a class of the model: ThaiCodesToClass answers a negative number
            // for a sequence without one, which this cast would turn into a large class number.
            r->candidates[i] = static_cast<std::uint16_t>(
                ThaiCodesToClass(readings[i].data(), static_cast<std::uint16_t>(readings[i].size())));
            // Distances rise by 100 with rank (500, 600, ...), so the order of the readings is
            // also their order by distance.
            r->distances[i] = static_cast<std::uint16_t>(500 + 100 * i);
        }
        // A space is added with no readings, so the loop above writes nothing and its one
        // candidate is set here.
        if (space) r->candidates[0] = 32;
        last_ = r;
        return r;
    }
    std::uint16_t single(std::uint16_t code) { return ThaiCodeToClass(code); }
    std::uint16_t cluster(std::vector<std::uint16_t> codes) {
        return static_cast<std::uint16_t>(
            ThaiCodesToClass(codes.data(), static_cast<std::uint16_t>(codes.size())));
    }

    std::int16_t x_ = 0;
};

TEST_F(ThaiScriptPassesTest, SaraAm) {
    ComponentRecord* leading = add({{0x0E32}});
    ComponentRecord* nikhahit = add({{0x0E01, 0x0E4D}});
    ComponentRecord* aa = add({{0x0E32}});
    // The tone mark has to survive: only U+0E4D leaves the cluster, and the consonant keeps
    // U+0E48.
    ComponentRecord* toned = add({{0x0E01, 0x0E4D, 0x0E48}});
    ComponentRecord* aa2 = add({{0x0E32}});
    ComponentRecord* maiHanAkat = add({{0x0E01, 0x0E31}});
    ComponentRecord* aa3 = add({{0x0E32}});
    ComponentRecord* marked = add({{0x0E01, 0x0E31}});
    // Set by hand here; in a full run the shape rules leave this kind on a nikhahit read as U+0E31
    // before a sara aa. The pass must also put the kind back.
    marked->kind = kNikhahitMarked;
    ComponentRecord* aa4 = add({{0x0E32}});
    FormSaraAm(group_);
    EXPECT_EQ(leading->candidates[0], single(0x0E32)) << "no previous component";
    EXPECT_EQ(nikhahit->candidates[0], single(0x0E01));
    EXPECT_EQ(aa->candidates[0], single(0x0E33));
    EXPECT_EQ(toned->candidates[0], cluster({0x0E01, 0x0E48}));
    EXPECT_EQ(aa2->candidates[0], single(0x0E33));
    EXPECT_EQ(maiHanAkat->candidates[0], cluster({0x0E01, 0x0E31})) << "unmarked U+0E31 stays";
    EXPECT_EQ(aa3->candidates[0], single(0x0E32));
    EXPECT_EQ(marked->candidates[0], single(0x0E01));
    EXPECT_EQ(marked->kind, kComponentKind);
    EXPECT_EQ(aa4->candidates[0], single(0x0E33));
}

TEST_F(ThaiScriptPassesTest, ALatinReadingListedInThaiTurnsThai) {
    // The one listed word is spelled by the second readings of n and u, in that order.
    MapThaiWordList({u"\u0E17\u0E19"}, "thai_script_passes_test");
    ComponentRecord* n = add({{'n'}, {0x0E17}});
    ComponentRecord* u = add({{'u'}, {0x0E19}});
    add({}, true);
    ComponentRecord* x = add({{'x'}, {0x0E2D}});
    ComponentRecord* n2 = add({{'n'}, {0x0E17}});
    // Nothing is drawn into the image, so the outcome rests on the scripted candidates.
    LineImage image(500, 20);
    ResolveMixedScriptWordsThai(image.image(), group_, &pool_);
    EXPECT_EQ(n->candidates[0], single(0x0E17));
    EXPECT_EQ(u->candidates[0], single(0x0E19));
    EXPECT_EQ(x->candidates[0], single('x'));
    EXPECT_EQ(n2->candidates[0], single('n')) << "an unlisted word with a Latin-only letter stays Latin";
}

TEST_F(ThaiScriptPassesTest, ThaiWordsBringThaiCandidatesUp) {
    // The first word has one Thai and one Latin best reading, and this letter offers no Latin
    // alternative.
    ComponentRecord* k = add({{0x0E01}});
    ComponentRecord* a = add({{'a'}, {0x0E25}});
    add({}, true);
    // Here two of three best readings are Latin, so the change goes the other way.
    ComponentRecord* thaiRead = add({{0x0E17}, {'n'}});
    ComponentRecord* latin = add({{'x'}});
    ComponentRecord* latin2 = add({{'y'}});
    LineImage image(500, 20);
    ResolveMixedScriptWordsThai(image.image(), group_, &pool_);
    EXPECT_EQ(k->candidates[0], single(0x0E01));
    EXPECT_EQ(a->candidates[0], single(0x0E25)) << "a Thai word takes the Thai reading";
    EXPECT_EQ(thaiRead->candidates[0], single('n')) << "a word of mostly Latin letters takes the Latin one";
    EXPECT_EQ(latin->candidates[0], single('x'));
    EXPECT_EQ(latin2->candidates[0], single('y'));
}

}  // namespace
}  // namespace alphaline::thai
