// The structure recogniser's candidate list, code conversion, case order and whole-character results.
#include <gtest/gtest.h>

#include "recog_state.h"
#include "struct_ink.h"
#include "structrecog/struct_features.h"
#include "structrecog/struct_recog.h"

namespace sr = hwr::structure;
using structtest::arc;
using structtest::line;
using structtest::points;

namespace {

// These tests call the list functions directly, without a recognition call to prepare the shared
// state. Each test therefore starts from an empty list, a cost bar too high to refuse the costs
// used here, and a type that admits lower and upper case but no digits.
class StructList : public ::testing::Test {
  protected:
    void SetUp() override {
        sr::install_recognition_struct();
        sr::no_final = 0;
        sr::min_distance = 20000;
        sr::seq_id_code = -1;
        sr::recognition_type = 6;
        sr::current_type = sr::kLower;
    }
    // Reads the list from best to worst as one string. The narrowing to char is harmless because
    // these tests insert plain ASCII codes.
    std::string codes() const {
        std::string s;
        for (int i = 0; i < sr::no_final; ++i)
            s += static_cast<char>(sr::final_result[i].code);
        return s;
    }
};

// After the first four, 'a' stays before 'c' because both cost 30 and 'a' came first.
TEST_F(StructList, InsertionKeepsCostOrderAndEqualCostsInInsertionOrder) {
    sr::put_in_result_buffer_struct('a', 30);
    sr::put_in_result_buffer_struct('b', 10);
    sr::put_in_result_buffer_struct('c', 30);
    sr::put_in_result_buffer_struct('d', 20);
    EXPECT_EQ(codes(), "bdac");
    // The same code again at a lower cost moves up; at a higher cost it is not added.
    sr::put_in_result_buffer_struct('c', 15);
    // The old entry of 'c' at 30 is gone, so a code appears only once in the list.
    EXPECT_EQ(codes(), "bcda");
    sr::put_in_result_buffer_struct('b', 40);
    EXPECT_EQ(codes(), "bcda");
}

// Costs run from 10 to 21 and the list holds ten, so 'k' at 20 and 'l' at 21 fall out. The bar
// then equals the cost of the last entry, 19 for 'j'.
TEST_F(StructList, FullListDropsItsWorstAndRaisesTheBar) {
    for (int i = 0; i < 12; ++i)
        sr::put_in_result_buffer_struct(static_cast<uint16_t>('a' + i), 10 + i);
    EXPECT_EQ(sr::no_final, 10);
    EXPECT_EQ(codes(), "abcdefghij");
    EXPECT_EQ(sr::min_distance, 19);
    // Admission refuses what cannot enter the full list, and classes outside the type.
    sr::put_in_result_buffer_with_type_struct('z', sr::kLower, 19);
    // A cost of 1 would beat the whole list, so only the class can be the reason for the refusal;
    // 'z' above fails on cost alone, since equalling the bar is not enough.
    sr::put_in_result_buffer_with_type_struct('y', sr::kDigit, 1);
    EXPECT_EQ(codes(), "abcdefghij");
    sr::put_in_result_buffer_with_type_struct('Z', sr::kUpper, 1);
    EXPECT_EQ(codes(), "Zabcdefghi");
    EXPECT_EQ(sr::final_result[0].type, sr::kUpper);
    // Admitting an upper-case candidate records that class in the entry but leaves the current
    // type as it was.
    EXPECT_EQ(sr::current_type, sr::kLower);
}

// Five entries shrink to a, b, c in their old order.
TEST_F(StructList, DuplicatesLeaveTheFirstOfEveryCode) {
    sr::StructCandidate list[6] = {{'a', 1, 3, 4, -1, 0, 0},
                                   {'b', 2, 3, 4, -1, 0, 0},
                                   {'a', 3, -1, 4, -1, 0, 0},
                                   {'c', 4, 2, 4, -1, 0, 0},
                                   {'b', 5, 1, 4, -1, 0, 0}};
    EXPECT_EQ(sr::discard_duplicate_struct(5, list), 3);
    EXPECT_EQ(list[2].code, 'c');
    // The first 'a' came in with 3 and the dropped one with -1; the entry that stays ends up with
    // -1.
    EXPECT_EQ(list[0].seq, -1);
    // An empty list still reports one entry, so a caller cannot use the returned count to detect
    // emptiness.
    EXPECT_EQ(sr::discard_duplicate_struct(0, list), 1);
}

// Moving 'e' to place 1 pushes b, c and d back by one. Placing the new 'x' at 2 pushes 'f' out, so
// the count stays at six. Position 6 is past the last place and changes nothing.
TEST_F(StructList, PlacingACodeMovesOrInsertsWithinSixEntries) {
    sr::StructCandidate list[7] = {};
    const char* start = "abcdef";
    for (int i = 0; i < 6; ++i)
        list[i] = {static_cast<uint16_t>(start[i]), static_cast<int16_t>(i), -1, 4, -1, 0, 0};
    struct Case {
        int pos;
        char code;
        const char* after;
    } cases[] = {{1, 'e', "aebcdf"}, {4, 'a', "bcdeaf"}, {2, 'x', "abxcde"}, {6, 'x', "abcdef"}};
    for (const Case& c : cases) {
        // Every case works on its own copy, as the call rearranges the list in place.
        sr::StructCandidate l[7];
        std::copy(list, list + 7, l);
        const int n = sr::insert_result_struct(c.pos, 6, l, static_cast<uint8_t>(c.code), sr::kLower);
        std::string got;
        for (int i = 0; i < n; ++i)
            got += static_cast<char>(l[i].code);
        EXPECT_EQ(got, c.after) << c.pos << c.code;
        if (c.pos < 6) {
            // The placed code takes on the cost that belonged to its new position: 'e' moves from
            // 4 to 1 and then costs 1, which keeps the costs in rising order.
            EXPECT_EQ(l[c.pos].cost, c.pos);
        }
    }
}

// The other case of the letter is added next to it, turning two entries into three, and 'e' moves
// back unchanged. A height of 55 puts the small letter first and 56 the capital, so the switch
// lies between the two.
TEST_F(StructList, CaseOrderFollowsTheCharactersHeight) {
    struct Case {
        int height;
        const char* order;
    } cases[] = {{55, "cC"}, {40, "cC"}, {56, "Cc"}, {90, "Cc"}};
    for (const Case& c : cases) {
        sr::StructCandidate l[7] = {{'c', 5, -1, sr::kLower, -1, 0, 0}, {'e', 9, -1, sr::kLower, -1, 0, 0}};
        // Entries 1 and 3 are the top and bottom of the character; only their difference changes
        // from case to case.
        sr::char_position[1] = 10;
        sr::char_position[3] = static_cast<int16_t>(10 + c.height);
        const int n = sr::final_tune_struct(0, 2, l);
        ASSERT_EQ(n, 3);
        EXPECT_EQ(l[0].code, static_cast<uint8_t>(c.order[0])) << c.height;
        EXPECT_EQ(l[1].code, static_cast<uint8_t>(c.order[1])) << c.height;
        EXPECT_EQ(l[2].code, 'e');
    }
}

// Runs the whole path from points to codes. Unlike the list tests it sets no list state, because
// the recognition call has to prepare and clear that itself.
class StructRecog : public ::testing::Test {
  protected:
    void SetUp() override { sr::install_recognition_struct(); }
    static const sr::StructResult& recog(const std::vector<structtest::Stroke>& s, int type = 6,
                                         int shape = 1) {
        // The point list lives only for this call, so the returned result must not lean on it.
        const auto p = points(s);
        return *sr::sub_struct(static_cast<sr::StructRecogType>(type), static_cast<int16_t>(shape), p.data());
    }
    // Place of a code in the result, 0 being the best, or -1 when it is absent. Callers must rule
    // out -1 before comparing ranks, as it would pass for a very good one.
    static int rank(const sr::StructResult& r, uint16_t code) {
        for (int i = 0; i < r.count; ++i)
            if (r.codes[i] == code) return i;
        return -1;
    }
};

// With shape 1 the ASCII code sits in the high byte, so '?' (0x3F) becomes 0x3F00. With shape 0 it
// is the full-width GB 2312 character: 0xA3, then 0x3F + 0x80 = 0xBF.
TEST_F(StructRecog, NothingToMatchGivesTheQuestionMark) {
    const point_type empty[] = {{-2, -2}};
    struct Case {
        int shape;
        uint16_t code;
    } cases[] = {{1, 0x3F00}, {0, 0xA3BF}};
    for (const Case& c : cases) {
        const sr::StructResult& r = *sr::sub_struct(6, static_cast<int16_t>(c.shape), empty);
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.codes[0], c.code);
    }
    // Seven strokes are never matched.
    std::vector<structtest::Stroke> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(line(10 * i, 0, 10 * i, 60));
    const sr::StructResult& r = recog(seven);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.codes[0], 0x3F00);
    // The double-byte set answers "not recognised".
    const sr::StructResult& d = *sr::sub_struct(0x101, 1, empty);
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.codes[0], sr::kNotRecognised);
}

TEST_F(StructRecog, CallsLeaveNoStateBehind) {
    const std::vector<structtest::Stroke> s = {arc(50, 50, 25, 30, 0.8, 5.6)};
    // Taken by value, so the comparison still holds if the second call writes to the same result.
    const sr::StructResult first = recog(s);
    EXPECT_EQ(sr::no_final, 0);
    EXPECT_EQ(sr::no_stroke, 0);
    EXPECT_EQ(sr::cursive_ptr, 0);
    const sr::StructResult& second = recog(s);
    ASSERT_EQ(second.count, first.count);
    for (int i = 0; i < first.count; ++i)
        EXPECT_EQ(second.codes[i], first.codes[i]);
}

// A plain vertical line cannot tell the two letters apart, so the test asks only that both are
// among the first three, in either order.
TEST_F(StructRecog, StraightDownStrokeInANarrowBoxIsLOrI) {
    const sr::StructResult& r = recog({line(50, 10, 50, 100, 2)});
    ASSERT_GE(r.count, 2);
    const int l = rank(r, 'l' << 8), I = rank(r, 'I' << 8);
    EXPECT_GE(l, 0);
    EXPECT_GE(I, 0);
    EXPECT_LT(std::max(l, I), 3);
    EXPECT_EQ(rank(r, '1' << 8), -1);  // digits are not asked for
}

// The arc passes both the top and the bottom of its ellipse, so its height is twice ry: 44 is
// below half the box and gives the small letter first, 84 is above it and gives the capital first.
TEST_F(StructRecog, CaseOfSameShapeLettersFollowsTheirSizeInTheBox) {
    // An open bowl, at most half the 111-unit box high and then taller.
    struct Case {
        double ry;
        uint16_t first, second;
    } cases[] = {{22, 'c' << 8, 'C' << 8}, {42, 'C' << 8, 'c' << 8}};
    for (const Case& c : cases) {
        const sr::StructResult& r = recog({arc(50, 55, c.ry * 0.7, c.ry, 0.9, 5.4)});
        ASSERT_GE(r.count, 2);
        EXPECT_EQ(r.codes[0], c.first) << c.ry;
        EXPECT_EQ(r.codes[1], c.second) << c.ry;
    }
}

TEST_F(StructRecog, ShapeModeZeroGivesFullWidthCodes) {
    const std::vector<structtest::Stroke> a = {
        [] {
            // One stroke up to the apex and down again. The second leg leaves out its first point,
            // as the apex (50, 15) already ends the first leg.
            structtest::Stroke s = structtest::lineN(20, 100, 50, 15, 20);
            const structtest::Stroke down = structtest::lineN(50, 15, 80, 100, 20);
            s.insert(s.end(), down.begin() + 1, down.end());
            return s;
        }(),
        structtest::lineN(32, 65, 68, 65, 20)};
    // This result is checked before the next call, since both calls return a reference to a result
    // the recogniser owns.
    const sr::StructResult& shifted = recog(a, 6, 1);
    ASSERT_GE(shifted.count, 1);
    EXPECT_EQ(shifted.codes[0], 'A' << 8);
    const sr::StructResult& full = recog(a, 6, 0);
    ASSERT_GE(full.count, 1);
    // 'A' is 0x41, and 0x41 + 0x80 = 0xC1 follows the lead byte 0xA3.
    EXPECT_EQ(full.codes[0], 0xA3C1);
}

}  // namespace
