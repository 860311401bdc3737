// Handle checks, type and mode derivation, the writing box, the resolution distances and the candidate
// count.
#include "../src/engine_state.h"
#include "kernel_fixture.h"

namespace hwrtest {
namespace {

// Views the start of the handle's private memory as the engine state. The reference shows later
// setter calls at once and must not outlive that memory.
hwr::plain::EngineState& setup_engine_state(Handle& k) {
    return *static_cast<hwr::plain::EngineState*>(k.get()->pPrivate);
}

TEST(Setup, HandleChecksComeFirst) {
    EXPECT_EQ(QZHWRInit(nullptr), 6);
    EXPECT_EQ(QZHWRSetType(nullptr, 1), 6);
    HWRData noMemory{};
    // With a dictionary pointer set, code 7 can only stem from the missing working memory. Address
    // 1 is not readable, so the calls must return before using it.
    noMemory.pInternalDict = reinterpret_cast<void*>(1);
    EXPECT_EQ(QZHWRSetType(&noMemory, 1), 7);
    EXPECT_EQ(QZHWRInit_eng(&noMemory), 7);
    std::vector<uint8_t> ram(QZHWRGetRamSize());
    HWRData noData{};
    noData.pPrivate = ram.data();
    EXPECT_EQ(QZHWRInit(&noData), 2);
}

TEST(Setup, FreshHandleOnLanguageOneData) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    auto& st = setup_engine_state(k);
    EXPECT_EQ(st.recogMode, 13u);
    EXPECT_EQ(st.modeClass, 2u);
    EXPECT_EQ(st.modeAux, 12u);
    EXPECT_EQ(st.caseFlag, 0);
    EXPECT_EQ(st.f.recogType, 0xC7FFu);
    EXPECT_EQ(st.realTypeClass, 32);
    EXPECT_EQ(st.halfWidthAlnum, 1u);
    EXPECT_EQ(st.candLimit, 10);
    uint32_t type = 0;
    EXPECT_EQ(QZHWRGetType(k.get(), &type), 0);
    EXPECT_EQ(type, 0xC7FFu);
    EXPECT_EQ(QZHWRGetType(k.get(), nullptr), 3);
}

TEST(Setup, TypeDerivation) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    auto& st = setup_engine_state(k);
    ASSERT_EQ(QZHWRSetShapeMode(k.get(), 0), 0);
    ASSERT_EQ(QZHWRSetType(k.get(), 0x7FF), 0);
    EXPECT_EQ(st.f.recogType, 0x7FFu);
    EXPECT_EQ(st.recogMode, 12u);
    EXPECT_EQ(st.modeClass, 2u);
    EXPECT_EQ(st.modeAux, 12u);
    // A type of 0 is refused with code 3, and the check after it shows that the type set before,
    // 0x7FF, stays in force.
    EXPECT_EQ(QZHWRSetType(k.get(), 0), 3);
    EXPECT_EQ(st.f.recogType, 0x7FFu);
    ASSERT_EQ(QZHWRSetType(k.get(), 0x100000), 0);  // nothing the data supports
    EXPECT_EQ(st.requestedType, 0x200u);
}

TEST(Setup, LanguageTwoBig5Only) {
    std::vector<uint8_t> f = fixture_bytes();
    set_value16(f, hwr::layout::slot::kLangId, 2);
    std::vector<uint32_t> supported = {0xFFFFFFFF};
    // The slot holds the offset of the supported types within the table area. Setting all 32 bits
    // keeps the data from ruling out a type, so the language and the request decide the mode.
    std::memcpy(f.data() + hwr::layout::kTableArea + slot_of(f, hwr::layout::slot::kSupportedTypes),
                supported.data(), 4);
    Handle k(f.data());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    ASSERT_EQ(QZHWRSetShapeMode(k.get(), 0), 0);
    ASSERT_EQ(QZHWRSetType(k.get(), 0x27FF), 0);
    auto& st = setup_engine_state(k);
    EXPECT_EQ(st.recogMode, 4u);
    EXPECT_EQ(st.modeClass, 0u);  // mode 4: class 0
    // Just the low eleven bits are compared; what the higher ones become is left open.
    EXPECT_EQ(st.f.recogType & 0x7FF, 0x7FFu);
}

TEST(Setup, BoxResolutionAndCandidateNumber) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    auto& st = setup_engine_state(k);
    // A side of 43 passes and one of 42 does not: the thin box fails on its width although its
    // height of 100 is enough.
    const tagHWRBOX ok{0, 0, 43, 43}, thin{0, 0, 42, 100}, box{0, 0, 120, 120};
    EXPECT_EQ(QZHWRSetBox(k.get(), &ok), 0);
    EXPECT_EQ(QZHWRSetBox(k.get(), &thin), 254);
    EXPECT_EQ(QZHWRSetBox(k.get(), nullptr), 8);
    ASSERT_EQ(QZHWRSetBox(k.get(), &box), 0);
    EXPECT_EQ(st.f.width70, 84);
    EXPECT_EQ(st.f.width50, 60);
    EXPECT_EQ(st.f.width30, 36);

    // The resolution replaces the 120-unit box set above: the writing area becomes 50 by 60, and
    // the 70 percent distances follow as 35 and 42.
    ASSERT_EQ(QZHWRSetResolution(k.get(), 240, 320), 0);
    EXPECT_EQ(st.f.writeWidth, 50);
    EXPECT_EQ(st.f.writeHeight, 60);
    EXPECT_EQ(st.f.width70, 35);
    EXPECT_EQ(st.f.height70, 42);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(st.segThresh[i], 5);
    struct {
        uint32_t w, h;
        int size, deta;
    } const cases[] = {{800, 600, 75, 88}, {1280, 720, 120, 140}, {1000, 1000, 90, 110}, {640, 480, 60, 70}};
    for (const auto& c : cases) {
        ASSERT_EQ(QZHWRSetResolution(k.get(), c.w, c.h), 0);
        EXPECT_EQ(st.segSize, c.size) << c.w;
        // Integer division drops the remainder: for 800 by 600, 88 / 5 gives 17.
        EXPECT_EQ(st.f.deta20pc, c.deta / 5) << c.w;
    }
    EXPECT_EQ(QZHWRSetResolution(k.get(), 0, 600), 254);
    // 70000 is more than 16 bits can hold (65535); like a zero side, it is refused with 254.
    EXPECT_EQ(QZHWRSetResolution(k.get(), 70000, 600), 254);

    EXPECT_EQ(QZHWRSetCandidateNum(k.get(), 0), 4);
    // The limit here is 10; the English call below has its own, taking 60 and refusing 61.
    EXPECT_EQ(QZHWRSetCandidateNum(k.get(), 11), 4);
    EXPECT_EQ(QZHWRSetCandidateNum(k.get(), 10), 0);
    Handle e(file.base(), kEnglish);
    ASSERT_EQ(QZHWRInit_eng(e.get()), 0);
    EXPECT_EQ(QZHWRSetCandidateNum_eng(e.get(), 61), 4);
    EXPECT_EQ(QZHWRSetCandidateNum_eng(e.get(), 60), 0);
}

}  // namespace
}  // namespace hwrtest
