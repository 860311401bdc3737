// The Vietnamese mark and tone rules on drawn glyphs: the accent over a dotless stem, breve against tilde,
// a grave beside a circumflex, acute against circumflex, the dot below read as a stroke or as j, and the
// thinning that confirms a grave against a hook above.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline_vietnamese/viet_mark_rules.h"
#include "viet_record_line.h"
#include "viet_rendered_cut.h"

namespace alphaline::vietnamese {
namespace {

using Rows = std::vector<std::string>;

Rows concat(Rows top, const Rows& bottom) {
    top.insert(top.end(), bottom.begin(), bottom.end());
    return top;
}

Rows repeat(const std::string& row, int n) {
    return Rows(static_cast<std::size_t>(n), row);
}

const Rows kAcute = {"....###", "...###.", "..###..", ".###..."};
const Rows kGrave = {"###....", ".###...", "..###..", "...###."};
const Rows kDot = {"..###..", "..###..", "..###.."};
const Rows kStem = repeat("..###..", 15);
// A tilde over the body of an a, both 7 columns wide.
const Rows kTilde = {".##...#", "#..###.", ".......", "......."};
const Rows kBody = repeat(".#####.", 12);

class VietMarkRulesTest : public VietRecordLine {
  protected:
    // A record drawn from `rows` (top row first) reading `readings`.
    ComponentRecord* glyph(const Rows& rows, const Readings& readings) {
        const int x = last_ ? last_->xMax + 3 : 0;
        const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        ComponentRecord* c = append(x, x + w - 1, 0, h - 1, readings);
        draw(c, rows);
        return c;
    }
    char16_t first(const ComponentRecord* c) const { return kClassToCode[c->candidates[0]]; }
    void run(int italic = 0) {
        EXPECT_TRUE(ApplyVietnameseMarkRules(&context_, &pool_, group_, State().engine.classType, 20, 10,
                                             italic, kVietClassMaskTable));
    }
};

TEST_F(VietMarkRulesTest, AccentOverADotlessStem) {
    const Rows blank = {"......."};
    const struct {
        const char* what;
        Rows rows;
        char16_t reading;
        int italic;
        char16_t expected;
    } cases[] = {
        {"l with a rising stroke", concat(concat(kAcute, blank), kStem), u'l', 0, 0xED},
        {"l with a falling stroke", concat(concat(kGrave, blank), kStem), u'l', 0, 0xEC},
        {"l with a dot", concat(concat(kDot, blank), kStem), u'l', 0, u'i'},
        {"l without a blank row", concat(kAcute, kStem), u'l', 0, u'l'},
        {"italic l", concat(concat(kAcute, blank), kStem), u'l', 1, u'l'},
        {"i with a rising stroke", concat(concat(kAcute, blank), kStem), u'i', 0, 0xED},
        {"i with a falling stroke", concat(concat(kGrave, blank), kStem), u'i', 0, 0xEC},
        {"i with a dot", concat(concat(kDot, blank), kStem), u'i', 0, u'i'},
        {"italic i", concat(concat(kGrave, blank), kStem), u'i', 1, u'i'},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* g = glyph(c.rows, {{c.reading, 900}, {u'I', 1200}});
        const std::vector<std::uint8_t> before(g->bitmap, g->bitmap + g->width() * g->height());
        run(c.italic);
        EXPECT_EQ(first(g), c.expected) << c.what;
        EXPECT_EQ(g->distances[0], 900) << c.what;
        // The traces leave the glyph as it was.
        EXPECT_EQ(std::vector<std::uint8_t>(g->bitmap, g->bitmap + g->width() * g->height()), before)
            << c.what;
    }
}

TEST_F(VietMarkRulesTest, BreveAgainstTilde) {
    const Rows breve = {"#.....#", "#.....#", ".#####.", "......."};
    const Rows& tilde = kTilde;
    const Rows& body = kBody;
    const struct {
        const char* what;
        Rows rows;
        Readings readings;
        char16_t expected;
    } cases[] = {
        {"breve, rival second", concat(breve, body), {{0xE3, 900}, {0x103, 1400}}, 0x103},
        {"breve, rival third", concat(breve, body), {{0xE3, 900}, {u'a', 1000}, {0x103, 1400}}, 0x103},
        {"breve, rival fourth",
         concat(breve, body),
         {{0xE3, 900}, {u'a', 1000}, {u'o', 1100}, {0x103, 1400}},
         0xE3},
        {"tilde", concat(tilde, body), {{0xE3, 900}, {0x103, 1000}}, 0xE3},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* g = glyph(c.rows, c.readings);
        EXPECT_EQ(IsBreveMark(g), c.what[0] == 't' ? 2 : 1) << c.what;
        run();
        EXPECT_EQ(first(g), c.expected) << c.what;
    }
}

TEST_F(VietMarkRulesTest, GraveBesideACircumflexAgainstATildeOverIt) {
    const Rows offCentre = {".....##", ".....##", "...#...", "..#.#..", "......."};
    const Rows centred = {"..###..", ".#...#.", ".......", ".......", "......."};
    const Rows body = repeat("#######", 12);
    const struct {
        const char* what;
        Rows rows;
        std::uint16_t rivalDistance;
        int italic;
        char16_t expected;
    } cases[] = {
        {"off-centre mark", concat(offCentre, body), 1300, 0, 0x1EC1},
        {"off-centre mark, far rival", concat(offCentre, body), 1400, 0, 0x1EC5},
        {"off-centre mark, italic line", concat(offCentre, body), 1300, 1, 0x1EC5},
        {"centred symmetric mark", concat(centred, body), 1300, 0, 0x1EC5},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* g = glyph(c.rows, {{0x1EC5, 900}, {0x1EC1, c.rivalDistance}});
        run(c.italic);
        EXPECT_EQ(first(g), c.expected) << c.what;
    }
}

TEST_F(VietMarkRulesTest, AcuteAgainstCircumflexAndTilde) {
    const Rows acute = {".....##", "....##.", "...##..", "......."};
    const Rows circumflex = {"...#...", "..#.#..", ".#...#.", "......."};
    const Rows& tilde = kTilde;
    const Rows& body = kBody;
    const struct {
        const char* what;
        Rows rows;
        Readings readings;
        char16_t expected;
    } cases[] = {
        // ã or â whose mark leaves the lower right of its box empty: á.
        {"acute read as tilde", concat(acute, body), {{0xE3, 900}, {0xE1, 1000}}, 0xE1},
        {"acute read as circumflex", concat(acute, body), {{0xE2, 900}, {0xE1, 1000}}, 0xE1},
        {"acute, far rival", concat(acute, body), {{0xE3, 900}, {0xE1, 1050}}, 0xE3},
        {"circumflex read as ã, rival á", concat(circumflex, body), {{0xE3, 900}, {0xE1, 1000}}, 0xE3},
        // ã against â: the right flank of a circumflex only rises towards its apex.
        {"circumflex read as tilde", concat(circumflex, body), {{0xE3, 900}, {0xE2, 1000}}, 0xE2},
        {"tilde", concat(tilde, body), {{0xE3, 900}, {0xE2, 1000}}, 0xE3},
        {"circumflex, far rival", concat(circumflex, body), {{0xE3, 900}, {0xE2, 1100}}, 0xE3},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* g = glyph(c.rows, c.readings);
        run();
        EXPECT_EQ(first(g), c.expected) << c.what;
    }
}

TEST_F(VietMarkRulesTest, ADotBelowReadAsAStroke) {
    const Rows stroke = repeat("..##...", 12);
    const Rows gap = {"......."};
    const Rows dot = {"..##...", "..##..."};
    const struct {
        const char* what;
        Rows rows;
        char16_t reading, expected;
    } cases[] = {
        {"! with a blank row in its upper half", concat(concat(dot, gap), stroke), u'!', 0x1ECB},
        {"! in one piece", repeat("..##...", 15), u'!', u'!'},
        {"! with its dot below", concat(concat(stroke, gap), dot), u'!', u'!'},
        {"/ with a blank row in its lower half", concat(concat(stroke, gap), dot), u'/', 0x1ECB},
        {"\\ with a blank row in its lower half", concat(concat(stroke, gap), dot), u'\\', 0x1ECB},
        {"/ in one piece", repeat("..##...", 15), u'/', u'/'},
        {"j with a blank row in its lower half", concat(concat(stroke, gap), dot), u'j', 0x1ECB},
        {"j in one piece", concat(repeat("...##..", 12), {"..##...", "##....."}), u'j', u'j'},
    };
    for (const auto& c : cases) {
        restart();
        ComponentRecord* g = glyph(c.rows, {{c.reading, 900}});
        run();
        EXPECT_EQ(first(g), c.expected) << c.what;
    }
}

TEST_F(VietMarkRulesTest, AnIWithItsDotBelowReadAsJ) {
    // FreeSans at 10 pt, 300 dpi: the cut gives the i of "ngh\u1ECB" with both its dots as one glyph that
    // reaches below the baseline; the full tables read it i, with no U+1ECB among their first four, and the
    // stroke rules then put j first (within 15 % of the i). It is still the i with its dot below.
    RenderedCut cut("ngh\xe1\xbb\x8b", "FreeSans", 10, 300);
    ASSERT_TRUE(cut.ok);
    ComponentRecord* group = LineGroup(&cut.pool);
    ComponentRecord* last = group->firstChild;
    int count = 1;
    for (; last->next; last = last->next)
        ++count;
    ASSERT_EQ(count, 4);
    for (ComponentRecord* c = group->firstChild; c; c = c->next)
        c->candidateCount = 0;
    const Readings measured = {{u'j', 2790}, {u'i', 2553}, {u'!', 2700}, {u'|', 2720}};
    last->candidateCount = static_cast<std::uint16_t>(measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        last->candidates[i] = VietCodeToClass(measured[i].first);
        last->distances[i] = measured[i].second;
    }
    EXPECT_TRUE(ApplyVietnameseMarkRules(&context_, &cut.pool, group, State().engine.classType, 20, 10, 0,
                                         kVietClassMaskTable));
    EXPECT_EQ(first(last), 0x1ECB);
}

TEST_F(VietMarkRulesTest, LinesWithoutGlyphsPassUnchanged) {
    run();
    for (int i = 0; i < 2; ++i)
        append(12 * i, 12 * i + 9, 0, 19, {{u' ', 1}})->space = 1;
    run();
    EXPECT_EQ(text(), u"  ");
}

TEST_F(VietMarkRulesTest, ThinningConfirmsTheGraveOnlyWhereAsked) {
    // The reader answers the rival only for a thinned glyph (fewer ink pixels than the drawn one), the
    // first reading otherwise.
    const Rows rows = concat({"##.....", "###....", ".###...", "..###..", "......."}, repeat("#######", 10));
    long drawnInk = 0;
    for (const std::string& r : rows)
        for (char ch : r)
            drawnInk += ch == '#';
    char16_t reading = 0, rival = 0;
    ScriptedVietReader reader([&](const std::uint8_t* bitmap, int w, int h) {
        long ink = 0;
        for (int i = 0; i < w * h; ++i)
            ink += bitmap[i] == 0;
        return Readings{{ink < drawnInk ? rival : reading, 800}};
    });
    readWith(&reader);
    const struct {
        const char* what;
        Readings readings;
        bool thinned;
        char16_t expected;
    } cases[] = {
        {"ẩ with ầ second", {{0x1EA9, 900}, {0x1EA7, 2000}}, true, 0x1EA7},
        {"ể with ề at a gap of 149", {{0x1EC3, 900}, {0x1EC1, 1049}}, true, 0x1EC1},
        {"ể with ề at a gap of 150", {{0x1EC3, 900}, {0x1EC1, 1050}}, false, 0x1EC3},
        {"ổ with ồ at 1299 and a large gap", {{0x1ED5, 200}, {0x1ED3, 1299}}, true, 0x1ED3},
        {"ổ with ồ at 1300 and a gap of 150", {{0x1ED5, 1150}, {0x1ED3, 1300}}, false, 0x1ED5},
        {"ổ with ồ at 1300 and a gap of 149", {{0x1ED5, 1151}, {0x1ED3, 1300}}, true, 0x1ED3},
    };
    for (const auto& c : cases) {
        restart();
        reader.reads = 0;
        reading = c.readings[0].first;
        rival = c.readings[1].first;
        ComponentRecord* g = glyph(rows, c.readings);
        run();
        EXPECT_EQ(reader.reads > 0, c.thinned) << c.what;
        EXPECT_EQ(first(g), c.expected) << c.what;
    }
    // A thinned glyph that keeps reading as the first class is not confirmed after three thinnings.
    restart();
    reader.reads = 0;
    ComponentRecord* g = glyph(rows, {{0x1EA9, 900}, {0x1EA7, 1000}});
    reading = 0x1EA9;
    drawnInk = 0;
    run();
    EXPECT_EQ(reader.reads, 3);
    EXPECT_EQ(first(g), 0x1EA9);
}

TEST(VietThinning, StrokesOfOnePixelStayAndThickOnesThin) {
    // 0 ink, 255 paper; rows from the bottom.
    auto image = [](const Rows& rows) {
        std::vector<std::uint8_t> out;
        for (auto r = rows.rbegin(); r != rows.rend(); ++r)
            for (char ch : *r)
                out.push_back(ch == '#' ? 0 : 255);
        return out;
    };
    const Rows line = {"........", ".######.", "........"};
    std::vector<std::uint8_t> a = image(line), b(a.size(), 255);
    ThinGlyph(a.data(), b.data(), 8, 3, 5);
    EXPECT_EQ(a, image(line));
    const Rows bar = {"............", ".##########.", ".##########.", ".##########.", "............"};
    a = image(bar);
    b.assign(a.size(), 255);
    ThinGlyph(a.data(), b.data(), 12, 5, 10);
    // One row of ink is left over the bar's middle columns.
    for (int x = 3; x <= 8; ++x) {
        int ink = 0;
        for (int y = 0; y < 5; ++y)
            ink += a[static_cast<std::size_t>(y) * 12 + x] == 0;
        EXPECT_EQ(ink, 1) << "column " << x;
    }
}

TEST(VietInkTrace, FollowsOneConnectedChain) {
    ComponentRecord g{};
    const Rows rows = {"#...#", "#....", "###..", "....."};
    std::vector<std::uint8_t> bits;
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        for (char ch : *r)
            bits.push_back(ch == '#' ? 0 : 255);
    g.xMin = 0;
    g.xMax = 4;
    g.yMin = 0;
    g.yMax = 3;
    g.bitmap = bits.data();
    TraceInkChain(&g, 3, 0, 2);
    // The hook is followed to its end; the lone pixel at the top right is not reached.
    // The chain steps diagonally where it can: the corner pixel below the start's stroke stays unvisited.
    const Rows traced = {"1...#", "1....", "#11..", "....."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const char want = traced[3 - y][x];
            const std::uint8_t v = bits[static_cast<std::size_t>(y) * 5 + x];
            EXPECT_EQ(v, want == '1' ? 1 : want == '#' ? 0 : 255) << x << "," << y;
        }
}

}  // namespace
}  // namespace alphaline::vietnamese
