// Post-processing of recognised lines: the driver that runs the passes by language and state, the
// candidate-list operations they share, the character classes and the comma pass, look-alike and
// letter-case correction, the re-segmentation of vertical strokes and the spacing of Latin lines.
#pragma once

#include <cstdint>

#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// ---- builds of the passes --------------------------------------------------------------------------------

// The passes below serve two builds: the recognition driver's, chosen by the line's language, and the
// Chinese line recognizer's post-processing module, which runs the same code with its own settings. What
// the Chinese build does differently is held here; the driver's build has every switch off.
struct PostPassBuild {
    int language = 1;                // code page of the double-byte codes: 1 Big5, 2 GB, 3 Shift-JIS, 4 KS
    bool absoluteHeights = false;    // heights and height spans taken as |top - bottom|
    bool movesDistances = false;     // look-alike changes take their distances along (NodeCandInsert)
    bool floatingRatios = false;     // the x-height fallback and the stroke-group span in floating point
    bool naturalCommaCodes = false;  // the comma pass names the fullwidth commas lead byte high
    bool gapsCountInserted = false;  // the mean blank-column run counts inserted (level-2) nodes
    bool sortLinesByRight = false;   // the document line sort orders by right edge
    // Re-reading a cut: vertical lines' boxes turned within the page and cut by the Chinese cut-out, each
    // piece read by CocrRecogCropped.
    bool chineseCutOut = false;
    int strokeRotation = 0;  // the turn the stroke re-segmentation cuts with (the Chinese build: orientation)
};
PostPassBuild PostPassDriverBuild(int language);
PostPassBuild PostPassChineseBuild(bool simplified);
// The height span of a box under the build: top - bottom, or its magnitude.
int PostPassSpan(const PostPassBuild& build, PackedRect box);

// ---- driver and candidate lists --------------------------------------------------------------------------

void OcrJoinVerticalDots(OcrNodeList* list, OcrNode* line);
// Puts `code` at `position` of the node's codes (a code already listed is swapped there); distances stay.
void NodeCandCodeInsert(OcrNode* node, std::uint16_t code, int position);
int NodeCandCodeSwap(OcrNode* node, int i, int j);
bool NodeCandHasCode(const OcrNode* node, std::uint16_t code);
int U16Length(const std::uint16_t* s);
std::uint16_t* U16Copy(std::uint16_t* to, const std::uint16_t* from);
std::uint16_t* U16CopyN(std::uint16_t* to, const std::uint16_t* from, int n);
int U16CompareN(const std::uint16_t* a, const std::uint16_t* b, int n);

// ---- character classes and commas ------------------------------------------------------------------------

enum CharClassBits : int {
    CC_IDEOGRAPH = 1,
    CC_UPPER = 2,
    CC_LOWER = 4,
    CC_DIGIT = 8,
    CC_ASCII_SYMBOL = 16,
    CC_WIDE_SYMBOL = 32,
};

int IsSingleByteSymbol(std::uint16_t code);
int CharClassLatinLetter(std::uint16_t code, int* cls);
int CharClassDigit(std::uint16_t code, int* cls);
int CharClassAsciiSymbol(std::uint16_t code, int* cls);
int CharClassAscii(std::uint16_t code);
int CharClassBig5(std::uint16_t code);
int CharClassGb(std::uint16_t code);
int CharClassShiftJis(std::uint16_t code);
int CharClassKsc(std::uint16_t code);
int CandPromoteByClass(int language, CharCandidates* cand, int allowed, std::uint16_t code);
void OcrFixCommas(int language, OcrNode* line);
void OcrFixCommas(const PostPassBuild& build, OcrNode* line);

// ---- look-alikes -----------------------------------------------------------------------------------------

int OcrLookAlikePass(int language, OcrNode* line, int readingDirection, std::uint16_t charsetFlags);
int OcrLookAlikePass(const PostPassBuild& build, OcrNode* line, int readingDirection,
                     std::uint16_t charsetFlags);
void OcrFixLookAlikesChinese(int language, OcrNode* line, int reference, int readingDirection,
                             std::uint16_t charsetFlags);
void OcrFixLookAlikesChinese(const PostPassBuild& build, OcrNode* line, int reference, int readingDirection,
                             std::uint16_t charsetFlags);
void OcrFixLookAlikesJapanese(OcrNode* line, int reference, int readingDirection);
void OcrFixLookAlikesKorean(OcrNode* line, int reference, int readingDirection);
std::uint16_t LookAlikeCaseUpper(std::uint16_t code);
std::uint16_t LookAlikeCaseLower(std::uint16_t code);
bool IsZeroOrNumeral(int language, std::uint16_t code);
bool IsZeroOrNumeral(const PostPassBuild& build, std::uint16_t code);
std::int8_t Latin1ToLower(std::uint16_t code);
bool IsLatin1Letter(std::uint16_t code);
int OcrCheckLineDirection(const RecogOptions* options, OcrNode* line);

// ---- vertical strokes ------------------------------------------------------------------------------------

int OcrResegmentVerticalStrokes(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* line);
int OcrResegmentVerticalStrokes(OcrImage page, const RecogOptions* options, const PostPassBuild& build,
                                OcrNodeList* list, OcrNode* line);
// Splits the node at its blank columns into pieces put in front of it (classify flags 0), or reads the
// pieces with the language's classifier; the number of pieces plus one, or 0 when nothing was done.
int OcrReclassifyCjkChar(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* node,
                         int rotation, std::uint16_t classifyFlags, std::uint8_t keepOnlyIfBetter);
int OcrReclassifyCjkChar(OcrImage page, const RecogOptions* options, const PostPassBuild& build,
                         OcrNodeList* list, OcrNode* node, int rotation, std::uint16_t classifyFlags,
                         std::uint8_t keepOnlyIfBetter);

// The classifier's option bits for a piece: wide, tall and small.
struct CharBitmapOptionBits {
    std::uint16_t optionBits;
};
void CharAspectClass(CharBitmapOptionBits* desc, int width, int height, int size);
bool BitmapColumnBlank(OcrImage bitmap, PackedRect box, int x);
bool BitmapRowBlank(OcrImage bitmap, PackedRect box, int y);
// Mean blank-column run among the children inside x0..x1, 0 without any.
int DaNodeMeanGapWidth(const OcrNode* node, int x0, int x1);
int DaNodeMeanGapWidth(const OcrNode* node, int x0, int x1, const PostPassBuild& build);
// Mean child width (low 32 bits) and height (high 32 bits); 1 and 1 without children.
std::uint64_t DaNodeMeanCharSize(const OcrNode* node);
std::uint64_t DaNodeMeanCharSize(const OcrNode* node, const PostPassBuild& build);
std::uint64_t DaNodeMaxCharSize(const OcrNode* node, int x0, int x1);
std::uint64_t DaNodeMaxCharSize(const OcrNode* node, int x0, int x1, const PostPassBuild& build);
// A zero-row 1-bit image of the size in one block (black, then white in the palette); 1, or 0 without memory.
int BitmapCreate1Bit(OcrImage* bitmap, int width, int height);
int DaDocMeanCharWidth(const OcrNodeList* list);
int DaDocMeanCharHeight(const OcrNodeList* list);
int DaDocMeanCharGap(const OcrNodeList* list, int vertical);
void DaDocSortLines(OcrNodeList* list, int direction);
void DaDocSortLines(OcrNodeList* list, int direction, const PostPassBuild& build);

// ---- Latin lines -----------------------------------------------------------------------------------------

// The dictionary the spacing of Latin lines asks about a word: 1 the word (or its base form) is in the
// language's dictionary, 0 it is not, -1 there is none. The language resources' dictionary unless one is
// handed in.
class LatinWordDictionary {
  public:
    virtual ~LatinWordDictionary() = default;
    virtual int FindPrototypeWord(int language, const std::uint16_t* word, std::uint16_t* output) const = 0;
};
// Asks `dictionary` from now on; null puts the language resources' back.
void OcrUseLatinWordDictionary(const LatinWordDictionary* dictionary);

void OcrSplitGluedWords(OcrNodeList* list, OcrNode* line, int language);
void OcrSplitAGrave(OcrNodeList* list, OcrNode* line);
void OcrFixLatinCase(OcrNode* line);
// Whether the gap after (side 100) or before (side 101) the node is six times the mean of the k - 1 gaps
// beyond it.
bool GapIsWordBreak(const OcrNode* node, int k, int side);
// Spaces at the word gaps of a Latin line, by its gap statistics; with their measures.
void OcrInsertWordSpaces(OcrNodeList* list, OcrNode* line, int readingDirection);
void OcrInsertWordSpaces(OcrNodeList* list, OcrNode* line, int readingDirection, const PostPassBuild& build);
void LatinMeanCharSize(const OcrNode* line, int* width, int* height);
void LatinMeanCharSize(const OcrNode* line, int* width, int* height, const PostPassBuild& build);
// 2 narrow glyphs (| ( ) 1 I [ ] l), 0 other ASCII letters, 1 round letters, digits and everything else.
int LatinGlyphKind(std::uint16_t code);

}  // namespace ocr
