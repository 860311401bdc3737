// Noise removal of the line-image kernel: passes over a grouping list that return components which cannot
// be text (specks, rules, parts spanning the whole height at the sides, outsized blobs), and the lines and
// groups they leave empty.
#pragma once

#include "ocrcore/hd_bitmap.h"
#include "ocrcore/node_tree.h"

namespace ocr {

class CRemoveNoiseBase {
  public:
    virtual bool Filter(OcrNodeList* list) = 0;
    virtual ~CRemoveNoiseBase() = default;
};

class CRemoveNoiseFilter : public CRemoveNoiseBase {
  public:
    explicit CRemoveNoiseFilter(const CHDBitmap* bitmap);
    CRemoveNoiseFilter(int width, int height) : width_(width), height_(height) {}
    bool Filter(OcrNodeList* list) override;
    bool RemoveBySize(OcrNodeList* list, int kw, int kh);
    bool RemoveSmallParts(OcrNodeList* list);
    bool RemoveSmallPartsArabic(OcrNodeList* list);
    bool RemoveNoiseBySize(OcrNodeList* list);
    bool RemoveNoiseBySizeThai(OcrNodeList* list);
    bool RemoveNoiseBySizeArabic(OcrNodeList* list);
    bool RemoveNearFullParts(OcrNodeList* list);

  private:
    bool NoiseBySize(OcrNodeList* list, bool specks, bool arabic);
    const CHDBitmap* bitmap_ = nullptr;
    int width_ = 0;
    int stride_ = 0;
    int height_ = 0;
    int bits_ = 0;
};

// Box measures of the kernel passes, as unsigned 16-bit values.
inline int NodeWidth(const OcrNode* n) {
    return static_cast<std::uint16_t>(n->box.right + 1 - n->box.left);
}
inline int NodeHeight(const OcrNode* n) {
    return static_cast<std::uint16_t>(n->box.top + 1 - n->box.bottom);
}

}  // namespace ocr
