// The user files as initialisation checks them: magics, fresh files, and damaged tails cut off.
#include "kernel_fixture.h"
#include "setup/setup.h"

namespace hwrtest {
namespace {

using hwr::fixture::kAiMagic;
using hwr::fixture::kLearnA1Magic;

// Reads the engine's private state straight through the handle. The tests here call it after an
// init that returned 0, and check counts and pointers that the buffers alone don't show.
hwr::plain::EngineState& user_files_engine_state(Handle& k) {
    return *static_cast<hwr::plain::EngineState*>(k.get()->pPrivate);
}

// The AI buffers start with filler that matches no magic, so a byte that still reads 0xAB proves
// the kernel didn't write there. The learn buffer is laid out differently: a 4-byte length comes
// first and the file follows, hence the "4 +" in the learn offsets below.
struct UserBuffers {
    std::vector<uint8_t> ai = std::vector<uint8_t>(HWR_AI_FILE_SIZE, 0xAB);
    std::vector<uint8_t> multi = std::vector<uint8_t>(HWR_AI_FILE_SIZE, 0xCD);
    std::vector<uint8_t> learn = std::vector<uint8_t>(4 + HWR_LEARN_FILE_SIZE, 0);
    UserBuffers() {
        const uint32_t L = HWR_LEARN_FILE_SIZE;
        std::memcpy(learn.data(), &L, 4);
    }
    // The handle gets raw pointers, so the vectors must not be resized while the kernel uses them.
    void attach(Handle& k) {
        k.get()->pExternalDict = ai.data();
        k.get()->pExternalDict_multi = multi.data();
        k.get()->pLearnDict = learn.data();
    }
};

// Low byte first: the bytes 212 and 0 read as 212.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(UserFiles, ForeignBuffersBecomeFreshFiles) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    UserBuffers u;
    u.attach(k);
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    EXPECT_EQ(std::memcmp(u.ai.data(), kAiMagic, 6), 0);
    EXPECT_EQ(u16(u.ai, 6), 0);
    EXPECT_EQ(std::memcmp(u.multi.data(), "AM10EN", 6), 0);
    EXPECT_EQ(std::memcmp(u.learn.data() + 4, kLearnA1Magic, 6), 0);
    EXPECT_EQ(u16(u.learn, 4 + 6), 0);
    // A fresh A1 file has used up just its 16-byte header; this field and the free size after it
    // add up to the whole file.
    EXPECT_EQ(u32(u.learn, 4 + 8), 16u);
    EXPECT_EQ(u32(u.learn, 4 + 12), HWR_LEARN_FILE_SIZE - 16u);
    EXPECT_EQ(user_files_engine_state(k).aiCount, 0);
}

TEST(UserFiles, DamagedTailsAreCutOff) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    UserBuffers u;
    u.attach(k);
    // This first init writes valid headers. Without it the second init would see foreign buffers
    // and start fresh files instead of examining the records.
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    // Three AI records, the third with weight 11.
    u.ai[6] = 3;
    // The size field must agree with the count: 3 * 106 = 318, stored as the bytes 62 and 1.
    u.ai[8] = static_cast<uint8_t>((3 * 106) & 0xFF);
    u.ai[9] = static_cast<uint8_t>((3 * 106) >> 8);
    // Records of 106 bytes start at offset 10 with the weight 2 bytes in, so the weights lie at
    // 12, 118 and 224.
    for (int i = 0; i < 3; ++i) {
        u.ai[10 + i * 106 + 2] = i == 2 ? 11 : 1;
        u.ai[10 + i * 106 + 3] = 0;
    }
    // Two learn records, the second with a string length of 1,026 bytes.
    uint8_t* lf = u.learn.data() + 4;
    lf[6] = 2;
    // The first word is the string length in bytes, so 4 means two codes. The record takes 4 + 4 +
    // 100 = 108 bytes.
    const uint16_t rec[2] = {4, 2};
    std::memcpy(lf + 16, rec, 4);
    const uint16_t bad[2] = {1026, 2};
    // The second record starts at 16 + 108 = 124 in the learn file.
    std::memcpy(lf + 16 + 4 + 2 * 2 + 100, bad, 4);
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    EXPECT_EQ(u16(u.ai, 6), 2);
    // Two records remain, so the size drops from 318 to 2 * 106 = 212.
    EXPECT_EQ(u16(u.ai, 8), 212);
    EXPECT_EQ(user_files_engine_state(k).aiCount, 2);
    EXPECT_EQ(u16(u.learn, 4 + 6), 1);
    // The used size falls back to 124, exactly where the damaged record began.
    EXPECT_EQ(u32(u.learn, 4 + 8), 16u + 4 + 4 + 100);
    EXPECT_EQ(user_files_engine_state(k).learnCount, 1);
}

TEST(UserFiles, NoLearnFileWhenTheLengthIsZero) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    UserBuffers u;
    // This also clears the length that the constructor stored in the first 4 bytes.
    std::fill(u.learn.begin(), u.learn.end(), 0);
    u.attach(k);
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    EXPECT_EQ(user_files_engine_state(k).learnBuf, nullptr);
    EXPECT_EQ(u.learn[4], 0);
}

TEST(UserFiles, WithoutMagicsInTheDataTheBuffersAreLeftAlone) {
    std::vector<uint8_t> f = fixture_bytes();
    for (int s :
         {hwr::layout::slot::kAiMagic, hwr::layout::slot::kLearnA1Magic, hwr::layout::slot::kLearnA0Magic})
        set_slot(f, s, 0);
    MappedFile file(f);
    for (const Build* b : {&kPlain, &kEnglish}) {
        Handle k(file.base(), *b);
        UserBuffers u;
        u.attach(k);
        ASSERT_EQ(b->init(k.get()), 0);
        // Offsets 0 and 6 are where a fresh file would get its magic and its zero count.
        EXPECT_EQ(u.ai[0], 0xAB) << b->name;
        EXPECT_EQ(u.ai[6], 0xAB);
        EXPECT_EQ(u.learn[4], 0) << b->name;
        EXPECT_EQ(u.learn[4 + 6], 0);
    }
}

TEST(UserFiles, EnglishBuildWritesTheA0File) {
    MappedFile file(fixture_bytes());
    Handle k(file.base(), kEnglish);
    UserBuffers u;
    u.attach(k);
    ASSERT_EQ(QZHWRInit_eng(k.get()), 0);
    EXPECT_EQ(std::memcmp(u.learn.data() + 4, hwr::fixture::kLearnA0Magic, 4), 0);
    // The A0 header is 14 bytes and its size fields sit at 6 and 10, not at 8 and 12 as in the A1
    // file. Used and free add up to 14 + 524274 = 524288.
    EXPECT_EQ(u32(u.learn, 4 + 6), 14u);
    EXPECT_EQ(u32(u.learn, 4 + 10), 524274u);
}

}  // namespace
}  // namespace hwrtest
