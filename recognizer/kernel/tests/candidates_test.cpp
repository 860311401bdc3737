// The sorted candidate list: insertion, the admission score, duplicates and the symbol gate.
#include <memory>

#include "kernel_fixture.h"
#include "single/single.h"

namespace hwrtest {
namespace {

using hwr::plain::EngineState;

struct ListState {
    std::vector<uint8_t> ram = std::vector<uint8_t>(QZHWRGetRamSize(), 0);
    EngineState& st = *reinterpret_cast<EngineState*>(ram.data());
    ListState() {
        hwr::plain::reset_recognition(st);
        st.callerType = 0xFFFF;
        st.candAux = -1;
    }
    void put(uint16_t code, int16_t score, int source = 0, uint32_t type = 0x200) {
        st.candSource = source;
        st.candTypeBits = type;
        hwr::plain::put_in_result_buffer(st, code, score);
    }
    std::vector<uint16_t> codes() const {
        std::vector<uint16_t> c;
        for (int i = 0; i < st.candCount; ++i)
            c.push_back(st.cand[i].code);
        return c;
    }
};

TEST(CandidateList, OrderAdmissionAndOverflow) {
    ListState l;
    l.put('a', 500);
    EXPECT_EQ(l.st.candCount, 1);
    EXPECT_EQ(l.st.admitScore, 20000);
    for (int i = 1; i < 10; ++i)
        l.put(static_cast<uint16_t>('a' + i), static_cast<int16_t>(500 + 10 * i));
    EXPECT_EQ(l.st.admitScore, 590);
    l.put('z', 100);  // better than the tenth: the old tenth ('j') falls off
    EXPECT_EQ(l.st.candCount, 10);
    EXPECT_EQ(l.codes().front(), 'z');
    EXPECT_EQ(l.codes().back(), 'i');
    EXPECT_EQ(l.st.admitScore, 580);
}

TEST(CandidateList, SameCodeAndSourceKeepsTheBetterPlace) {
    ListState l;
    l.put('a', 300, 1);
    l.put('b', 400, 2);
    l.put('b', 450, 2);  // worse duplicate: no change
    EXPECT_EQ(l.codes(), (std::vector<uint16_t>{'a', 'b'}));
    l.put('b', 200, 2);  // better: moves forward, the old place goes
    EXPECT_EQ(l.codes(), (std::vector<uint16_t>{'b', 'a'}));
    l.put('b', 250, 3);  // another source is another candidate
    EXPECT_EQ(l.codes(), (std::vector<uint16_t>{'b', 'b', 'a'}));
}

TEST(CandidateList, SymbolGate) {
    ListState l;
    l.st.callerType = 0x3;  // letters only
    l.put('+', 100, 0, 0x8);
    EXPECT_EQ(l.st.candCount, 0);
    l.put(0x3005, 100, 0, 0x8);
    EXPECT_EQ(l.st.candCount, 1);
}

TEST(CandidateList, DiscardDuplicate) {
    CandidateEntry list[6] = {{'A', 1, 0, 0, 0},    {'B', 2, 0, 0, 0},    {'A', 3, 0, 0, 0},
                              {0xFFFF, 4, 0, 0, 0}, {0xFFFE, 5, 0, 0, 0}, {0xFFFE, 6, 0, 0, 0}};
    ASSERT_EQ(hwr::plain::discard_duplicate(6, list), 4);
    EXPECT_EQ(list[0].code, 'A');
    EXPECT_EQ(list[1].code, 'B');
    EXPECT_EQ(list[2].code, 0xFFFE);
    EXPECT_EQ(list[3].code, 0xFFFE);
}

}  // namespace
}  // namespace hwrtest
