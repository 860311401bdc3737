// The CJK single-character classifiers: one template classifier over the files of cjk_data.h, built three
// times (Chinese over cocr_trad and cocr_sim, Japanese over jocr, Korean over kocr). A character bitmap is
// normalised to 64 x 64, reduced to a 640-value feature map, projected to 64 features, matched against the
// file's cluster centres, and the templates of the chosen classes are scored; each build picks its classes
// and turns the 15 best templates into candidates by its own rules.
#pragma once

#include <cstdint>

#include "ocrcore/recog_records.h"

namespace ocr {

// Classifier input, shared by the three builds.
struct CharBitmapDesc {
    std::uint16_t modeWord;  // 0x10/0x20 CJK classes (and read the charset word), 0x40 letters, 0x80 digits
    std::uint16_t charsetWord;  // 0x10 traditional (Big5), 0x20 simplified (GB)
    std::uint16_t secondBlock;  // nonzero: the second CJK block (level-2 hanzi or kanji)
    std::uint16_t word3;        // not read
    std::uint16_t extension;    // nonzero: the extension block (Hanja in Korean)
    std::uint16_t nonCjk;       // nonzero: letters, digits and ASCII symbols only
    std::int16_t hints;         // 0x100 wide, 0x200 tall, 0x800 with one of them: ratio 4, 0x400 small
    std::int16_t width;
    std::int16_t height;
    const std::uint8_t* pixels;  // width x height bytes, rows from the top, nonzero = ink
};

// A code set: byte pairs, lead byte first, ended by a pair whose first byte is 0.
using CharCodeSet = std::uint8_t;

// ---- Chinese build (cocr_trad, cocr_sim) -------------------------------------------------------------

// 0, or -2 when the data file cannot be mapped (candidates untouched).
int CocrRecogChar(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet);
int CocrRecogCharInLine(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet);
// Against the templates of the listed engine codes only (ended by 0); 0, -1 or -2.
int CocrRecogCharInSet(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint16_t* codes);
// Four orientations from one feature map; see CjkOrientedBuffer.
int CocrRecogCharOriented(const CharBitmapDesc* desc, std::uint8_t* buffer, int orientation);
// Engine code to class index of the charset (0x10 traditional, else simplified), or -1; and back.
int CocrCodeToClass(std::uint16_t code, std::uint16_t charset);
std::uint16_t CocrClassToCode(int cls, std::uint16_t charset);
// Unmaps cocr_trad and cocr_sim.
void CocrUnloadData();

// ---- Japanese build (jocr) ---------------------------------------------------------------------------

int JocrRecogChar(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet);
int JocrRecogCharInSet(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint16_t* codes);
int JocrRecogCharOriented(const CharBitmapDesc* desc, std::uint8_t* buffer, int orientation);
// Class of a kana or kanji code, -1 otherwise; the full form adds symbols, letters and digits.
int JocrCodeToClass(std::uint16_t code);
int JocrCodeToClassFull(std::uint16_t code);
// Index of code in an ascending table, or -1.
int SortedCodeSearch(const std::uint16_t* table, int count, std::uint16_t code);
void JocrUnloadData();

// ---- Korean build (kocr) -----------------------------------------------------------------------------

// 0; -1 when the context cannot be allocated or the bitmap not normalised; -2 when kocr cannot be mapped.
int KocrRecogChar(const CharBitmapDesc* desc, CharCandidates* candidates, const CharCodeSet* codeSet);
int KocrRecogCharInSet(const CharBitmapDesc* desc, CharCandidates* candidates, const std::uint16_t* codes);
int KocrRecogCharOriented(const CharBitmapDesc* desc, std::uint8_t* buffer, int orientation);
// KS X 1001 engine code to class (Hangul 0-2349, Hanja 2350-7237), or -1; and back.
int KocrCodeToClass(std::uint16_t code);
std::uint16_t KocrClassToCode(int cls);
// The Hangul structure table of the mapped kocr (6 bytes a Hangul class), or null while it is not mapped.
const std::uint8_t* KocrStructureTable();
void KocrUnloadData();

// ---- shared pieces -----------------------------------------------------------------------------------

// The buffer of the oriented entries: a 10-byte header left alone, the 640-value feature map of
// orientation 0, 2 bytes, four candidate lists (one per orientation) and four 16-bit words.
inline constexpr int kOrientedFeaturesAt = 10;
inline constexpr int kOrientedListsAt = 10 + 640 + 2;
inline constexpr int kOrientedWordsAt = kOrientedListsAt + 4 * static_cast<int>(sizeof(CharCandidates));
inline constexpr int kOrientedBufferSize = kOrientedWordsAt + 8;

// Puts code at position (0 in every use): moved there when present, else inserted (the last of 10 falls
// off); the code at position 0 then takes the distance of the candidate behind it minus 4.
void CandListInsertScored(CharCandidates* candidates, std::uint16_t code, int position);
// Index of code among the first count codes, or count.
int CandListFind(const CharCandidates* candidates, std::uint16_t code, int count);
// Swaps the codes at i and j when both are below the count.
void CandListSwapCodes(CharCandidates* candidates, int i, int j);

// Line-density normalisation of a byte bitmap to outWidth x outHeight; false when its arrays cannot be had
// (out is then not written).
bool NormalizeBitmap(int outWidth, int outHeight, int width, int height, const std::uint8_t* pixels,
                     std::uint8_t* out);
// The nearest of count centres of the given dimensions to query (sum of absolute differences); the second
// nearest is written to secondOut. The four nearest of the search stay in the calling build's statistics.
struct ClusterStats {
    std::uint32_t index[4];
    std::uint32_t distance[4];
    int held;
};
int NearestClusters(const std::int16_t* centres, const std::int16_t* query, int count, int dimensions,
                    int* secondOut, ClusterStats* stats);
// One smoothing pass over a bitmap of 0 and 1 bytes.
void BitmapFillBreaks(int width, int height, std::uint8_t* pixels);
// Fills one-pixel breaks inside strokes of a byte bitmap.
void BitmapJoinStrokeBreaks(int width, int height, std::uint8_t* pixels);

}  // namespace ocr
