// Code conversion: traditional and simplified, codes beyond U+FFFF and surrogates, half-width forms,
// code classes, gestures, and the code transfer of the candidate list.
#include <hwrcodemaps/code_maps.h>

#include "kernel_fixture.h"
#include "single/single.h"

namespace hwrtest {
namespace {

using hwr::plain::EngineState;

TEST(CodeConvert, TraditionalAndSimplified) {
    struct {
        uint16_t in, b5ToGb, gbToB5;
    } const cases[] = {
        {0x9F8D, 0x9F99, 0x9F8D},  // 龍 -> 龙
        {0x9F99, 0x9F99, 0x9F8D},  // 龙 -> 龍
        {0x570B, 0x56FD, 0x570B},  // 國 -> 国
        {'A', 'A', 'A'},           // not in the tables
        {0x3042, 0x3042, 0x3042},
    };
    for (const auto& c : cases) {
        uint16_t out = 0;
        hwr::plain::ConvertB5ToGB(&c.in, &out, 1);
        EXPECT_EQ(out, c.b5ToGb) << std::hex << c.in;
        hwr::plain::ConvertGBToB5(&c.in, &out, 1);
        EXPECT_EQ(out, c.gbToB5) << std::hex << c.in;
    }
}

TEST(CodeConvert, DataFileOwnMaps) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    uint16_t out[4] = {1, 1, 1, 1};
    EXPECT_EQ(GetGBFromBIG5(k.get(), 0x570B, out), 1);
    EXPECT_EQ(out[0], 0x56FD);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(GetBIG5FromGB(k.get(), 0x56FD, out), 1);
    EXPECT_EQ(out[0], 0x570B);
    EXPECT_EQ(GetGBFromBIG5(k.get(), 'A', out), 0);
    EXPECT_EQ(GetGBFromBIG5(nullptr, 0x570B, out), 0);
}

TEST(CodeConvert, PrivateUseCodesAndSurrogates) {
    const auto priv = hwr::codemaps::private_by_code();
    ASSERT_FALSE(priv.empty());
    const uint16_t codes[3] = {priv[0].code, priv[priv.size() - 1].code, 'x'};
    uint32_t cps[3] = {};
    EXPECT_EQ(QZHWRConvertUTF16_2_UTF32(nullptr, codes, cps, 3), 0);
    EXPECT_EQ(cps[0], priv[0].codePoint);
    EXPECT_EQ(cps[1], priv[priv.size() - 1].codePoint);
    EXPECT_EQ(cps[2], static_cast<uint32_t>('x'));
    uint16_t back[3] = {};
    EXPECT_EQ(QZHWRConvertUTF32_2_UTF16_eng(nullptr, cps, back, 3), 0);
    EXPECT_EQ(back[0], codes[0]);
    EXPECT_EQ(back[1], codes[1]);
    EXPECT_EQ(back[2], 'x');
    const uint32_t unknown = 0x2FFFF;  // not a kernel code: its low 16 bits
    EXPECT_EQ((QZHWRConvertUTF32_2_UTF16(nullptr, &unknown, back, 1), back[0]), 0xFFFF);

    const uint32_t v = 0x20021;
    uint16_t units[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(QZHWRUTF32_2_Surrogate(nullptr, &v, units, 1), 2);
    EXPECT_EQ(units[0], 0xDC21);
    EXPECT_EQ(units[1], 0xD840);
    EXPECT_EQ(units[2], 0);
    EXPECT_EQ(units[3], 0);
    uint32_t cp[3] = {};
    EXPECT_EQ(QZHWRSurrogate_2_UTF32(nullptr, units, cp, 2), 1);
    EXPECT_EQ(cp[0], 0x20021u);
    const uint16_t usual[2] = {0xD840, 0xDC21};  // the usual order is not the kernel's
    EXPECT_EQ(QZHWRSurrogate_2_UTF32(nullptr, usual, cp, 2), 2);
    EXPECT_EQ(cp[0], 0xD840u);
    EXPECT_EQ(cp[1], 0xDC21u);
    const uint32_t big = 0x123456;
    EXPECT_EQ(QZHWRUTF32_2_Surrogate(nullptr, &big, units, 1), 2);
    EXPECT_EQ(units[0], 0x3456);
    EXPECT_EQ(units[1], 0x12);
}

TEST(CodeConvert, HalfWidthForms) {
    MappedFile file(fixture_bytes());
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    struct {
        uint16_t in, a, b;
    } const cases[] = {
        {0x30AC, 0xFF76, 0xFF9E},  // ガ
        {0x30EF, 0xFF9C, 0},       // ワ
        {0x30F0, 0x30F0, 0},       // ヰ: no half-width form
        {0x30D1, 0xFF8A, 0xFF9F},  // パ
        {0x30F4, 0xFF73, 0xFF9E},  // ヴ
        {'A', 'A', 0},
    };
    for (const auto& c : cases) {
        uint16_t out[3] = {1, 1, 1};
        ASSERT_EQ(QZHWRFullWidthToHalfWidth(k.get(), c.in, out), 0);
        EXPECT_EQ(out[0], c.a) << std::hex << c.in;
        EXPECT_EQ(out[1], c.b) << std::hex << c.in;
    }
    uint16_t out[3];
    EXPECT_EQ(QZHWRFullWidthToHalfWidth(nullptr, 'A', out), 6);
}

TEST(CodeConvert, ClassesAndGestures) {
    struct {
        uint16_t code;
        uint32_t type;
    } const cases[] = {
        {0xFF21, 0x20041},   {0xFF1F, 0x78003F},  {0, 0x780000},         {'q', 0x10071},
        {'7', 0x40037},      {0xFF17, 0x40037},   {0x3042, 0x40003042u}, {0x30A2, 0x80003042u + 0x60},
        {0xAC00, 0x800AC00}, {0x4E00, 0x2004E00}, {0xA18A, 0x2000A18Au}, {0xA1CA, 0x1000A1CAu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hwr::plain::get_char_type(c.code), c.type) << std::hex << c.code;
    for (uint16_t g : {0x0D, 0x08, 0x20, 0x10})
        EXPECT_EQ(hwr::plain::FilterGesture(g), g);
    EXPECT_EQ(hwr::plain::FilterGesture('a'), 0);
    EXPECT_EQ(hwr::plain::transfer_symbol('?'), 0xFF1F);
    EXPECT_EQ(hwr::plain::transfer_symbol('a'), 'a');
}

struct TransferState {
    std::vector<uint8_t> ram = std::vector<uint8_t>(QZHWRGetRamSize(), 0);
    EngineState& st = *reinterpret_cast<EngineState*>(ram.data());
    TransferState() {
        st.f.recogType = 0xC7FF;
        st.f.langId = 1;
        st.f.writeHeight = 100;
        st.halfWidthAlnum = st.halfWidthSymbol = 1;
    }
};

TEST(CodeConvert, TransferHalfAndFullWidth) {
    TransferState t;
    CandidateEntry list[11] = {{'a', 250, 0, -1, 0x1}, {'?', 260, 0, -1, 0x78}, {0x3005, 270, 0, -1, 0x200}};
    t.st.f.charTop = 0;
    t.st.f.charBottom = 90;
    EXPECT_EQ(hwr::plain::transfer_code(t.st, 3, list), 2);  // 々 is dropped
    EXPECT_EQ(list[0].code, 'a');
    EXPECT_EQ(list[1].code, '?');
    CandidateEntry full[2] = {{'a', 250, 0, -1, 0x1}, {'?', 260, 0, -1, 0x78}};
    t.st.halfWidthAlnum = 0;
    EXPECT_EQ(hwr::plain::transfer_code(t.st, 2, full), 2);
    EXPECT_EQ(full[0].code, 0xFF41);
    EXPECT_EQ(full[1].code, '?');
    CandidateEntry sym[1] = {{'?', 260, 0, -1, 0x78}};
    t.st.halfWidthAlnum = 1;
    t.st.halfWidthSymbol = 0;
    EXPECT_EQ(hwr::plain::transfer_code(t.st, 1, sym), 1);
    EXPECT_EQ(sym[0].code, 0xFF1F);
}

TEST(CodeConvert, SizePartnersAndTheListLimit) {
    TransferState t;
    t.st.f.charTop = 0;
    t.st.f.charBottom = 40;  // 0.4 of the writing height: small
    CandidateEntry list[11] = {{'o', 250, 0, -1, 0x1}, {'a', 260, 0, -1, 0x1}};
    EXPECT_EQ(hwr::plain::final_tune(t.st, 2, list), 3);
    EXPECT_EQ(list[0].code, 'o');
    EXPECT_EQ(list[1].code, 'O');
    EXPECT_EQ(list[1].score, 260);  // the partner takes the score of the place it takes
    EXPECT_EQ(list[2].code, 'a');
    t.st.f.charBottom = 90;
    CandidateEntry tall[11] = {{'o', 250, 0, -1, 0x1}, {'a', 260, 0, -1, 0x1}};
    EXPECT_EQ(hwr::plain::final_tune(t.st, 2, tall), 3);
    EXPECT_EQ(tall[0].code, 'O');
    EXPECT_EQ(tall[1].code, 'o');

    CandidateEntry many[11];
    for (int i = 0; i < 11; ++i)
        many[i] = {static_cast<uint16_t>(0x4E00 + i), static_cast<int16_t>(300 + i), 0, -1, 0x200};
    EXPECT_EQ(hwr::plain::transfer_code(t.st, 11, many), 10);
}

TEST(CodeConvert, KanaSizePartnersFollowTheWrittenHeightWhereverTheClassifierPutThem) {
    // X stands for an unrelated candidate between the two forms.
    constexpr uint16_t X = 0x5B89;
    struct Case {
        const char* what;
        int height;  // of a writing height of 100
        uint32_t type;
        std::vector<uint16_t> in, out;
    } const cases[] = {
        {"small form first, written small", 40, 0xC7FF, {u'ぁ', X, u'あ'}, {u'ぁ', u'あ', X}},
        {"small form first, written large", 90, 0xC7FF, {u'ぁ', X, u'あ'}, {u'あ', u'ぁ', X}},
        {"small form right before, written small", 40, 0xC7FF, {u'っ', u'つ', X}, {u'っ', u'つ', X}},
        {"small form right before, written large", 90, 0xC7FF, {u'っ', u'つ', X}, {u'つ', u'っ', X}},
        {"large form only, written small", 40, 0xC7FF, {u'や', X}, {u'ゃ', u'や', X}},
        {"large form only, written large", 90, 0xC7FF, {u'ア', X}, {u'ア', u'ァ', X}},
        {"katakana small form first, written small", 40, 0xC7FF, {u'ッ', X, u'ツ'}, {u'ッ', u'ツ', X}},
        // Without Chinese characters ヵ and カ are a kana pair alone (with them, 力 joins them by height).
        {"ヵ is the small one, written small", 40, 0xC000, {u'ヵ', X}, {u'ヵ', u'カ', X}},
        {"ヵ is the small one, written large", 90, 0xC000, {u'ヵ', X}, {u'カ', u'ヵ', X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferState t;
        t.st.f.recogType = c.type;
        t.st.f.charTop = 0;
        t.st.f.charBottom = static_cast<int16_t>(c.height);
        CandidateEntry list[11] = {};
        for (size_t i = 0; i < c.in.size(); ++i) {
            const uint32_t bits = c.in[i] == X ? 0x200 : c.in[i] >= 0x30A0 ? 0x8000 : 0x4000;
            list[i] = {c.in[i], static_cast<int16_t>(250 + 10 * i), 0, -1, bits};
        }
        const int n = hwr::plain::final_tune(t.st, static_cast<int>(c.in.size()), list);
        std::vector<uint16_t> got;
        for (int i = 0; i < n; ++i)
            got.push_back(list[i].code);
        EXPECT_EQ(got, c.out);
        for (int i = 1; i < n; ++i)
            EXPECT_LE(list[i - 1].score, list[i].score) << i;  // each keeps the score of its place
    }
}

TEST(CodeConvert, RepeatMarkTakesThePreviousCharacter) {
    TransferState t;
    t.st.prevCode = 0x4EBA;
    CandidateEntry list[3] = {{0x5341, 250, 0, -1, 0x200}, {0x3005, 300, 0, -1, 0x200}};
    EXPECT_EQ(hwr::plain::transfer_code(t.st, 2, list), 2);
    EXPECT_EQ(list[0].code, 0x4EBA);
    EXPECT_EQ(list[1].code, 0x5341);
}

}  // namespace
}  // namespace hwrtest
