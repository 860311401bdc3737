// The vote between passes and decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "add_on_review.h"
#include "vote.h"

namespace {

using ocr::barcode::CandidateTable;

// These values index the second dimension of the pass table. Their order counts, as a tie between
// decoders goes to the smaller index.
enum Decoder { kCode128 = 0, kEan13 = 1, kCode39 = 5, kInterleaved = 7 };

// Starts all zero, so an unset slot has score 0 and empty text. The setters return the object
// itself, which lets a test chain them on a temporary and vote in one expression.
struct Table {
    Table() { std::memset(&table, 0, sizeof table); }
    Table& set(int pass, int decoder, const char* text, std::uint32_t score) {
        std::strcpy(table.pass[pass][decoder].text, text);
        table.pass[pass][decoder].score = score;
        return *this;
    }
    Table& postnet(const char* text, std::uint32_t score) {
        std::strcpy(table.postnet.text, text);
        table.postnet.score = score;
        return *this;
    }
    // The buffer is filled beforehand, so a vote that writes nothing shows up as "untouched" and
    // differs from one that writes an empty text.
    std::string vote(std::int32_t* best = nullptr) const {
        char result[40] = "untouched";
        const std::int32_t b = ocr::barcode::VoteOnCandidates(table, result);
        if (best) *best = b;
        return result;
    }
    CandidateTable table;
};

TEST(Vote, EanUpcTakesTheLargestScoreWithoutComparingTexts) {
    std::int32_t best = 0;
    // an add-on read on one pass beats a plain read on two others
    EXPECT_EQ(Table()
                  .set(0, kEan13, "5901234123457", 59)
                  .set(1, kEan13, "590123412345712345", 91)
                  .set(2, kEan13, "5901234123457", 59)
                  .vote(&best),
              "590123412345712345");
    EXPECT_EQ(best, 91);
    // Equal scores go to the later pass: 59 against 59 gives pass 1 here, and pass 2 below, where
    // the unset pass 1 between them scores 0.
    EXPECT_EQ(ocr::barcode::ChoosePass(Table().set(0, kEan13, "a", 59).set(1, kEan13, "b", 59).table, kEan13),
              1);
    EXPECT_EQ(ocr::barcode::ChoosePass(Table().set(0, kEan13, "a", 59).set(2, kEan13, "c", 59).table, kEan13),
              2);
}

TEST(Vote, OtherDecodersTakeALaterPassOnlyWhenTextsAgree) {
    struct Case {
        const char* p1;
        const char* p2;
        const char* p3;
        int pass;
    };
    const Case cases[] = {
        {"ABCD", "ABCE", nullptr, 0},  // pass 2 disagrees: pass 1 stays
        {"ABCD", "ABCD", nullptr, 1}, {"ABCD", "WXYZ", "WXYZ", 2},   {"ABCD", "WXYZ", "ABCD", 2},
        {"ABCD", "WXYZ", "QQQQ", 0},  {nullptr, "ABCD", nullptr, 0},  // pass 1 empty: its (empty) slot is
                                                                      // chosen, and nothing wins
    };
    for (const Case& c : cases) {
        Table t;
        if (c.p1) t.set(0, kCode39, c.p1, 59);
        if (c.p2) t.set(1, kCode39, c.p2, 59);
        if (c.p3) t.set(2, kCode39, c.p3, 59);
        EXPECT_EQ(ocr::barcode::ChoosePass(t.table, kCode39), c.pass) << c.p1 << " " << c.p2;
    }
    // Pass 0 is chosen with its score of 0, so the 59 on pass 1 never reaches the comparison
    // between decoders.
    EXPECT_EQ(Table().set(1, kCode39, "ABCD", 59).vote(), "untouched");
}

TEST(Vote, LargerScoreWinsAndTiesKeepTheEarlierDecoder) {
    EXPECT_EQ(Table().set(0, kCode128, "short", 43).set(0, kCode39, "longer", 59).vote(), "longer");
    EXPECT_EQ(Table().set(0, kEan13, "ean", 59).set(0, kCode39, "c39", 59).vote(), "ean");
}

TEST(Vote, PostnetWinsOnlyOverSmallerScores) {
    // Postnet needs a strictly larger score: 30 against 30 keeps the interleaved text, 30 against
    // 27 replaces it.
    EXPECT_EQ(Table().set(0, kInterleaved, "1234", 30).postnet("12345", 30).vote(), "1234");
    EXPECT_EQ(Table().set(0, kInterleaved, "1234", 27).postnet("12345", 30).vote(), "12345");
    std::int32_t best = 0;
    EXPECT_EQ(Table().vote(&best), "untouched");
    EXPECT_EQ(best, 0);
}

// The refusal has to run before the vote, and it changes the table: the vote takes the same table
// afterwards and must find no score for a refused decoder. A plain read beside the same 13 digits
// with an add-on is no disagreement, and the longer text wins with 73 over 59.
TEST(Vote, EanUpcPassesThatReadDifferentSymbolsGiveNoText) {
    struct Case {
        const char* name;
        const char* texts[3];
        std::uint32_t scores[3];
        const char* text;  // the vote's, "" for none
    };
    const Case cases[] = {
        // a misread whose check digit holds, on the pass the score would take
        {"one digit apart", {"2129404892078", "", "1129184892078"}, {59, 0, 59}, ""},
        {"add-ons apart", {"590123412345712", "590123412345713", ""}, {73, 73, 0}, ""},
        {"plain and with its add-on",
         {"5901234123457", "590123412345712", "5901234123457"},
         {59, 73, 59},
         "590123412345712"},
        {"one pass", {"", "5901234123457", ""}, {0, 59, 0}, "5901234123457"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        // A score of 0 stands for a pass that read nothing, so its slot stays zeroed.
        for (int p = 0; p < 3; ++p)
            if (c.scores[p]) t.set(p, kEan13, c.texts[p], c.scores[p]);
        const bool refused = ocr::barcode::RefuseDisagreeingPasses(t.table, kEan13);
        EXPECT_EQ(refused, *c.text == 0);
        std::int32_t best = 0;
        const std::string text = t.vote(&best);
        // With a best of 0 the buffer still holds "untouched", which is mapped to an empty string
        // to match the table of cases.
        EXPECT_EQ(best != 0 ? text : std::string(), c.text);
    }
}

}  // namespace
