// The user's learn strings and AI records and the data file's built-in records during recognition.
#include <cstring>

#include "adaptation/adaptation.h"
#include "kernel_fixture.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;
using hwr::plain::EngineState;

const hwr::fixture::Character& user_character(uint16_t code) {
    return fixture_character(code);
}

bool contains(const std::vector<uint16_t>& codes, uint16_t code) {
    for (uint16_t c : codes)
        if (c == code) return true;
    return false;
}

EngineState& user_engine_state(Handle& k) {
    return *static_cast<EngineState*>(k.get()->pPrivate);
}

struct UserHandle {
    MappedFile file;
    std::vector<uint8_t> ai = std::vector<uint8_t>(65536, 0);
    std::vector<uint8_t> learn = std::vector<uint8_t>(4 + HWR_LEARN_FILE_SIZE, 0);
    Handle k;
    explicit UserHandle(const std::vector<uint8_t>& data = fixture_bytes()) : file(data), k(file.base()) {
        const uint32_t L = HWR_LEARN_FILE_SIZE;
        std::memcpy(learn.data(), &L, 4);
        k.get()->pExternalDict = ai.data();
        k.get()->pLearnDict = learn.data();
        EXPECT_EQ(k.setUp(), 0);
    }
    HWRData* h() { return k.get(); }
};

TEST(UserRecords, LearntStringComesBackForItsInk) {
    UserHandle u;
    const auto ink = page_ink(user_character('Z'));
    const uint16_t seq[] = {'z', 'e', 't'};
    ASSERT_EQ(QZHWRBuildLearnRecord(u.h(), 3, seq, ink.data()), 0);
    std::vector<int16_t> out(8192, 0);
    ASSERT_EQ(QZHWRRecognize(u.h(), ink.data(), out.data()), 0);
    // A code sequence: the marker pair, then the codes.
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(u.k.recognize(ink), (std::vector<uint16_t>{'z', 'e', 't'}));
    // A one-code string is an ordinary candidate.
    UserHandle one;
    const uint16_t q[] = {'Q'};
    ASSERT_EQ(QZHWRBuildLearnRecord(one.h(), 1, q, page_ink(user_character('7')).data()), 0);
    EXPECT_TRUE(contains(one.k.recognize(page_ink(user_character('7'))), 'Q'));
    // Other ink does not bring the string back.
    EXPECT_EQ(u.k.recognize(page_ink(user_character('#'))).size() > 3, true);
}

TEST(UserRecords, AiRecordsJoinTheCandidates) {
    UserHandle u;
    const auto ink = page_ink(user_character('7'));
    ASSERT_EQ(QZHWRBuildAIRecord(u.h(), '5', 0, ink.data()), 0);
    auto codes = u.k.recognize(ink);
    EXPECT_TRUE(contains(codes, '5'));
    // The candidate names its record in the aux word.
    std::vector<int16_t> out(8192, 0);
    ASSERT_EQ(QZHWRRecognize(u.h(), ink.data(), out.data()), 0);
    bool aux = false;
    for (int i = 0; out[i] != 0; i += 2)
        if (out[i] == '5') aux = out[i + 1] == 0;
    EXPECT_TRUE(aux);
    // A record rejected six times is never offered.
    for (int i = 0; i < 6; ++i)
        QZHWRReduceRecord(u.h(), 0);
    EXPECT_FALSE(contains(u.k.recognize(ink), '5'));
}

TEST(UserRecords, AiRecordOfAnotherClassIsNotOffered) {
    UserHandle u;
    const auto ink = page_ink(user_character('7'));
    ASSERT_EQ(QZHWRBuildAIRecord(u.h(), '5', 0, ink.data()), 0);
    ASSERT_EQ(QZHWRSetType(u.h(), HWR_TYPE_UPPER | HWR_TYPE_LOWER), 0);
    EXPECT_FALSE(contains(u.k.recognize(ink), '5'));
}

TEST(UserRecords, BuiltinRecordsOfTheFirstGroup) {
    hwr::fixture::DataOptions o;
    o.builtin.push_back({'7', 0x4E2D, false, {}});
    UserHandle u(hwr::fixture::build_data_file(characters(), o));
    EXPECT_TRUE(contains(u.k.recognize(page_ink(user_character('7'))), 0x4E2D));
    // Without the Chinese type bit the group does not offer.
    ASSERT_EQ(QZHWRSetType(u.h(), HWR_TYPE_DIGIT | HWR_TYPE_UPPER), 0);
    EXPECT_FALSE(contains(u.k.recognize(page_ink(user_character('7'))), 0x4E2D));
    // The fixture without records offers nothing extra.
    UserHandle plain;
    EXPECT_FALSE(contains(plain.k.recognize(page_ink(user_character('7'))), 0x4E2D));
}

TEST(UserRecords, SecondGroupFollowsItsSource) {
    hwr::fixture::DataOptions o;
    o.builtin.push_back({'7', 0x4E2D, true, {'7'}});
    o.builtin.push_back({'7', 0x5927, true, {'4'}});
    UserHandle u(hwr::fixture::build_data_file(characters(), o));
    EngineState& st = user_engine_state(u.k);
    u.k.recognize(page_ink(user_character('7')));
    // The list as the templates left it: the 7 first.
    st.candCount = 1;
    st.cand[0] = CandidateEntry{0, 40, static_cast<int16_t>(0), -1, 0};
    int seven = -1;
    for (uint32_t i = 0; i < st.seqCode.words() && seven < 0; ++i)
        if (st.seqCode.word(i) == '7') seven = static_cast<int>(i);
    st.cand[0].source = static_cast<int16_t>(seven);
    st.admitScore = 20000;
    st.f.recogType = 0x40800 | 0x200;
    st.recogMode = 0x10;
    st.candTypeBits = 0x200;
    // The features of the 7 are still those of the last recognition.
    hwr::plain::UseHidingAIRecord(st, 160000);
    ASSERT_EQ(st.candCount, 3);
    // The record whose source leads lands just behind it; the other keeps its own score.
    bool behind = false;
    for (int i = 1; i < st.candCount; ++i)
        if (st.cand[i].score == 41) behind = true;
    EXPECT_TRUE(behind);
    EXPECT_EQ(st.candSource, -1);
    // Without mode bits 0x12 the group stays out.
    st.candCount = 1;
    st.recogMode = 0;
    hwr::plain::UseHidingAIRecord(st, 160000);
    EXPECT_EQ(st.candCount, 1);
}

}  // namespace
}  // namespace hwrtest
