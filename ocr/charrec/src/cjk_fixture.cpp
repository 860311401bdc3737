// A small model in the layout of each classifier file: the tables have their sizes and ranges, the
// templates are spread over the classes, and the classes of the hanzi and Hangul grids, the letters, the
// digits and the ASCII symbols carry their codes.
#include <string_view>

#include "ocrcharrec/cjk_data.h"

namespace ocr {

namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kAsciiSymbols = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";

std::uint16_t DoubleByte(int lead, int trail) {
    return static_cast<std::uint16_t>(lead | trail << 8);
}

// Big5: 157 trail positions a lead byte (40-7E, A1-FE).
std::uint16_t Big5At(int lead0, int index) {
    const int pos = index % 157;
    return DoubleByte(lead0 + index / 157, pos < 63 ? 0x40 + pos : 0xA1 + pos - 63);
}
// GB 2312 and KS X 1001: 94 trail positions a lead byte (A1-FE).
std::uint16_t GridAt(int lead0, int index) {
    return DoubleByte(lead0 + index / 94, 0xA1 + index % 94);
}

std::uint16_t FixtureClassCode(CjkDataFile file, const CjkClassifierLayout& l, std::uint32_t c) {
    if (c >= l.A && c < l.A + kLetters.size()) return static_cast<std::uint8_t>(kLetters[c - l.A]);
    if (c >= l.digits && c < l.digits + kDigits.size())
        return static_cast<std::uint8_t>(kDigits[c - l.digits]);
    if (c >= l.asciiSymbols && c - l.asciiSymbols < kAsciiSymbols.size())
        return static_cast<std::uint8_t>(kAsciiSymbols[c - l.asciiSymbols]);
    const int i = static_cast<int>(c);
    switch (file) {
        case CJK_TRAD:
            if (c < l.F) return Big5At(0xA4, i);
            if (c < l.H) return Big5At(0xC9, i - static_cast<int>(l.F));
            break;
        case CJK_SIMP:
            if (c < l.F) return GridAt(0xB0, i);
            if (c < l.H) return GridAt(0xD8, i - static_cast<int>(l.F));
            break;
        case CJK_KSC:
            if (c < l.F) return GridAt(0xB0, i);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

CjkClassifierModel CjkFixtureModel(CjkDataFile file) {
    const CjkClassifierLayout& l = CjkLayout(file);
    CjkClassifierModel m;
    m.means.assign(kCjkFeatures, 0);
    m.dequant.resize(256);
    for (int k = 0; k < 256; ++k)
        m.dequant[k] = static_cast<std::int16_t>(k - 128);
    m.centres.assign(static_cast<std::size_t>(kCjkClusters) * kCjkFeatures, 0);
    // Every class in cluster 0.
    m.memberOffsets.assign(kCjkClusters + 1, l.C);
    m.memberOffsets[0] = 0;
    m.members.resize(l.C);
    for (std::uint32_t c = 0; c < l.C; ++c)
        m.members[c] = static_cast<std::uint16_t>(c);
    // Feature f of the projection is feature 10 f of the map, unscaled by the shift.
    m.projection.assign(static_cast<std::size_t>(kCjkFeatures) * kCjkFeatureMap, 0);
    for (int f = 0; f < kCjkFeatures; ++f)
        m.projection[static_cast<std::size_t>(f) * kCjkFeatureMap + 10 * f] =
            static_cast<std::int16_t>(1 << l.shift);
    m.classStarts.resize(l.C + 1);
    for (std::uint32_t c = 0; c <= l.C; ++c)
        m.classStarts[c] = static_cast<std::uint16_t>(static_cast<std::uint64_t>(c) * l.T / l.C);
    m.codes.resize(l.T);
    m.vectors.resize(64 * static_cast<std::size_t>(l.T));
    for (std::uint32_t c = 0; c < l.C; ++c)
        for (std::uint32_t t = m.classStarts[c]; t < m.classStarts[c + 1]; ++t) {
            m.codes[t] = FixtureClassCode(file, l, c);
            for (int f = 0; f < 64; ++f)
                m.vectors[64 * static_cast<std::size_t>(t) + f] = static_cast<std::uint8_t>(c * 7 + f);
        }
    m.hangul.assign(6 * static_cast<std::size_t>(l.hangulClasses), 0);
    return m;
}

}  // namespace ocr
