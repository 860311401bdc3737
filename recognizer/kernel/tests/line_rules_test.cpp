// The later rule passes over a line's best path, on lines laid out from tables: letters between Chinese
// characters, pieces of one character written apart, the line measures and the space merges, letter case,
// small kana and brackets, similar characters on Japanese pages, and line understanding.
#include <gtest/gtest.h>

#include <hwrkernel/line_trace.h>

#include <string>
#include <vector>

#include "kernel/common/line_code_tables.h"
#include "path_fixture.h"

namespace hwrtest::plain {
namespace {

namespace lt = hwr::linetables;

struct LetterRow {
    const char* name;
    char16_t letter, next;
    int leftScore, rightScore;  // of the merges with each neighbour, -1 when never recognised
    std::u16string expect;
};

TEST(MergeByEngBtwChi, TheLetterJoinsTheCheaperNeighbour) {
    const std::vector<LetterRow> rows = {
        {"400 left, 380 right merges right", u'A', u'国', 400, 380, u"中園"},
        {"380 left, 400 right merges left", u'A', u'国', 380, 400, u"榎国"},
        {"equal scores merge nothing", u'A', u'国', 400, 400, u"中A国"},
        {"unrecognised merges count 999 on both sides", u'A', u'国', -1, -1, u"中A国"},
        {"A before 室 stays", u'A', u'室', 400, 380, u"中A室"},
        {"a digit is no letter", u'4', u'国', 400, 380, u"中4国"},
    };
    for (const LetterRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(
            {{box(0, 80, 100), {u'中'}}, {box(85, 30, 100), {row.letter}}, {box(120, 80, 100), {row.next}}});
        if (row.leftScore >= 0) f.entry(0, 2, {u'榎'}, {static_cast<uint16_t>(row.leftScore)});
        if (row.rightScore >= 0) f.entry(1, 2, {u'園'}, {static_cast<uint16_t>(row.rightScore)});
        EXPECT_EQ(k::MergeByEngBtwChi(f.rec), static_cast<int>(row.expect.size()));
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(MergeByEngBtwChi, AnLAfterADigitOrBeforeAnAddressWordStays) {
    for (const char16_t prev : {u'3', u'路', u'中'}) {
        for (const char16_t next : {u'樓', u'国'}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(prev) << " " << static_cast<int>(next));
            PathFixture f(
                {{box(0, 80, 100), {prev}}, {box(85, 30, 100), {u'l'}}, {box(120, 80, 100), {next}}});
            f.entry(1, 2, {u'園'}, {300});
            k::MergeByEngBtwChi(f.rec);
            const bool stays = prev != u'中' || next == u'樓';
            const std::u16string expect =
                stays ? std::u16string{prev, u'l', next} : std::u16string{prev, u'園'};
            EXPECT_EQ(f.path(), expect);
        }
    }
}

TEST(MergeByTouchBlock, PiecesPressedAgainstANeighbour) {
    // A lone character has no neighbour.
    PathFixture one({{box(0, 30, 100), {u'A'}}});
    EXPECT_EQ(k::MergeByTouchBlock(one.rec), 1);
    EXPECT_EQ(k::MergeByEngBtwChi(one.rec), 1);

    // A comma inside the previous character's lower right, whose last stroke ends low at its right edge:
    // the fixture's strokes run from their box's top left to its bottom right.
    PathFixture comma(
        {{box(0, 100, 100), {u'中'}}, {box(80, 15, 20, 120), {u','}}, {box(140, 100, 100), {u'国'}}});
    comma.answer(0, 2, {u'中'});
    k::MergeByTouchBlock(comma.rec);
    EXPECT_EQ(comma.path(), u"中国");

    // The same comma to the right of the character stays.
    PathFixture apart(
        {{box(0, 100, 100), {u'中'}}, {box(102, 15, 20, 120), {u','}}, {box(140, 100, 100), {u'国'}}});
    k::MergeByTouchBlock(apart.rec);
    EXPECT_EQ(apart.path(), u"中,国");

    // A letter overlapping the next Chinese character joins it, on a horizontal line only.
    for (const bool vertical : {false, true}) {
        PathFixture f({{box(0, 80, 100), {u'中'}}, {box(90, 30, 100), {u'i'}}, {box(110, 60, 100), {u'寸'}}},
                      100, vertical);
        f.answer(1, 2, {u'讨'});
        k::MergeByTouchBlock(f.rec);
        EXPECT_EQ(f.path(), vertical ? u"中i寸" : u"中讨");
    }
}

struct OnLineRow {
    const char* name;
    std::vector<BlockSpec> blocks;
    std::u16string expect;
};

TEST(MergeBySpcCodeSeqOnLine, 弓AndANarrowStrokeAre引UnlessDigitsStandBeside) {
    const BlockSpec bow{box(0, 50, 100), {u'弓'}};
    const BlockSpec stroke{box(55, 15, 100), {u'1'}};
    const std::vector<OnLineRow> rows = {
        {"弓 1", {bow, stroke}, u"引"},
        {"中 弓 1 国",
         {{box(-130, 100, 100), {u'中'}}, bow, stroke, {box(120, 100, 100), {u'国'}}},
         u"中引国"},
        {"3 弓 1", {{box(-60, 40, 100), {u'3'}}, bow, stroke}, u"3弓1"},
        {"弓 1 0", {bow, stroke, {box(90, 40, 100), {u'0'}}}, u"弓10"},
        {"a stroke far right of 弓", {bow, {box(90, 15, 100), {u'1'}}}, u"弓1"},
        {"a stroke below 弓's middle", {bow, {box(55, 15, 40, 40), {u'1'}}}, u"弓1"},
    };
    for (const OnLineRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        k::MergeBySpcCodeSeqOnLine(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(MergeBySpcMergeCodeOnLine, PiecesOf们AreJoinedOnHorizontalLinesOnly) {
    for (const bool vertical : {false, true}) {
        PathFixture f({{box(0, 30, 100), {u'亻'}}, {box(35, 60, 100), {u'门'}}}, 100, vertical);
        f.answer(0, 2, {u'们'}, {300});
        k::MergeBySpcMergeCodeOnLine(f.rec);
        EXPECT_EQ(f.path(), vertical ? u"亻门" : u"们");
    }
}

struct HeartRow {
    const char* name;
    std::vector<BlockSpec> blocks;
    int first;  // the two pieces that read 心 merged
    std::u16string expect;
};

TEST(MergeBySpcMergeCodeOnLine, PiecesOf心AreJoinedUnlessTheyAreLettersOfAWord) {
    const std::vector<HeartRow> rows = {
        {"a dot and a hook", {{box(0, 30, 60), {u'丶'}}, {box(35, 60, 60), {u'乚'}}}, 0, u"心"},
        {"e r between h and m",
         {{box(-40, 30, 100), {u'h'}},
          {box(0, 30, 60), {u'e'}},
          {box(35, 60, 60), {u'r'}},
          {box(100, 40, 60), {u'm'}}},
         1,
         u"herm"},
        {"e r after h",
         {{box(-40, 30, 100), {u'h'}}, {box(0, 30, 60), {u'e'}}, {box(35, 60, 60), {u'r'}}},
         1,
         u"her"},
        {"e r alone on the line", {{box(0, 30, 60), {u'e'}}, {box(35, 60, 60), {u'r'}}}, 0, u"心"},
        {"a dot and a letter beside letters",
         {{box(-40, 30, 100), {u'h'}}, {box(0, 30, 60), {u'丶'}}, {box(35, 60, 60), {u'v'}}},
         1,
         u"h心"},
        {"a round digit piece", {{box(0, 30, 60), {u'0'}}, {box(35, 60, 60), {u'乚'}}}, 0, u"0乚"},
    };
    for (const HeartRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        f.answer(row.first, 2, {u'心'}, {300});
        k::MergeBySpcMergeCodeOnLine(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

struct SingleRow {
    const char* name;
    std::vector<BlockSpec> blocks;
    uint16_t merged;
    uint16_t score;
    std::u16string expect;
};

TEST(MergeIfSingleChar, AShortLineThatIsOneCharacter) {
    const BlockSpec you{box(0, 50, 100), {u'又'}};
    const BlockSpec see{box(55, 50, 100), {u'見'}};
    const std::vector<SingleRow> rows = {
        {"又 見 close together at 450", {you, see}, 0x89C0, 450, u"\u89C0"},
        {"又 見 at 451", {you, see}, 0x89C0, 451, u"又見"},
        {"又 見 far apart", {you, {box(90, 50, 100), {u'見'}}}, 0x89C0, 300, u"又見"},
        {"八 twice as wide as high, from a stroke and a symbol",
         {{box(0, 30, 40), {u'ノ'}}, {box(50, 30, 40), {u'\\'}}},
         u'八',
         300,
         u"八"},
        {"八 wider than 2.5 heights",
         {{box(0, 30, 40), {u'ノ'}}, {box(75, 30, 40), {u'\\'}}},
         u'八',
         300,
         u"ノ\\"},
        {"a rare radical merges across a gap",
         {{box(0, 30, 100), {u'亻'}}, {box(75, 60, 100), {u'门'}}},
         u'们',
         300,
         u"们"},
        {"four pieces are no short line",
         {you, see, {box(110, 50, 100), {u'又'}}, {box(165, 50, 100), {u'見'}}},
         0x89C0,
         300,
         u"又見又見"},
    };
    for (const SingleRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        f.answer(0, static_cast<int>(row.blocks.size()), {row.merged}, {row.score});
        k::MergeIfSingleChar(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

// Candidates of the line node's characters, as line extraction leaves them.
void read_nodes(PathFixture& f, const std::u16string& codes, const std::vector<uint32_t>& keys) {
    hwr::bListNode* c = f.rec.line->firstChild;
    for (size_t i = 0; c && i < codes.size(); ++i, c = c->next) {
        c->candCount = 2;
        c->candCode[0] = codes[i];
        c->candCode[1] = u'乙';
        c->candScore[0] = 100;
        c->candScore[1] = 400;
        c->key = i < keys.size() ? keys[i] : 0;
    }
}

std::u16string node_codes(const PathFixture& f) {
    std::u16string out;
    for (const hwr::bListNode* c = f.rec.line->firstChild; c; c = c->next)
        out.push_back(static_cast<char16_t>(c->candCode[0]));
    return out;
}

TEST(MergeBySpaceC, APieceCloseToItsNeighbourJoinsItUnlessPhrasesSeparateThem) {
    struct Row {
        const char* name;
        std::vector<uint32_t> keys;
        uint32_t mode;
        std::u16string expect;
    };
    const uint32_t two = 2u << 16;
    const std::vector<Row> rows = {
        {"in no phrase", {0, 0, 0, 0}, 0, u"中休国"},
        {"in one phrase", {0, two | 1, two | 1, 0}, 0, u"中休国"},
        {"in two phrases", {two, two, two | 1, two | 1}, 0, u"中亻木国"},
        {"inside a phrase of three", {0, (3u << 16) | 1, (3u << 16) | 1, (3u << 16) | 1}, 0, u"中亻木国"},
        {"while writing", {0, 0, 0, 0}, 0x100000, u"中亻木国"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No codes of their own: read_nodes gives the line's pieces theirs.
        PathFixture f({{box(0, 100, 100), {}},
                       {box(150, 30, 100), {}},
                       {box(185, 60, 100), {}},
                       {box(295, 100, 100), {}}});
        f.rec.mode = row.mode;
        read_nodes(f, u"中亻木国", row.keys);
        f.answer(1, 2, {u'休'});
        const int merged = k::MergeBySpaceC(f.rec);
        EXPECT_EQ(node_codes(f), row.expect);
        EXPECT_EQ(merged, row.expect.size() == 3 ? 1 : 0);
    }
}

TEST(LineMeasures, HeightAndSpaceOfTheCjkCharacters) {
    PathFixture f({{box(0, 100, 100), {u'中'}},
                   {box(150, 30, 100), {u'亻'}},
                   {box(185, 60, 100), {u'木'}},
                   {box(295, 100, 100), {u'国'}}});
    EXPECT_EQ(k::AvgCharHeight(f.rec), 100);
    EXPECT_EQ(k::AvgSpaceLine(f.rec), 36);  // gaps 50, 5, 50: all narrow, 105 / 3 + 1
    PathFixture letters({{box(0, 50, 60), {u'a'}}, {box(60, 50, 60), {u'b'}}}, 77);
    EXPECT_EQ(k::AvgCharHeight(letters.rec), 77) << "no CJK character: the stored size";
    EXPECT_EQ(k::AvgSpaceLine(letters.rec), 0);
    PathFixture single({{box(0, 100, 100), {u'中'}}});
    EXPECT_EQ(k::AvgSpaceLine(single.rec), 0);
    EXPECT_EQ(k::MergeBySpace(single.rec), 0);
}

TEST(LineMeasures, ConfidenceOfAReading) {
    struct Row {
        std::vector<uint16_t> scores;
        int expect;
    };
    const std::vector<Row> rows = {
        {{}, 0},         {{399}, 1},  {{400}, 0},  {{100, 117}, 1},
        {{100, 116}, 0}, {{0, 1}, 1}, {{0, 0}, 0}, {{300, 200}, 0},
    };
    for (const Row& row : rows) {
        hwr::bListNode node{};
        node.candCount = static_cast<uint16_t>(row.scores.size());
        for (size_t i = 0; i < row.scores.size(); ++i)
            node.candScore[i] = static_cast<int16_t>(row.scores[i]);
        EXPECT_EQ(k::isConfidenceChar(&node), row.expect) << testing::PrintToString(row.scores);
    }
}

TEST(KanaLookups, TablesAndRanges) {
    EXPECT_EQ(lt::kCharLayoutAttrJapCount, 169);
    int nonZero = 0;
    for (int i = 0; i < lt::kCharLayoutAttrJapCount; ++i)
        nonZero += lt::CharLayoutAttrJap[i] != 0;
    EXPECT_EQ(nonZero, 60);
    EXPECT_EQ(lt::CharLayoutAttrJap[k::Kana2Seq(u'へ')], 7);
    EXPECT_EQ(lt::CharLayoutAttrJap[k::Kana2Seq(u'ン')], 3);
    EXPECT_EQ(lt::CharLayoutAttrJap[k::Kana2Seq(u'か')], 0);
    EXPECT_EQ(k::Kana2Seq(u'ぁ'), 0);
    EXPECT_EQ(k::Kana2Seq(u'ヶ'), 168);
    EXPECT_EQ(k::Kana2Seq(u'ゝ'), -1);
    const std::vector<std::pair<const uint16_t*, int>> presmall = {
        {lt::PreSmallHira1, lt::kPreSmallHira1Count},
        {lt::PreSmallKata1, lt::kPreSmallKata1Count},
        {lt::PreSmallKata2, lt::kPreSmallKata2Count}};
    for (const auto& [table, n] : presmall)
        for (int i = 1; i < n; ++i)
            EXPECT_LT(table[i - 1], table[i]);
    EXPECT_EQ(lt::kPreSmallHira1Count + lt::kPreSmallKata1Count + lt::kPreSmallKata2Count, 34);
    EXPECT_EQ(k::IS_PreSmallKana(u'き', 1), 1);
    EXPECT_EQ(k::IS_PreSmallKana(u'ヴ', 4), 1);
    EXPECT_EQ(k::IS_PreSmallKana(u'ム', 3), 1);
    EXPECT_EQ(k::IS_PreSmallKana(u'き', 3), 0);
    EXPECT_EQ(k::IS_PreSmallKana(u'き', 2), 0);
    EXPECT_EQ(lt::kFlatCodeCount, 15);
    for (int i = 1; i < lt::kFlatCodeCount; ++i)
        EXPECT_LT(lt::FlatCode[i - 1], lt::FlatCode[i]);
    for (const char16_t c : std::u16string(u"一二三四五六七八九十"))
        EXPECT_EQ(k::isChineseNum(c), 1);
    EXPECT_EQ(k::isChineseNum(u'百'), 0);
    EXPECT_EQ(k::isHiraKana(u'ん'), 1);
    EXPECT_EQ(k::isKataKana(u'ん'), 0);
}

TEST(CheckUpperLowerLine, CatTakesItsCaseByTheSizeTest) {
    for (const int capHeight : {100, 55}) {
        SCOPED_TRACE(capHeight);
        PathFixture f(
            {{box(0, 60, capHeight), {u'C', u'c'}}, {box(70, 50, 50), {u'a'}}, {box(130, 30, 90), {u't'}}});
        k::CheckUpperLowerLine(f.rec);
        EXPECT_EQ(f.path(), capHeight == 100 ? u"Cat" : u"cat");
    }
    // An upper-case line turns a same-shape letter up; a line with a non-letter is left alone.
    PathFixture upper({{box(0, 60, 100), {u'A'}}, {box(70, 60, 100), {u'B'}}, {box(140, 60, 60), {u'c'}}});
    k::CheckUpperLowerLine(upper.rec);
    EXPECT_EQ(upper.path(), u"ABC");
    PathFixture mixed({{box(0, 60, 100), {u'A'}}, {box(70, 60, 60), {u'c'}}, {box(140, 60, 100), {u'中'}}});
    k::CheckUpperLowerLine(mixed.rec);
    EXPECT_EQ(mixed.path(), u"Ac中");
}

TEST(CheckSmallKana, SizeAgainstTheNeighboursDecides) {
    struct Row {
        const char* name;
        std::vector<BlockSpec> blocks;
        std::u16string expect;
    };
    const std::vector<Row> rows = {
        {"a lone small katakana becomes large", {{box(0, 50, 50), {u'ッ'}}}, u"ツ"},
        {"a low small っ after a kana stays small",
         {{box(0, 100, 100), {u'き'}}, {box(110, 50, 50), {u'っ'}}},
         u"きっ"},
        {"a full-size つ after a kana becomes small only when it is small",
         {{box(0, 100, 100), {u'き'}}, {box(110, 100, 100), {u'つ'}}},
         u"きつ"},
        {"ゃ after し and shorter than it",
         {{box(0, 100, 100), {u'し'}}, {box(110, 90, 90), {u'や'}}},
         u"しゃ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        k::CheckSmallKana(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(BraceCheck, AnOpeningBracketLeftOpenByANarrowTallStrokeIsADigit) {
    PathFixture f(
        {{box(0, 20, 100), {u'(', u'7', u'1'}}, {box(40, 50, 100), {u'1'}}, {box(100, 50, 100), {u'2'}}});
    k::BraceCheck(f.rec);
    EXPECT_EQ(f.path(), u"712");
    // A closing bracket after a c-shaped one pairs them.
    PathFixture c({{box(0, 40, 100), {u'c'}}, {box(50, 50, 100), {u'1'}}, {box(110, 40, 100), {u')'}}});
    k::BraceCheck(c.rec);
    EXPECT_EQ(c.path(), u"(1)");
}

struct SimRow {
    const char* name;
    std::u16string codes;
    int middleWidth;
    std::u16string expect;
};

TEST(CorrectSimChar, JapaneseLookAlikesByContext) {
    const std::vector<SimRow> rows = {
        {"ニ after 第", u"第ニ回", 80, u"第二回"},
        {"ニ before 室", u"中ニ室", 80, u"中二室"},
        {"ニ elsewhere", u"中ニ回", 80, u"中ニ回"},
        {"力 between hiragana", u"あ力い", 80, u"あカい"},
        {"力 between ideographs", u"中力国", 80, u"中力国"},
        {"一 between ideographs at least S/4 wide", u"中一国", 30, u"中ー国"},
        {"- between ideographs", u"中-国", 30, u"中一国"},
        {"ー between katakana", u"カーナ", 30, u"カーナ"},
        {"ー between digits", u"1ー2", 30, u"1-2"},
    };
    for (const SimRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f({{box(0, 80, 100), {row.codes[0]}},
                       {box(90, row.middleWidth, row.middleWidth == 80 ? 100 : 10, 140), {row.codes[1]}},
                       {box(180, 80, 100), {row.codes[2]}}});
        f.rec.pageType = 3;
        k::CorrectSimChar(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

struct UnderstandingRow {
    const char* name;
    std::vector<BlockSpec> blocks;
    std::u16string expect;
};

TEST(Understanding, LookAlikesInContext) {
    const uint32_t kDigits = HWR_TYPE_CHINESE | HWR_TYPE_DIGIT;
    const std::vector<UnderstandingRow> rows = {
        {"l after A is 1", {{box(0, 60, 100), {u'A'}}, {box(70, 20, 100), {u'l'}}}, u"A1"},
        {"l after A after a Chinese character is 1",
         {{box(-90, 80, 100), {u'中'}}, {box(0, 60, 100), {u'A'}}, {box(70, 20, 100), {u'l'}}},
         u"中A1"},
        {"l after A after a letter stays",
         {{box(-70, 60, 60), {u'x'}}, {box(0, 60, 100), {u'A'}}, {box(70, 20, 100), {u'l'}}},
         u"xAl"},
        {"i between 路 and 段 takes its numeral",
         {{box(0, 80, 100), {u'路'}}, {box(90, 60, 100), {u'i', u'l', u'一'}}, {box(160, 80, 100), {u'段'}}},
         u"路一段"},
        {"i between 路 and 段 without a numeral stays",
         {{box(0, 80, 100), {u'路'}}, {box(90, 60, 100), {u'i', u'l'}}, {box(160, 80, 100), {u'段'}}},
         u"路i段"},
        {"- between two ideographs is 一",
         {{box(0, 80, 100), {u'中'}}, {box(90, 60, 100), {u'-'}}, {box(160, 80, 100), {u'国'}}},
         u"中一国"},
        {"- between two digits stays",
         {{box(0, 50, 100), {u'1'}}, {box(60, 60, 100), {u'-'}}, {box(130, 50, 100), {u'2'}}},
         u"1-2"},
    };
    for (const UnderstandingRow& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        f.rec.recogType = kDigits;
        k::Understanding(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(MergeJapRTPoint, AVoicingMarkAtTheUpperRightJoinsItsKana) {
    struct Row {
        const char* name;
        std::vector<BlockSpec> blocks;
        std::vector<std::pair<int, uint16_t>> answers;  // (first block, reading of it with the next)
        std::u16string expect;
    };
    const BlockSpec ha{box(0, 80, 100), {u'は'}, 3};
    const std::vector<Row> rows = {
        {"は and a close mark", {ha, {box(82, 20, 25, 175), {u'\''}, 2}}, {{0, u'ば'}}, u"ば"},
        {"は and a mark far off", {ha, {box(140, 20, 25, 175), {u'\''}, 2}}, {{0, u'ば'}}, u"は'"},
        {"は and a low mark", {ha, {box(82, 20, 25, 100), {u'\''}, 2}}, {{0, u'ば'}}, u"は'"},
        {"z after a kanji is て",
         {{box(-100, 90, 100), {u'中'}, 4}, {box(0, 80, 100), {u'z'}}, {box(82, 20, 25, 175), {u'\''}, 2}},
         {{1, u'で'}},
         u"中で"},
        {"z after a letter is no kana",
         {{box(-100, 90, 100), {u'a'}}, {box(0, 80, 100), {u'z'}}, {box(82, 20, 25, 175), {u'\''}, 2}},
         {{1, u'で'}},
         u"az'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PathFixture f(row.blocks);
        f.rec.pageType = 3;
        for (const auto& [first, code] : row.answers)
            f.answer(first, 2, {code});
        k::MergeJapRTPoint(f.rec);
        EXPECT_EQ(f.path(), row.expect);
    }
}

TEST(MergeSmallBlock, TwoShortStrokesThatReadいAreMerged) {
    for (const int firstStrokes : {1, 2}) {
        SCOPED_TRACE(firstStrokes);
        PathFixture f({{box(0, 20, 70, 110), {u'l'}, firstStrokes}, {box(40, 15, 50, 130), {u'l'}}});
        f.rec.pageType = 3;
        f.answer(0, 2, {u'い'});
        k::MergeSmallBlock(f.rec);
        EXPECT_EQ(f.path(), firstStrokes == 1 ? u"い" : u"ll");
    }
}

TEST(CheckJapRTPoint, AStrayFirstStrokeOfTheNextCharacterMovesIntoTheVoicedKana) {
    PathFixture f({{box(0, 80, 100), {u'が'}, 2},
                   {box(82, 15, 30, 170), {u'\''}},
                   {box(100, 80, 100), {u'木', u'本'}, 2}});
    f.entry(1, 2, {u'杰', u'林'});
    f.set_path({0, k::kMaxBlocks + 1});
    f.choose(1, 1);
    f.answer(0, 2, {u'が'});
    k::CheckJapRTPoint(f.rec);
    const k::LinePath& p = f.rec.linePath[0];
    ASSERT_EQ(p.count, 2);
    EXPECT_EQ(p.indices[0], k::kMaxBlocks);
    EXPECT_EQ(p.indices[1], 2);
    EXPECT_EQ(f.path(), u"が木");
    // Read without the stroke as something else, the pair stays.
    PathFixture other(
        {{box(0, 80, 100), {u'が'}, 2}, {box(82, 15, 30, 170), {u'\''}}, {box(100, 80, 100), {u'木'}, 2}});
    other.entry(1, 2, {u'杰'});
    other.set_path({0, k::kMaxBlocks + 1});
    other.answer(0, 2, {u'か'});
    k::CheckJapRTPoint(other.rec);
    EXPECT_EQ(other.path(), u"が杰");
}

TEST(MergeFlatChar, SideBySideRadicalsOfOneCharacterJoin) {
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record);
        PathFixture f({{box(0, 30, 100), {u'亻'}, 2}, {box(35, 50, 100), {u'匕'}, 2}});
        f.rec.pageType = 3;
        if (record) f.compositions({u'亻', u'匕', u'化'});
        f.answer(0, 2, {u'化'});
        k::MergeFlatChar(f.rec);
        EXPECT_EQ(f.path(), record ? u"化" : u"亻匕");
    }
    // Without Chinese in the recognition type nothing is looked at.
    PathFixture kanaOnly({{box(0, 30, 100), {u'亻'}, 2}, {box(35, 50, 100), {u'匕'}, 2}});
    kanaOnly.rec.recogType = HWR_TYPE_HIRAGANA;
    kanaOnly.compositions({u'亻', u'匕', u'化'});
    k::MergeFlatChar(kanaOnly.rec);
    EXPECT_EQ(kanaOnly.path(), u"亻匕");
}

}  // namespace
}  // namespace hwrtest::plain
