// The grouping class and the order of its passes.
#include "grouping_util.h"
#include "ocrcore/remove_noise.h"

namespace ocr {

using namespace groupingutil;

namespace {
// Bound on the repeat-while-changed loops: every pass that reports a change removes a node, so a real tree
// stops far below it.
constexpr int kMaxRepeats = 70000;
}  // namespace

CGroupingGlimmet::CGroupingGlimmet(CHDBitmap* bitmap) : bitmap_(bitmap) {
    if (bitmap != nullptr && bitmap->header() != nullptr) {
        width_ = static_cast<std::uint32_t>(bitmap->Width());
        height_ = static_cast<std::uint32_t>(bitmap->Height());
        bits_ = bitmap->Bits();
    }
    stride_ = ((bits_ * width_ + 31) / 8) & ~3u;
}

CGroupingGlimmet::CGroupingGlimmet(CHDBitmap* bitmap, std::uint32_t* stride) : CGroupingGlimmet(bitmap) {
    if (stride != nullptr) *stride = stride_;
}

void CGroupingGlimmet::CopyOptionWords() {
    optionWord_ = params_ != nullptr ? params_->groupingFlags : 0;
    fullLanguageWord_ = params_ != nullptr ? params_->languageWord : languageWord_;
}

bool CGroupingGlimmet::RatioTest(int h) const {
    return 100 * h > (height_ <= 200 ? 30 : 15) * static_cast<int>(height_);
}

void CGroupingGlimmet::SortLine(OcrNodeList* list, OcrNode* line) const {
    grouping::SortCharacter(list, line, 1);
}

void CGroupingGlimmet::SortMergeSort(OcrNodeList* list, OcrNode* line) {
    SortLine(list, line);
    MergeOverlappingChars(list, line);
    SortLine(list, line);
}

// The grouping's passes in order: noise goes (and for Arabic outsized characters), the parts at the image's
// edges are trimmed, overlapping parts merge, the characters chain into lines, column runs merge, wide
// characters split, lines join, one line is selected and its misfits go; false as soon as nothing is left.
bool CGroupingGlimmet::Group(OcrNodeList* list) {
    CopyOptionWords();
    CRemoveNoiseFilter noise(static_cast<int>(width_), static_cast<int>(height_));
    const bool arabic = IsLanguage(kLangArabic), thai = IsLanguage(kLangThai);
    if (arabic) {
        noise.RemoveSmallPartsArabic(list);
    } else {
        noise.RemoveSmallParts(list);
    }
    if (ListIsEmpty(list)) return false;
    if (arabic) DropOutsizedChars(list);
    if (thai) {
        TrimLineImageEdgeThai(list);
    } else {
        TrimLineImageEdge(list);
    }
    if (ListIsEmpty(list)) return false;
    MergeOverlappingParts(list);
    if (ListIsEmpty(list)) return false;
    BuildLines(list, bitmap_);
    if (ListIsEmpty(list)) return false;
    if (!arabic) {
        MergeColumnRuns(list);
        if (ListIsEmpty(list)) return false;
    }
    if ((fullLanguageWord_ & ~0xC0u) != 0) {
        SplitWideChars(list, bitmap_);
        if (ListIsEmpty(list)) return false;
    }
    // Arabic lines join until a pass changes nothing, then its marks join their lines; the other scripts'
    // lines under 10 pixels tall or wide go.
    if (arabic) {
        for (int i = 0; i < kMaxRepeats && JoinLinePass(list) != 0; ++i) {
        }
        for (int i = 0; i < kMaxRepeats && JoinLinesByCentre(list); ++i) {
        }
        MergeColumnRuns(list);
        if (ListIsEmpty(list)) return false;
        noise.RemoveSmallPartsArabic(list);
    } else {
        DropSmallLines(list);
    }
    if (ListIsEmpty(list)) return false;
    if (arabic) {
        JoinLinesToWidest(list);
        SelectTextLineArabic(list);
    } else {
        SelectTextLine(list);
    }
    if (thai) {
        DropMisfitCharsThai(list);
    } else if (arabic) {
        DropOffHeightChars(list);
    } else {
        DropMisfitChars(list);
    }
    return !ListIsEmpty(list);
}

bool CGroupingGlimmet::GroupLineRects(OcrNodeList* list) {
    CopyOptionWords();
    for (int i = 0; i < kMaxRepeats && JoinLineRects(list) != 0; ++i) {
    }
    DropSmallLines(list);
    if (ListIsEmpty(list)) return false;
    SelectLineRect(list);
    if (list->firstGroup != nullptr && list->firstGroup->firstChild == nullptr)
        grouping::ReturnGroup(list, list->firstGroup);
    return !ListIsEmpty(list);
}

bool CGroupingGlimmet::BuildLines(OcrNodeList* list, CHDBitmap*) {
    SortLine(list, FirstLine(list));
    ChainCharsIntoLines(list);
    if (IsLanguage(kLangThai)) {
        if (list->firstGroup != nullptr) grouping::SortCharacterByWidth(list, list->firstGroup, false);
    } else if (!IsLanguage(kLangArabic)) {
        for (int i = 0; i < kMaxRepeats && JoinLinePass(list) == 1; ++i) {
        }
    }
    return true;
}

}  // namespace ocr
