// Component grouping of the line-image kernel: the connected components of one text-line image (all under
// the first line of the first group of a grouping list) become characters, text lines and groups; misfits go
// back to the pool. `Group` runs on components, `GroupLineRects` on character boxes a caller supplies line by
// line. The passes choose their rules by the language word: Korean 0x0500, Japanese 0x0400, Arabic 0x1D00,
// Thai 0x2100, and a general path for every other language.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "ocrcore/engine_entry.h"
#include "ocrcore/hd_bitmap.h"
#include "ocrcore/node_tree.h"

namespace ocr {

// Declares a grouping object that takes its bitmap when constructed and its parameters, mode code
// and language word through setters. The two entry points, `Group` and `GroupLineRects`, receive
// only the list, so those settings reach the passes through the object's fields and have to be in
// place before either call. The const measures and tests answer questions about nodes, while the
// non-const passes take the list they work on. The four words below are compared with the object's
// 16-bit language word.
inline constexpr std::uint16_t kLangKorean = 0x0500;
inline constexpr std::uint16_t kLangJapanese = 0x0400;
inline constexpr std::uint16_t kLangArabic = 0x1D00;
inline constexpr std::uint16_t kLangThai = 0x2100;
// A line the joining passes leave alone.
inline constexpr std::uint32_t kLineSkipped = 9999;

// The 15 values of a line's shape record.
using LineShape = std::array<std::uint16_t, 15>;

class CGroupingBase {
  public:
    // Pure virtual, so a grouping class cannot be instantiated until it supplies its own pass
    // sequence.
    virtual bool Group(OcrNodeList* list) = 0;
    virtual ~CGroupingBase() = default;
};

class CGroupingGlimmet : public CGroupingBase {
  public:
    // The bitmap is held as a plain pointer and the class declares no destructor, so destroying
    // the grouper does not free it; its owner has to keep it alive while the grouper is in use.
    explicit CGroupingGlimmet(CHDBitmap* bitmap);
    CGroupingGlimmet(CHDBitmap* bitmap, std::uint32_t* stride);

    bool Group(OcrNodeList* list) override;
    // Not part of CGroupingBase, so it can be called only through a CGroupingGlimmet pointer or
    // reference.
    virtual bool GroupLineRects(OcrNodeList* list);

    // Keeps the pointer, not a copy: the parameters must outlive their use here, and later changes
    // to them are visible to the grouper.
    void SetParams(const KernelParams* params) { params_ = params; }
    void SetModeCode(std::uint32_t code) { modeCode_ = code; }
    // Takes 16 bits, so a wider word loses its upper half at the call: 0x00010500 arrives as
    // 0x0500 and counts as Korean.
    void SetLanguageWord(std::uint16_t word) { languageWord_ = word; }
    std::uint16_t LanguageWord() const { return languageWord_; }

    // ---- measures ----
    static int BoxDistance(const OcrNode* a, const OcrNode* b);
    std::uint16_t EstimateCharHeight(const OcrNode* line) const;
    std::uint16_t EstimateLineCharHeightThai(const OcrNode* line) const;
    std::uint16_t EstimateFirstLineCharHeight(const OcrNodeList* list) const;
    std::uint16_t EstimateFirstLineCharHeightThai(const OcrNodeList* list) const;
    void LineCentreAndHeight(const OcrNode* line, int* centre, int* height, int* count) const;
    void MeasureLine(const OcrNode* line, LineShape* shape) const;
    // The shape is passed by value, so changes made to it inside do not reach the caller's record;
    // `tailMean` is the output.
    bool IsLineSlanted(const OcrNode* line, const OcrNode* other, int* tailMean, LineShape shape) const;

    // ---- chaining ----
    int TrimLineImageEdge(OcrNodeList* list);
    int TrimLineImageEdgeJapanese(OcrNodeList* list);
    int TrimLineImageEdgeThai(OcrNodeList* list);
    int DropOutsizedChars(OcrNodeList* list);
    bool MergeStackedParts(OcrNodeList* list);
    bool MergeStackedPartsArabic(OcrNodeList* list);
    OcrNode* FindNextChar(OcrNode* c) const;
    OcrNode* FindNextCharThai(OcrNode* c, int h) const;
    OcrNode* FindNextCharJapanese(OcrNode* c, int h) const;
    OcrNode* FindNearestChar(OcrNode* c) const;
    void ChainCharsIntoLines(OcrNodeList* list);
    void SplitLineByLabel(OcrNodeList* list, OcrNode* line);
    bool BuildLines(OcrNodeList* list, CHDBitmap* bitmap);

    // ---- part merging ----
    bool MergeOverlappingParts(OcrNodeList* list);
    static bool IsStackedPair(const OcrNode* a, const OcrNode* b);
    bool MergeOverlappingChars(OcrNodeList* list, OcrNode* line);
    bool MergeColumnRuns(OcrNodeList* list);
    bool DropSmallLines(OcrNodeList* list);

    // ---- line joining ----
    int JoinLinePass(OcrNodeList* list);
    // The tests of this family are const and only decide; the joining itself is left to
    // `JoinLines` and `JoinLinesThai`. Heights and counts come in as plain ints in the order hA,
    // hB, nA, nB, so a swapped pair still compiles.
    bool LinesBelongTogetherGeneral(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB) const;
    bool LinesBelongTogetherJapanese(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA,
                                     int nB) const;
    bool LinesBelongTogetherThai(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB) const;
    bool LinesBelongTogether(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB) const;
    void CompareLineEnds(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB, bool* join,
                         bool* ask) const;
    int JoinLines(OcrNodeList* list, OcrNode* from, OcrNode* into);
    int JoinLinesThai(OcrNodeList* list, OcrNode* from, OcrNode* into, int hFrom, int hInto, int nFrom,
                      int nInto);
    // `dx` and `dy` default to null, so a caller that needs only the returned gap can leave them
    // out.
    int LineGap(const OcrNode* a, const OcrNode* b, int hA, int hB, int* dx = nullptr,
                int* dy = nullptr) const;
    bool MeanVerticalGap(const OcrNode* l1, const OcrNode* l2, int h, int* mean) const;
    OcrNode* FindCloserLine(const OcrNode* a, const OcrNode* b, int hA, int hB, int nA, int nB,
                            int gap) const;
    bool ExtendsBelowNeighbours(const OcrNode* c, int h) const;
    bool ExtendsAboveNeighbours(const OcrNode* c, int h) const;

    // ---- wide-character splitting ----
    bool SplitWideChars(OcrNodeList* list, CHDBitmap* bitmap);
    bool SplitWideChar(OcrNodeList* list, OcrNode* c, const std::uint8_t* rows, int width, int height,
                       int w0);
    // Rewrites the caller's box in place. Kernel boxes have inclusive edges with top as the larger
    // row, as `NodeHeight` shows: top 3 and bottom 1 span 3 + 1 - 1 = 3 rows.
    void TrimBoxToInk(const CHDBitmap* bitmap, PackedRect* box) const;

    // ---- line selection ----
    bool SelectTextLine(OcrNodeList* list);
    bool SelectLineRect(OcrNodeList* list);
    int JoinLineRects(OcrNodeList* list);

    // ---- final filters ----
    void DropMisfitChars(OcrNodeList* list);
    void DropMisfitCharsThai(OcrNodeList* list);
    void DropOffHeightChars(OcrNodeList* list);

    // ---- Arabic passes ----
    bool JoinLinesByCentre(OcrNodeList* list);
    bool CharFitsLine(const OcrNode* c, const OcrNode* line, int h, int limit) const;
    bool JoinLinesToWidest(OcrNodeList* list);
    bool IsLineRagged(const OcrNode* line) const;
    bool SelectTextLineArabic(OcrNodeList* list);

    // ---- further operations ----
    bool RegroupByRelation(OcrNodeList* list);
    bool SplitLineByRelation(OcrNodeList* list, OcrNode* line);
    static bool IsSameTextRow(const OcrNode* a, const OcrNode* b);
    bool JoinOverlappingLines(OcrNodeList* list, OcrNode* group);
    bool LinesJoinable(const OcrNode* a, const OcrNode* b, int hA, int hB) const;
    bool SelectLineByScore(OcrNodeList* list);
    static int VerticalGapOfBoxes(const OcrNode* a, const OcrNode* b);
    // Writes the tree as text to `path`; false when the file cannot be opened.
    static bool DumpGroupingTree(const char* path, int groups, int lines, int characters,
                                 const OcrNode* first);

  private:
    void CopyOptionWords();
    // Compares the whole word, not just its high byte: 0x0501 is not Korean. The initial word 0
    // matches none of the four constants.
    bool IsLanguage(std::uint16_t word) const { return languageWord_ == word; }
    bool RatioTest(int h) const;
    void SortLine(OcrNodeList* list, OcrNode* line) const;
    void SortMergeSort(OcrNodeList* list, OcrNode* line);
    int GlobalCharHeight(const OcrNodeList* list, bool twoLevel) const;
    bool SelectFrame(OcrNodeList* list, int member);

    // The one field without a default value, so every constructor has to set it.
    CHDBitmap* bitmap_;
    // The sizes are unsigned: with a width of 0, `width_ - 1` is 4294967295, and a negative int
    // compared with them converts to a huge value. Convert to int before mixing them with signed
    // coordinates.
    std::uint32_t width_ = 0;
    std::uint32_t stride_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t bits_ = 0;
    // Borrowed, and null until `SetParams` is called.
    const KernelParams* params_ = nullptr;
    std::uint32_t modeCode_ = 0;
    std::uint16_t languageWord_ = 0;
    std::uint32_t optionWord_ = 0;
    // A 32-bit field apart from the 16-bit `languageWord_`; `IsLanguage` does not look at it, so
    // changing it alone does not alter that test.
    std::uint32_t fullLanguageWord_ = 0;
};

}  // namespace ocr
