// The CJK classifier files: their layouts, the check of a file against its layout and the writer of the
// layout (with the small model that tests and `ocr fixture` use). The process-wide mappings are in
// cjk_data_map.cpp, so that the trainer's host build takes the layouts without the engine's services.
#include "ocrcharrec/cjk_data.h"

#include <bit>
#include <cstring>

namespace ocr {

static_assert(std::endian::native == std::endian::little,
              "the data files are read in place as little-endian");

namespace {

constexpr CjkClassifierLayout kLayouts[CJK_FILE_COUNT] = {
    {"cocr_trad", 349324, 60518, 17440, 5401, 13060, 17244, 17346, 17398, 17408, 7, 300, 300, 0},
    {"cocr_sim", 257404, 41199, 8962, 3755, 6763, 8785, 8868, 8920, 8930, 7, 300, 0, 0},
    {"jocr", 115766, 10311, 6627, 3112, 6502, 6502, 6530, 6582, 6592, 7, 250, 0, 0},
    {"kocr", 118786, 29276, 7342, 2350, 2350, 7238, 7248, 7300, 7310, 6, 0, 0, 2350},
};

template <typename T>
T Read(const std::uint8_t* bytes, std::size_t offset) {
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

}  // namespace

const CjkClassifierLayout& CjkLayout(CjkDataFile file) {
    return kLayouts[file >= 0 && file < CJK_FILE_COUNT ? file : CJK_TRAD];
}

CjkTableOffsets CjkOffsets(const CjkClassifierLayout& l) {
    CjkTableOffsets o{};
    o.projection = l.B;
    o.codes = l.B + kCjkProjectionBytes;
    o.vectors = o.codes + 2 * l.T;
    o.classStarts = o.codes + 66 * l.T;
    o.hangul = o.classStarts + 2 * (l.C + 1);
    o.size = o.hangul + 6 * l.hangulClasses;
    o.memberCapacity = (l.B - kCjkMemberListOffset) / 2;
    return o;
}

std::string CjkValidateData(CjkDataFile file, const std::uint8_t* bytes, std::size_t size) {
    const CjkClassifierLayout& l = CjkLayout(file);
    const CjkTableOffsets o = CjkOffsets(l);
    if (bytes == nullptr || size < o.size)
        return "file of " + std::to_string(size) + " bytes, the layout needs " + std::to_string(o.size);
    std::uint32_t previous = 0;
    for (int c = 0; c <= kCjkClusters; ++c) {
        const auto off =
            Read<std::uint32_t>(bytes, kCjkMemberOffsetsOffset + 4 * static_cast<std::size_t>(c));
        if (off < previous || off > o.memberCapacity)
            return "member offset " + std::to_string(c) + " (" + std::to_string(off) +
                   ") not ascending within " + std::to_string(o.memberCapacity);
        previous = off;
    }
    for (std::uint32_t i = 0; i < previous; ++i) {
        const auto member =
            Read<std::uint16_t>(bytes, kCjkMemberListOffset + 2 * static_cast<std::size_t>(i));
        if (member >= l.C)
            return "member " + std::to_string(i) + " names class " + std::to_string(member) + " of " +
                   std::to_string(l.C);
    }
    std::uint32_t start = 0;
    for (std::uint32_t c = 0; c <= l.C; ++c) {
        const auto s = Read<std::uint16_t>(bytes, o.classStarts + 2 * static_cast<std::size_t>(c));
        if (s < start || s > l.T)
            return "class start " + std::to_string(c) + " (" + std::to_string(s) + ") not ascending within " +
                   std::to_string(l.T);
        start = s;
    }
    return {};
}

std::uint32_t CjkMembersInUse(const std::uint8_t* bytes) {
    return Read<std::uint32_t>(bytes, kCjkMemberOffsetsOffset + 4 * kCjkClusters);
}

CjkDataFile CocrDataFileOf(std::uint16_t modeWord, std::uint16_t charsetWord) {
    const bool cjk = (modeWord & 0x30) != 0;
    const std::uint16_t charset = cjk ? charsetWord : 0x10;
    return (charset & 0x10) != 0 || (charset & 0x20) == 0 ? CJK_TRAD : CJK_SIMP;
}

std::vector<std::uint8_t> CjkEncodeData(CjkDataFile file, const CjkClassifierModel& m, std::string* error) {
    const CjkClassifierLayout& l = CjkLayout(file);
    const CjkTableOffsets o = CjkOffsets(l);
    auto fail = [&](const std::string& what) {
        if (error != nullptr) *error = what;
        return std::vector<std::uint8_t>{};
    };
    if (m.means.size() != kCjkFeatures || m.dequant.size() != 256 ||
        m.centres.size() != static_cast<std::size_t>(kCjkClusters) * kCjkFeatures)
        return fail("means, dequantisation table or cluster centres of the wrong size");
    if (m.memberOffsets.size() != kCjkClusters + 1 || m.members.size() > o.memberCapacity)
        return fail("cluster members do not fit the member list");
    if (m.projection.size() != static_cast<std::size_t>(kCjkFeatures) * kCjkFeatureMap)
        return fail("projection of the wrong size");
    if (m.codes.size() != l.T || m.vectors.size() != 64 * static_cast<std::size_t>(l.T))
        return fail("the file holds " + std::to_string(l.T) + " templates");
    if (m.classStarts.size() != l.C + 1) return fail("the file holds " + std::to_string(l.C) + " classes");
    if (m.hangul.size() != 6 * static_cast<std::size_t>(l.hangulClasses))
        return fail("Hangul table of the wrong size");
    std::vector<std::uint8_t> bytes(o.size, 0);
    auto put = [&](std::size_t offset, const auto& values) {
        if (!values.empty())
            std::memcpy(bytes.data() + offset, values.data(), values.size() * sizeof(values[0]));
    };
    put(kCjkMeansOffset, m.means);
    put(kCjkDequantOffset, m.dequant);
    put(kCjkCentresOffset, m.centres);
    put(kCjkMemberOffsetsOffset, m.memberOffsets);
    put(kCjkMemberListOffset, m.members);
    put(o.projection, m.projection);
    put(o.codes, m.codes);
    put(o.vectors, m.vectors);
    put(o.classStarts, m.classStarts);
    put(o.hangul, m.hangul);
    const std::string fault = CjkValidateData(file, bytes.data(), bytes.size());
    if (!fault.empty()) return fail(fault);
    return bytes;
}

}  // namespace ocr
