// Trajectory preparation: joining strokes with pen-up points, equal-length resampling, smoothing, the
// direction histogram, direction symbols and codeword quantisation.
#include <gtest/gtest.h>
#include <hwrfeature/trajectory.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace hwr {
namespace {

struct Joined {
    int16_t length;
    std::vector<point_type> points;
    std::vector<uint8_t> ids;
    std::vector<int16_t> counts;
};

Joined join(const std::vector<std::vector<point_type>>& strokes) {
    size_t total = 0;
    for (const auto& s : strokes)
        total += s.size();
    std::vector<point_type> in(std::max<size_t>(total, kMaxTrajectoryPoints));
    Joined j;
    size_t at = 0;
    for (const auto& s : strokes) {
        for (const point_type& p : s)
            in[at++] = p;
        j.counts.push_back(static_cast<int16_t>(s.size()));
    }
    j.points.resize(kMaxTrajectoryPoints);
    j.ids.resize(kMaxTrajectoryPoints);
    j.length = filldarkpoint(in.data(), j.counts.data(), static_cast<int>(strokes.size()), j.points.data(),
                             j.ids.data());
    if (j.length > 0) {
        j.points.resize(static_cast<size_t>(j.length));
        j.ids.resize(static_cast<size_t>(j.length));
    }
    return j;
}

TEST(Trajectory, OneStrokeHasNoPenUpPoints) {
    const Joined j = join({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}});
    ASSERT_EQ(j.length, 4);
    for (uint8_t id : j.ids)
        EXPECT_EQ(id, 1);
    // Small characters are moved into the x16 frame.
    EXPECT_EQ(j.points[1].x, 10 * 16 + 560);
    EXPECT_EQ(j.points[1].y, 560);
}

TEST(Trajectory, CloseStrokesJoinDirectlyFarOnesGetPenUpPoints) {
    // Longest real segment 160 x 16; the second stroke starts 1 unit (16) past the first one's end.
    const Joined close = join({{{0, 0}, {80, 0}, {160, 0}}, {{161, 0}, {161, 80}}});
    ASSERT_EQ(close.length, 5);
    for (int i = 0; i < close.length; ++i)
        EXPECT_EQ(close.ids[i], i < 3 ? 1 : 2);

    // A gap of many segment lengths is filled with id-0 points between the extrapolated end and the start.
    const Joined far = join({{{0, 0}, {10, 0}, {20, 0}}, {{20, 200}, {30, 200}}});
    ASSERT_GT(far.length, 5);
    int penUp = 0;
    for (uint8_t id : far.ids)
        penUp += id == 0;
    EXPECT_GT(penUp, 1);
    EXPECT_EQ(far.ids[3], 0);
    EXPECT_EQ(far.points[3].x, 30 * 16 + 560);  // the first stroke's end plus its mean step
    EXPECT_EQ(far.ids.back(), 2);
}

TEST(Trajectory, LongSegmentsAreDensified) {
    // Wide characters keep their coordinates: a segment of 8,000 gets points at a third and two thirds,
    // one of 3,999 gets none.
    const Joined j = join({{{0, 0}, {8000, 0}, {8000, 3999}, {8001, 3999}}});
    ASSERT_EQ(j.length, 6);
    EXPECT_EQ(j.points[1].x, 2666);
    EXPECT_EQ(j.points[2].x, 5333);
    EXPECT_EQ(j.points[3].x, 8000);
    EXPECT_EQ(j.points[4].y, 3999);
    EXPECT_EQ(j.counts[0], 6);
}

TEST(Trajectory, LimitsFail) {
    std::vector<std::vector<point_type>> many(37, std::vector<point_type>{{0, 0}, {5, 5}});
    EXPECT_EQ(join(many).length, -1);
    EXPECT_EQ(join({{{0, 0}, {5, 5}, {9, 9}}}).length, -1);
    EXPECT_EQ(join({std::vector<point_type>(1001, point_type{3, 3})}).length, -1);
    // Densifying past 1,000 points fails too.
    std::vector<point_type> zigzag;
    for (int i = 0; i < 200; ++i)
        zigzag.push_back({0, static_cast<int16_t>(i % 2 ? 30000 : 0)});
    EXPECT_EQ(join({zigzag}).length, -1);
    // 1,000 points in two strokes leave no room for the pen-up points between them.
    std::vector<point_type> left(500, point_type{0, 0}), right(500, point_type{0, 0});
    for (int i = 0; i < 500; ++i) {
        left[i] = {static_cast<int16_t>(i), 0};
        right[i] = {static_cast<int16_t>(i), 1000};
    }
    EXPECT_EQ(join({left, right}).length, -1);
}

TEST(Trajectory, EqualLengthSpacesPointsEvenly) {
    const std::vector<point_type> src = {{0, 0}, {100, 0}, {1000, 0}};
    const std::vector<uint8_t> ids = {1, 1, 2};
    std::vector<point_type> out(11);
    std::vector<uint8_t> outIds(11);
    ASSERT_EQ(equal_length(src.data(), 3, out.data(), 11, ids.data(), outIds.data()), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(out[i].x, 100 * i, 2) << i;
    EXPECT_EQ(outIds[0], 1);
    EXPECT_EQ(outIds[5], 1);  // points inside a segment take its first point's id
    EXPECT_EQ(outIds[10], 2);
    // No length: no resampling.
    const std::vector<point_type> still = {{5, 5}, {5, 5}};
    EXPECT_EQ(equal_length(still.data(), 2, out.data(), 5, ids.data(), outIds.data()), -1);
}

TEST(Trajectory, SmoothingKeepsLinesAndScales) {
    std::vector<point_type> line;
    for (int i = 0; i < 9; ++i)
        line.push_back({static_cast<int16_t>(100 * i), static_cast<int16_t>(50 * i)});
    std::vector<point_type> out(9);
    strokesmooth(line.data(), out.data(), 9);
    // Centred on the mean; x spans twice the mean absolute deviation times 6,400 / l.
    EXPECT_EQ(out[4].x, 0);
    EXPECT_EQ(out[4].y, 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out[i].x, -out[8 - i].x);
        EXPECT_NEAR(out[i].y * 2, out[i].x, 2) << i;  // still on the line
    }
    // Mean absolute deviation of x is 222 (of 0..800 around 400): l = 444.
    EXPECT_EQ(out[0].x, -400 * 6400 / 444);
}

TEST(Trajectory, Dir4) {
    struct Case {
        int dx, dy, want;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 1, 2}, {-1, 1, 3}, {1, -1, 3}, {-5, 0, 0}, {1, 10, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(dir4(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
    EXPECT_EQ(transform(-1), 0);
    EXPECT_EQ(transform(113), 7);
    EXPECT_EQ(transform(47), 2);
    EXPECT_EQ(thd(40000), 32767);
    EXPECT_EQ(thd(-40000), -32768);
}

TEST(Trajectory, ImageCountsStepsAlongTheStroke) {
    // A horizontal stroke from u = 10 to u = 40 along y cell 0: 30 unit steps over cells 0..2, then the end.
    const std::vector<point_type> pts = {{-5400, -6000}, {-2400, -6000}};
    const std::vector<uint8_t> ids = {1, 1};
    int16_t hist[kImageBins];
    compute_image(pts.data(), 2, hist, ids.data());
    EXPECT_EQ(std::accumulate(hist, hist + kImageBins, 0), 31);
    EXPECT_EQ(hist[0 * 32 + 0], 6);  // u 10 .. 15
    EXPECT_EQ(hist[1 * 32 + 0], 16);
    EXPECT_EQ(hist[2 * 32 + 0], 9);  // u 32 .. 40, with the end point
    // Pen-up points are skipped, and a move to another stroke across cells adds nothing.
    const std::vector<point_type> two = {{-5400, -6000}, {0, 0}, {3000, 3000}};
    const std::vector<uint8_t> twoIds = {1, 0, 2};
    compute_image(two.data(), 3, hist, twoIds.data());
    EXPECT_EQ(std::accumulate(hist, hist + kImageBins, 0), 1);
    compute_image(two.data(), -1, hist, twoIds.data());
    EXPECT_EQ(std::accumulate(hist, hist + kImageBins, 0), 0);
}

std::vector<uint8_t> le16(const std::vector<int16_t>& v) {
    std::vector<uint8_t> b;
    for (int16_t w : v) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    }
    return b;
}

TEST(Trajectory, QuantisationTakesTheFirstNearestCodeword) {
    const std::vector<uint8_t> book = le16({0, 0, 10, 0, 10, 0, -10, 0});
    const DataView view{book.data(), static_cast<uint32_t>(book.size())};
    const int16_t vectors[] = {9, 1, -4, 0, 5, 0};
    uint8_t out[3];
    ASSERT_TRUE(quantizedata(vectors, 3, 2, view, 0, 4, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);  // 0 and 10 are equally near: the first wins
    EXPECT_FALSE(quantizedata(vectors, 3, 2, view, 0, 5, out));
    EXPECT_FALSE(quantizedata(vectors, 3, 2, view, 4, 4, out));
}

TEST(Trajectory, SymbolsFollowTheDirection) {
    // Codewords: 32 directions on a circle; a straight stroke to the right reads one symbol throughout.
    std::vector<int16_t> words;
    for (int c = 0; c < kCodewords; ++c) {
        words.push_back(static_cast<int16_t>(c == 0 ? 1000 : (c == 8 ? 0 : -1000)));
        words.push_back(static_cast<int16_t>(c == 8 ? 1000 : 0));
    }
    const std::vector<uint8_t> book = le16(words);
    const DataView view{book.data(), static_cast<uint32_t>(book.size())};
    std::vector<point_type> line;
    for (int i = 0; i < 20; ++i)
        line.push_back({static_cast<int16_t>(-8000 + 800 * i), 0});
    point_type work[249];
    uint8_t symbols[248];
    const int r = get_qvector(view, line.data(), 20, work, symbols);
    EXPECT_EQ(r, 18);  // 15,200 / 800 = 19 points
    for (int i = 0; i < r; ++i)
        EXPECT_EQ(symbols[i], 0);
    EXPECT_EQ(get_qvector(DataView{book.data(), 100}, line.data(), 20, work, symbols), -1);
    // Short trajectories still give ten points.
    EXPECT_EQ(get_qvector(view, line.data(), 1, work, symbols), 9);
}

}  // namespace
}  // namespace hwr
