// The data files of the CJK single-character classifiers: cocr_trad, cocr_sim, jocr and kocr. A file has
// no header: feature means, a dequantisation table, 256 cluster centres with their member classes, then,
// at the file's template block B, the projection matrix, T template codes, T template vectors and the
// first template of each of the C classes (kocr adds its Hangul structure table). Each file's counts and
// class blocks are fixed. Files are mapped whole on first use, checked against their layout, and stay
// mapped; a file that cannot be mapped or breaks its layout is tried again on the next call.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ocr {

enum CjkDataFile : int { CJK_TRAD, CJK_SIMP, CJK_JIS, CJK_KSC, CJK_FILE_COUNT };

struct CjkClassifierLayout {
    const char* name;
    std::uint32_t B, T, C;
    // Class blocks: first CJK block 0..F, second F..H, extension H..S, symbols S..A, letters A..A+52,
    // digits from `digits`, ASCII symbols from `asciiSymbols` up to C.
    std::uint32_t F, H, S, A, digits, asciiSymbols;
    int shift;
    int penaltySecond, penaltyExtension;
    std::uint32_t hangulClasses;  // 6-byte records after the class starts (kocr only)
};

inline constexpr std::uint32_t kCjkMeansOffset = 0;
inline constexpr std::uint32_t kCjkDequantOffset = 256;
inline constexpr std::uint32_t kCjkCentresOffset = 768;
inline constexpr std::uint32_t kCjkMemberOffsetsOffset = 33536;
inline constexpr std::uint32_t kCjkMemberListOffset = 34564;
inline constexpr std::uint32_t kCjkProjectionBytes = 81920;
inline constexpr int kCjkFeatures = 64;
inline constexpr int kCjkFeatureMap = 640;
inline constexpr int kCjkClusters = 256;

const CjkClassifierLayout& CjkLayout(CjkDataFile file);

// Where a layout's tables start, and the size of a file that holds them all.
struct CjkTableOffsets {
    std::uint32_t projection, codes, vectors, classStarts, hangul, size;
    std::uint32_t memberCapacity;  // entries of the cluster member list
};
CjkTableOffsets CjkOffsets(const CjkClassifierLayout& layout);

// The references a classifier reads, into one mapping.
struct CjkDataRefs {
    const std::int32_t* means = nullptr;
    const std::int16_t* dequant = nullptr;
    const std::int16_t* centres = nullptr;
    const std::uint32_t* memberOffsets = nullptr;
    const std::uint16_t* members = nullptr;
    const std::int16_t* projection = nullptr;
    const std::uint16_t* codes = nullptr;
    const std::uint8_t* vectors = nullptr;
    const std::uint16_t* classStarts = nullptr;
    const std::uint8_t* hangul = nullptr;
    int shift = 0;
};

// The first fault of a file's bytes against its layout, or an empty text when it holds.
std::string CjkValidateData(CjkDataFile file, const std::uint8_t* bytes, std::size_t size);
// Of a valid file: how many entries of the member list are in use (the last member offset).
std::uint32_t CjkMembersInUse(const std::uint8_t* bytes);

// Maps the file from the data directory when it is not mapped yet (through the engine's service table)
// and sets the references: 1, or 0 when it cannot be mapped or breaks its layout (nothing is kept).
int CjkMapData(CjkDataFile file, CjkDataRefs* refs);
// Unmaps one file; the next CjkMapData maps it again.
void CjkUnloadData(CjkDataFile file);
bool CjkDataMapped(CjkDataFile file);

// The Chinese file a descriptor reads: traditional unless CJK is enabled in the mode word (0x10 or 0x20)
// and the charset word asks for simplified (0x20) without traditional (0x10).
CjkDataFile CocrDataFileOf(std::uint16_t modeWord, std::uint16_t charsetWord);

// The contents of a classifier file, for its writer. Vectors are 64 bytes a template; classStarts has C + 1
// entries; memberOffsets 257.
struct CjkClassifierModel {
    std::vector<std::int32_t> means;    // 64
    std::vector<std::int16_t> dequant;  // 256
    std::vector<std::int16_t> centres;  // 256 x 64
    std::vector<std::uint32_t> memberOffsets;
    std::vector<std::uint16_t> members;
    std::vector<std::int16_t> projection;  // 64 x 640
    std::vector<std::uint16_t> codes;      // T
    std::vector<std::uint8_t> vectors;     // 64 T
    std::vector<std::uint16_t> classStarts;
    std::vector<std::uint8_t> hangul;  // 6 per Hangul class (kocr)
};
// The file's bytes in its layout; empty with `error` set when the model does not fit it.
std::vector<std::uint8_t> CjkEncodeData(CjkDataFile file, const CjkClassifierModel& model,
                                        std::string* error);
// A small model in the file's layout: zero means and centres, a linear dequantisation table (steps of 16),
// a projection that picks every tenth feature (times 16), all classes members of cluster 0, templates spread
// over the classes. The first template of each glyph that CjkFixtureGlyph draws and the file holds is that
// glyph's features.
CjkClassifierModel CjkFixtureModel(CjkDataFile file);

// A glyph drawn in code as strokes on a width x height canvas, as bytes (1 ink), trimmed to its ink:
// "一" "二" "口" "八" "ハ" "." "(" "<". Empty for another glyph or a canvas under 4 x 4.
std::vector<std::uint8_t> CjkFixtureGlyph(const std::string& glyph, int width, int height, int* inkWidth,
                                          int* inkHeight);
// The glyphs the fixture draws, and the engine code of one in a file (0 when the file has no class of it).
const std::vector<std::string>& CjkFixtureGlyphNames();
std::uint16_t CjkFixtureGlyphCode(CjkDataFile file, const std::string& glyph);

}  // namespace ocr
