// The seams between the engine core and the modules above it: the language resources and character
// recognition, each behind one plain interface. Both link the core and implement its interface
// (langres::OcrInstallLangresServices and ocr::OcrInstallCharrecServices hand the implementations in, and
// ocr/install calls both); a test hands in its own. Until a set is handed in, the stand-ins answer as a
// neighbour does when it has nothing to offer.
#pragma once

#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"

namespace ocr {

// The language resources the core's entries use.
class LanguageServices {
  public:
    virtual ~LanguageServices() = default;
    // 1 ready, 0 not loaded.
    virtual int OcrLoadLanguage(OcrModeMask mode) const = 0;
    virtual void OcrUnloadLanguage() const = 0;
    virtual EngineCharCode UnicodeToEngineCode(std::uint16_t code, OcrLanguageId language) const = 0;
    // 0 for the characters of phrases (CJK, kana, Hangul, Thai, private use), 1 for every other unit.
    virtual int isEngNumSymbolChar(std::uint16_t code) const = 0;
    virtual int PhraseExtractAtPoint(OcrImage image, OcrNodeList* tree, OcrNode* line, OcrModeMask mode,
                                     std::int32_t x, std::int32_t x2, std::int32_t y, int interpolated,
                                     std::uint16_t* out, std::uint32_t capacity,
                                     std::int32_t* rect) const = 0;
};

// Character recognition's line driver and its paths, post-processing and the kernel's line entry.
class LineReading {
  public:
    virtual ~LineReading() = default;
    virtual std::int32_t OcrRecogLineChars(OcrNodeList* tree, OcrNode* line, OcrModeMask mode,
                                           OcrCharResult* records, std::uint32_t capacity,
                                           OcrImage image) const = 0;
    virtual OcrNode* OcrCloneLine(OcrNodeList* tree, OcrNode* line) const = 0;
    virtual int OcrRecogLineMixed(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                                  OcrImage image) const = 0;
    virtual int OcrRecogLineCjk(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                                std::uint16_t language, OcrImage image) const = 0;
    virtual int OcrRecogLineAlpha(const RecogOptions* options, OcrNodeList* tree, OcrNode* line,
                                  std::uint16_t charsetFlags, OcrImage image) const = 0;
    virtual void OcrPostProcessLine(OcrImage image, const RecogOptions* options, OcrNodeList* tree,
                                    OcrNode* line) const = 0;
    virtual std::int32_t OcrRecogTextLine(OcrImage image, OcrNodeList* list, const KernelParams* params,
                                          std::uint8_t* direction, int reserved, std::uint16_t* output,
                                          std::uint32_t capacity) const = 0;
};

// The stand-ins: no language loads (0), codes below 128 convert to themselves and others to 0, every unit is
// no phrase character (1), and the extraction finds nothing (0xFFFE written, 0). A test derives from them to
// answer what it needs.
class StandInLanguageServices : public LanguageServices {
  public:
    int OcrLoadLanguage(OcrModeMask mode) const override;
    void OcrUnloadLanguage() const override;
    EngineCharCode UnicodeToEngineCode(std::uint16_t code, OcrLanguageId language) const override;
    int isEngNumSymbolChar(std::uint16_t code) const override;
    int PhraseExtractAtPoint(OcrImage image, OcrNodeList* tree, OcrNode* line, OcrModeMask mode,
                             std::int32_t x, std::int32_t x2, std::int32_t y, int interpolated,
                             std::uint16_t* out, std::uint32_t capacity, std::int32_t* rect) const override;
};

// Without character recognition a line is not read: only the end record (0xFFFF) is written and -4 comes
// back; no copy of a line is made (null) and the line paths read nothing (0).
class StandInLineReading : public LineReading {
  public:
    std::int32_t OcrRecogLineChars(OcrNodeList* tree, OcrNode* line, OcrModeMask mode, OcrCharResult* records,
                                   std::uint32_t capacity, OcrImage image) const override;
    OcrNode* OcrCloneLine(OcrNodeList* tree, OcrNode* line) const override;
    int OcrRecogLineMixed(OcrNodeList* tree, const RecogOptions* options, OcrNode* line,
                          OcrImage image) const override;
    int OcrRecogLineCjk(OcrNodeList* tree, const RecogOptions* options, OcrNode* line, std::uint16_t language,
                        OcrImage image) const override;
    int OcrRecogLineAlpha(const RecogOptions* options, OcrNodeList* tree, OcrNode* line,
                          std::uint16_t charsetFlags, OcrImage image) const override;
    void OcrPostProcessLine(OcrImage image, const RecogOptions* options, OcrNodeList* tree,
                            OcrNode* line) const override;
    std::int32_t OcrRecogTextLine(OcrImage image, OcrNodeList* list, const KernelParams* params,
                                  std::uint8_t* direction, int reserved, std::uint16_t* output,
                                  std::uint32_t capacity) const override;
};

// The sets in use, and handing in the set to use from now on (kept, not owned; null: the stand-ins).
const LanguageServices& OcrLanguage();
void OcrUseLanguage(const LanguageServices* language);
const LineReading& OcrLineReading();
void OcrUseLineReading(const LineReading* reading);
// Puts both back to the stand-ins (tests).
void OcrResetServices();

// Where the image that an entry hands to line recognition lies in the caller's picture: its left and top
// edge there and the scale it was binarised at (2 for double size). Entries set it before they recognise
// lines, so that a recogniser can map the image's boxes back to the picture.
struct OcrImageFrame {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t scale = 1;
};
void OcrSetLineImageFrame(OcrImageFrame frame);
// Entries that search a piece of a larger picture set the piece's place in it; frames set meanwhile are
// taken relative to the piece and moved by it.
void OcrSetPictureOffset(std::int32_t left, std::int32_t top);
OcrImageFrame OcrLineImageFrame();

}  // namespace ocr
