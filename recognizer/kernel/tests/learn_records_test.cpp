// Learn-string records through the kernel's entry points, in both builds' layouts: sizes, the string
// limit, listing, updating, deleting, reloading, and learn files written by someone else.
#include <cstring>

#include "kernel_fixture.h"

namespace hwrtest {
namespace {

// Builds learn files in memory and drives the record entry points over them, checking both the
// return codes and the bytes left behind. A test makes a zeroed buffer with its length word, opens
// a handle on it, adds records with synthetic ink, then reads the header fields at the byte
// offsets of that build. The buffer belongs to the test and outlives the handle, so a second
// handle on the same bytes stands for reloading a saved file. Header integers are read low byte
// first, whereas string codes are stored high byte first.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
}
uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// One stroke of `n` distinct points along two sides of a box, as a page list.
std::vector<point_type> corner_ink(int n) {
    std::vector<point_type> ink;
    // With 40 points, 20 climb x = 200 from y = 100 to 860 in steps of 40; the other 20 run from x
    // = 230 to 800 while y falls from 900 to 843, so no two points coincide.
    const int half = n / 2;
    for (int i = 0; i < half; ++i)
        ink.push_back({static_cast<int16_t>(200), static_cast<int16_t>(100 + 800 * i / half)});
    for (int i = 0; i < n - half; ++i)
        ink.push_back(
            {static_cast<int16_t>(200 + 600 * (i + 1) / (n - half)), static_cast<int16_t>(900 - 3 * i)});
    ink.push_back({-1, -1});
    ink.push_back({-2, -2});
    return ink;
}

// Byte offsets from the start of the body, which begins after the 4-byte length word; `header` is
// also where the first record starts.
struct Layout {
    size_t count, used, free, header;
};
constexpr Layout kA1{6, 8, 12, 16}, kA0{4, 6, 10, 14};

// A handle of either build with a learn buffer of length word L (its bytes after the word kept across
// handles, as the class surface keeps the file).
struct LearnHandle {
    // Members are initialised in this order: `k` is built on `file.base()`, so the mapping must
    // come first, and it is then destroyed after `k`.
    MappedFile file{fixture_bytes()};
    std::vector<uint8_t>& learn;
    Handle k;
    const Layout& l;
    LearnHandle(std::vector<uint8_t>& buffer, const Build& build)
        : learn(buffer), k(file.base(), build), l(&build == &kEnglish ? kA0 : kA1) {
        // The learn buffer has to be attached before set-up, which is the step that checks the
        // records already in it.
        k.get()->pLearnDict = learn.data();
        EXPECT_EQ(k.setUp(), 0);
    }
    uint8_t* body() { return learn.data() + 4; }
    uint32_t used() { return get32(body() + l.used); }
    uint32_t freeBytes() { return get32(body() + l.free); }
    int count() { return get16(body() + l.count); }
};

std::vector<uint8_t> fresh_buffer(uint32_t L = HWR_LEARN_FILE_SIZE) {
    std::vector<uint8_t> b(4 + static_cast<size_t>(L), 0);
    std::memcpy(b.data(), &L, 4);
    return b;
}

uint16_t (*const kBuildRecord[])(HWRData*, int16_t, const uint16_t*, const point_type*) = {
    QZHWRBuildLearnRecord, QZHWRBuildLearnRecord_eng};

TEST(LearnRecords, SizesAndTheStringLimit) {
    for (int b = 0; b < 2; ++b) {
        const Build& build = b == 0 ? kPlain : kEnglish;
        auto buffer = fresh_buffer();
        LearnHandle h(buffer, build);
        const uint32_t used0 = h.used(), free0 = h.freeBytes();
        EXPECT_EQ(used0, h.l.header) << build.name;
        const uint16_t abc[] = {'a', 'b', 0x4E2D};
        ASSERT_EQ(kBuildRecord[b](h.k.get(), 3, abc, corner_ink(40).data()), 0) << build.name;
        EXPECT_EQ(h.count(), 1);
        EXPECT_EQ(h.used() - used0, 186u) << build.name;
        EXPECT_EQ(free0 - h.freeBytes(), 186u);
        // Codes are stored big-endian.
        EXPECT_EQ(h.body()[h.l.header + 4 + 4], 0x4E);
        std::vector<uint16_t> many(600, 'x');
        ASSERT_EQ(kBuildRecord[b](h.k.get(), 600, many.data(), corner_ink(40).data()), 0);
        // The second record begins 186 bytes past the header, and its first word is the string
        // length in bytes: 600 codes are cut to 512, giving 512 * 2 = 1024.
        EXPECT_EQ(get16(h.body() + h.l.header + 186), 1024);  // 512 codes
        EXPECT_EQ(kBuildRecord[b](h.k.get(), 0, abc, corner_ink(40).data()), 16);
        EXPECT_EQ(kBuildRecord[b](h.k.get(), -3, abc, corner_ink(40).data()), 16);
    }
}

TEST(LearnRecords, ListUpdateDelete) {
    auto buffer = fresh_buffer();
    LearnHandle h(buffer, kPlain);
    HWRData* d = h.k.get();
    const uint16_t s0[] = {'o', 'n', 'e'}, s1[] = {'t', 'w', 'o'}, s2[] = {'s', 'i', 'x'};
    ASSERT_EQ(QZHWRBuildLearnRecord(d, 3, s0, corner_ink(40).data()), 0);
    ASSERT_EQ(QZHWRBuildLearnRecord(d, 3, s1, corner_ink(60).data()), 0);
    ASSERT_EQ(QZHWRBuildLearnRecord(d, 3, s2, corner_ink(30).data()), 0);
    int16_t n = 0;
    ASSERT_EQ(QZHWRGetLearnRecordCount(d, &n), 0);
    EXPECT_EQ(n, 3);
    HWRLearnRecord r;
    ASSERT_EQ(QZHWRGetLearnRecord(d, 1, &r), 0);
    EXPECT_EQ(r.codeCount, 3);
    EXPECT_EQ(r.pointCount, 60);
    EXPECT_EQ(r.codes[0], 't');
    EXPECT_EQ(r.width, 64);
    // The last of the 60 ink pairs is an end marker of two 0xFF bytes, so `pointCount` includes
    // it.
    EXPECT_EQ(r.ink[2 * 59], 0xFF);
    EXPECT_EQ(r.ink[2 * 59 + 1], 0xFF);
    // Reading out of range still returns 0 and reports the miss through `codeCount` = -1; updating
    // and deleting return 19 instead.
    EXPECT_EQ(QZHWRGetLearnRecord(d, 3, &r), 0);
    EXPECT_EQ(r.codeCount, -1);
    EXPECT_EQ(QZHWRGetLearnRecord(d, -1, &r), 0);
    EXPECT_EQ(r.codeCount, -1);

    // Same length in place; longer and shorter strings move the records after them.
    const uint32_t used = h.used();
    const uint16_t same[] = {'T', 'W', 'O'}, longer[] = {'t', 'w', 'e', 'l', 'v', 'e'}, shorter[] = {'2'};
    ASSERT_EQ(QZHWRUpdateLearnStringInRecord(d, 1, 3, same), 0);
    EXPECT_EQ(h.used(), used);
    // Each code takes two bytes: going from 3 to 6 codes adds 6, and going on to 1 code ends two
    // codes below the start, hence `used - 4`.
    ASSERT_EQ(QZHWRUpdateLearnStringInRecord(d, 0, 6, longer), 0);
    EXPECT_EQ(h.used(), used + 6);
    ASSERT_EQ(QZHWRUpdateLearnStringInRecord(d, 0, 1, shorter), 0);
    EXPECT_EQ(h.used(), used - 4);
    ASSERT_EQ(QZHWRGetLearnRecord(d, 0, &r), 0);
    EXPECT_EQ(r.codeCount, 1);
    EXPECT_EQ(r.codes[0], '2');
    ASSERT_EQ(QZHWRGetLearnRecord(d, 2, &r), 0);
    EXPECT_EQ(r.codes[2], 'x');
    EXPECT_EQ(r.pointCount, 30);
    EXPECT_EQ(QZHWRUpdateLearnStringInRecord(d, 3, 1, shorter), 19);
    EXPECT_EQ(QZHWRUpdateLearnStringInRecord(d, -1, 1, shorter), 19);
    // One code above the limit is refused here, where building a record shortens the string
    // instead. The array holds a single code, so the length must be rejected before the codes are
    // read.
    EXPECT_EQ(QZHWRUpdateLearnStringInRecord(d, 0, 513, shorter), 18);

    ASSERT_EQ(QZHWRDeleteLearnRecord(d, 0), 0);
    ASSERT_EQ(QZHWRGetLearnRecordCount(d, &n), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(QZHWRGetLearnRecord(d, 0, &r), 0);
    EXPECT_EQ(r.codes[0], 'T');
    ASSERT_EQ(QZHWRGetLearnRecord(d, 1, &r), 0);
    EXPECT_EQ(r.codes[0], 's');
    EXPECT_EQ(QZHWRDeleteLearnRecord(d, 2), 19);
    EXPECT_EQ(QZHWRDeleteLearnRecord(d, -1), 19);
}

TEST(LearnRecords, FullFilesRefuseAndSayWhy) {
    // Room for one record of 186 bytes and no more.
    auto buffer = fresh_buffer(16 + 186 + 50);
    LearnHandle h(buffer, kPlain);
    HWRData* d = h.k.get();
    const uint16_t s[] = {'a', 'b', 'c'};
    ASSERT_EQ(QZHWRBuildLearnRecord(d, 3, s, corner_ink(40).data()), 0);
    EXPECT_EQ(QZHWRBuildLearnRecord(d, 3, s, corner_ink(40).data()), 16);
    std::vector<uint16_t> wide(40, 'w');
    // One record leaves 50 bytes free. Going from 3 to 40 codes needs 37 * 2 = 74 more, and the
    // read below shows that a refused update leaves the old string in place.
    EXPECT_EQ(QZHWRUpdateLearnStringInRecord(d, 0, 40, wide.data()), 19);
    HWRLearnRecord r;
    ASSERT_EQ(QZHWRGetLearnRecord(d, 0, &r), 0);
    EXPECT_EQ(r.codeCount, 3);
    // A length word of 0 means no learn file.
    auto none = fresh_buffer(0);
    LearnHandle z(none, kPlain);
    int16_t n = -1;
    ASSERT_EQ(QZHWRGetLearnRecordCount(z.k.get(), &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(QZHWRBuildLearnRecord(z.k.get(), 3, s, corner_ink(40).data()), 16);
}

TEST(LearnRecords, LongInkSurvivesAReload) {
    auto buffer = fresh_buffer();
    {
        LearnHandle h(buffer, kPlain);
        const uint16_t s[] = {'l', 'o', 'n', 'g'};
        ASSERT_EQ(QZHWRBuildLearnRecord(h.k.get(), 4, s, corner_ink(600).data()), 0);
        HWRLearnRecord r;
        ASSERT_EQ(QZHWRGetLearnRecord(h.k.get(), 0, &r), 0);
        EXPECT_LE(r.pointCount, 510);
        EXPECT_GE(r.pointCount, 200);
    }
    LearnHandle again(buffer, kPlain);
    EXPECT_EQ(again.count(), 1);
}

TEST(LearnRecords, CraftedFilesStayInsideTheBuffer) {
    auto buffer = fresh_buffer();
    {
        LearnHandle h(buffer, kPlain);
        const uint16_t s[] = {'a', 'b', 'c'};
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(QZHWRBuildLearnRecord(h.k.get(), 3, s, corner_ink(40).data()), 0);
        // After set-up, the count is raised and the second record claims to run past the buffer.
        uint8_t* b = h.body();
        // In the plain layout offset 6 is the count and 16 + 186 the second record, whose word at
        // +2 becomes 0x01FF.
        b[6] = 200;
        b[16 + 186 + 2] = 0xFF;
        b[16 + 186 + 3] = 0x01;
        int16_t n = 0;
        ASSERT_EQ(QZHWRGetLearnRecordCount(h.k.get(), &n), 0);
        // The answer comes from the records that fit, here just the first, and not from the raised
        // count field.
        EXPECT_EQ(n, 1);
        HWRLearnRecord r;
        ASSERT_EQ(QZHWRGetLearnRecord(h.k.get(), 1, &r), 0);
        EXPECT_EQ(r.codeCount, -1);
        EXPECT_EQ(QZHWRDeleteLearnRecord(h.k.get(), 2), 19);
        // A used field past the buffer's length is not trusted either.
        b[8] = b[9] = b[10] = b[11] = 0xFF;
        ASSERT_EQ(QZHWRGetLearnRecordCount(h.k.get(), &n), 0);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(QZHWRBuildLearnRecord(h.k.get(), 3, s, corner_ink(40).data()), 0);
    }
    // A string length of 1,026 ends the file at set-up.
    auto bad = fresh_buffer();
    {
        LearnHandle h(bad, kPlain);
        const uint16_t s[] = {'a', 'b', 'c'};
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(QZHWRBuildLearnRecord(h.k.get(), 3, s, corner_ink(40).data()), 0);
        // The two bytes make 0x0402 = 1,026, or 513 codes, one more than a record may hold; the
        // reload keeps the record before it.
        h.body()[16 + 186] = 0x02;
        h.body()[16 + 186 + 1] = 0x04;
    }
    LearnHandle again(bad, kPlain);
    EXPECT_EQ(again.count(), 1);
}

}  // namespace
}  // namespace hwrtest
