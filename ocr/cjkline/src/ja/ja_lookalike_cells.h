// What the Japanese look-alike rules share: Shift-JIS values of engine codes, the katakana with kanji
// twins, the character classes the rules test and the cells of the list as the rules walk them. The rules'
// files use these names with `using namespace jalook;` inside each function.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "ocrcjkline/ja_line.h"

namespace ocr::jalook {

// Katakana and their kanji twins, by Shift-JIS value.
inline constexpr std::uint16_t kTwinKata[] = {0x8347, 0x8349, 0x834A, 0x835A, 0x835E, 0x8367,
                                              0x836A, 0x836B, 0x836E, 0x8371, 0x837A, 0x838D};
inline constexpr std::uint16_t kTwinKanji[] = {0x8D48, 0x8DCB, 0x97CD, 0x8EB5, 0x975B, 0x966D,
                                               0x93F1, 0x9694, 0x94AA, 0x99B6, 0x96D8, 0x8CFB};

// The Shift-JIS value of a double-byte code, a single-byte code as it is.
inline std::uint16_t S(EngineCharCode code) {
    return IsDoubleByte(code) ? static_cast<std::uint16_t>(((code & 0xFF) << 8) | (code >> 8)) : code;
}
// The lead byte of a double-byte code; a single-byte code itself.
inline int Lead(EngineCharCode code) {
    return code & 0xFF;
}
inline EngineCharCode E(std::uint16_t sjis) {
    return sjis > 0xFF ? Dbcs(sjis) : sjis;
}
inline bool IsLetter(EngineCharCode c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsUpper(EngineCharCode c) {
    return c >= 'A' && c <= 'Z';
}
inline bool JaLookalikeIsDigit(EngineCharCode c) {
    return c >= '0' && c <= '9';
}
inline bool LeadIn(EngineCharCode c, int lo, int hi) {
    return IsDoubleByte(c) && Lead(c) >= lo && Lead(c) <= hi;
}
inline bool IsTwinKanji(EngineCharCode c) {
    return std::find(std::begin(kTwinKanji), std::end(kTwinKanji), S(c)) != std::end(kTwinKanji);
}
inline bool IsTwinKata(EngineCharCode c) {
    return std::find(std::begin(kTwinKata), std::end(kTwinKata), S(c)) != std::end(kTwinKata);
}

// The cells of the list as the rules see them.
struct JaLookalikeWalk {
    CocrLineContext* c;
    int dirKey;
    int L() const { return c->pathLength; }
    SegmentCell* cell(int k) const { return k >= 0 && k < c->pathLength ? &c->cells[c->path[k]] : nullptr; }
    EngineCharCode code(int k) const {
        const SegmentCell* s = cell(k);
        return s != nullptr && s->cand.count > 0 ? s->cand.codes[0] : 0;
    }
    bool horizontal() const { return dirKey == kDirAcross || dirKey == kDirAcrossOther; }
    bool verticalReading() const { return dirKey == kDirDown || dirKey == kDirDownOther; }
};

inline int JaLookalikeH(const SegmentCell* s) {
    return BoxHeight(s->box);
}
inline int JaLookalikeW(const SegmentCell* s) {
    return BoxWidth(s->box);
}
inline int Middle(const SegmentCell* s) {
    return (s->box.top + s->box.bottom) / 2;
}

inline void PutFirst(SegmentCell* s, EngineCharCode x) {
    JaCandListInsert(&s->cand, x, 0);
}

// The first of candidates 2 to the last (index 1 up) that passes `test`, or 0.
template <typename Test>
inline int FindCandidate(const SegmentCell* s, Test test) {
    const int count = std::min<int>(s->cand.count, kMaxCandidates);
    for (int k = 1; k < count; ++k)
        if (test(s->cand.codes[k])) return k;
    return 0;
}

}  // namespace ocr::jalook
