// Where a page's time goes: the engine's stages add the wall time they take to this thread's totals, a
// nested stage pausing the one around it, so that each stage holds only its own time.
#pragma once

#include <array>

namespace ocr {

enum class OcrStage : int {
    Layout,          // document analysis of the page: its lines, groups and blocks
    LineFinding,     // the lines of each block found again on the block's own image
    Recognition,     // the line recognisers, but for the two stages below
    Classification,  // the classifiers' first reading of every glyph of a line
    LanguagePasses,  // the word list, lexicon and case passes over a line's words
    Count,
};

inline constexpr int kOcrStageCount = static_cast<int>(OcrStage::Count);

// Milliseconds by stage.
using OcrStageTotals = std::array<double, kOcrStageCount>;

// Times the stage for the life of the scope.
class OcrStageScope {
  public:
    explicit OcrStageScope(OcrStage stage);
    ~OcrStageScope();
    OcrStageScope(const OcrStageScope&) = delete;
    OcrStageScope& operator=(const OcrStageScope&) = delete;
};

// This thread's totals since the last call, which starts them again from zero.
OcrStageTotals OcrTakeStageTotals();

}  // namespace ocr
