// Phrase dictionaries: first-code addresses, phrase and two-code lookups, switching dictionaries, and
// dictionaries too short for their index or records.
#include "lines/phrase_dict.h"
#include "kernel_fixture.h"

namespace hwrtest {
namespace {

using hwr::plain::Est_Addr;
using hwr::plain::isPhrase;
using hwr::plain::isTwoPhrase;

const std::vector<uint8_t>& phrase_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        hwr::fixture::DataOptions o;
        o.phrases1 = {{0x4E2D, 0x56FD}, {0x4E2D, 0x56FD, 0x4EBA}, {0x5927, 0x5B66}, {0x3042, 0x3044}};
        o.phrases2 = {{0x5C71, 0x6C34}};
        return hwr::fixture::build_data_file(hwr::fixture::characters(), o);
    }();
    return bytes;
}

struct PhraseHandle {
    MappedFile file;
    Handle k;
    explicit PhraseHandle(const std::vector<uint8_t>& bytes = phrase_bytes()) : file(bytes), k(file.base()) {
        EXPECT_EQ(k.setUp(), 0);
    }
    int phrase(int dict, std::vector<uint16_t> codes) {
        codes.push_back(0);
        return isPhrase(k.get(), dict, codes.data());
    }
};

TEST(PhraseDict, FirstCodeAddresses) {
    EXPECT_EQ(Est_Addr(0x4E00), 760);
    EXPECT_EQ(Est_Addr(0xAC00), 84368);
    EXPECT_EQ(Est_Addr(0x3041), 0);
    EXPECT_EQ(Est_Addr('A'), -1);
    EXPECT_EQ(Est_Addr(0x3005), -1);
    EXPECT_EQ(hwr::plain::isEngNumSymbolChar(0x3005), 0);
    EXPECT_EQ(hwr::plain::isEngNumSymbolChar('A'), 1);
    EXPECT_EQ(hwr::plain::isEngNumSymbolChar(0xE123), 0);
}

TEST(PhraseDict, Lookups) {
    PhraseHandle p;
    struct Case {
        int dict;
        std::vector<uint16_t> codes;
        int want;
    };
    const Case cases[] = {
        {1, {0x4E2D, 0x56FD}, 1}, {1, {0x4E2D, 0x56FD, 0x4EBA}, 1},
        {1, {0x4E2D, 0x4EBA}, 0}, {1, {0x4E2D, 0x56FD, 0x5927}, 0},
        {1, {0x5927, 0x5B66}, 1}, {1, {0x3042, 0x3044}, 1},
        {1, {0x4E2D}, 0},         {1, {0x3005, 0x56FD}, 0},
        {1, {'A', 0x56FD}, 0},    {1, {0x4E2D, 'A'}, 0},
        {2, {0x5C71, 0x6C34}, 1}, {2, {0x4E2D, 0x56FD}, 0},
        {1, {0x5C71, 0x6C34}, 0}, {3, {0x4E2D, 0x56FD}, 1},
        {0, {0x4E2D, 0x56FD}, 0}, {5, {0x4E2D, 0x56FD}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.phrase(c.dict, c.codes), c.want) << c.dict << " " << c.codes[0] << " " << c.codes.size();
    EXPECT_EQ(isTwoPhrase(p.k.get(), 1, 0x4E2D, 0x56FD), 1);
    EXPECT_EQ(isTwoPhrase(p.k.get(), 1, 0x4E2D, 0x4EBA), 0);
    EXPECT_EQ(isTwoPhrase(p.k.get(), 2, 0x5C71, 0x6C34), 1);
    // A dictionary number outside 1 .. 4 opens nothing and answers 1 from OpenPhrase.
    EXPECT_EQ(hwr::plain::OpenPhrase(p.k.get(), hwr::plain::PhraseObj, 0), 1);
    EXPECT_EQ(hwr::plain::PhraseDictPtr, nullptr);
    EXPECT_EQ(hwr::plain::OpenPhrase(p.k.get(), hwr::plain::PhraseObj, 5), 1);
    EXPECT_EQ(hwr::plain::PhraseDictPtr, nullptr);
}

TEST(PhraseDict, AbsentAndShortDictionaries) {
    PhraseHandle none(fixture_bytes());
    EXPECT_EQ(hwr::plain::OpenPhrase(none.k.get(), hwr::plain::PhraseObj, 1), 0);
    EXPECT_EQ(none.phrase(1, {0x4E2D, 0x56FD}), 0);
    EXPECT_EQ(isTwoPhrase(none.k.get(), 2, 0x4E2D, 0x56FD), 0);

    PhraseHandle p;
    auto& st = *static_cast<hwr::plain::EngineState*>(p.k.get()->pPrivate);
    // Records cut off at the end of the dictionary, and an index too short for its N.
    const hwr::DataView whole = st.phraseDict1;
    const uint32_t N =
        static_cast<uint32_t>((whole.u8(0) << 24) | (whole.u8(1) << 16) | (whole.u8(2) << 8) | whole.u8(3));
    st.phraseDict1 = whole.sub(0, 4 + 4ull * N + 2);
    EXPECT_EQ(p.phrase(1, {0x4E2D, 0x56FD}), 0);
    st.phraseDict1 = whole.sub(0, 4 + 4ull * 200);
    EXPECT_EQ(p.phrase(1, {0x4E2D, 0x56FD}), 0);
    EXPECT_EQ(p.phrase(1, {0x3042, 0x3044}), 0);
    st.phraseDict1 = whole;
    EXPECT_EQ(p.phrase(1, {0x3042, 0x3044}), 1);
}

}  // namespace
}  // namespace hwrtest
