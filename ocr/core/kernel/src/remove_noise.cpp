// The noise passes of the line-image kernel.
#include "ocrcore/remove_noise.h"

#include <algorithm>
#include <cstdlib>

#include "grouping_util.h"

namespace ocr {

namespace {

// Removes characters and lines whose box sizes mark them as noise, walking the list from groups to
// lines to characters. The passes differ in their size tests, but share DropChars for characters
// and finish by returning emptied lines and groups to the pool. A node's successor is read before
// the node can be returned, an order that changes here must keep. The bitmap supplies only
// dimensions, which some passes use to scale their limits; its pixels are not read.
template <typename Drop>
void DropChars(OcrNodeList* list, OcrNode* line, Drop drop) {
    OcrNode* c = line->firstChild;
    while (c != nullptr) {
        OcrNode* next = c->next;
        if (drop(c)) grouping::ReturnCharacter(list, c);
        c = next;
    }
}

}  // namespace

CRemoveNoiseFilter::CRemoveNoiseFilter(const CHDBitmap* bitmap)
    : bitmap_(bitmap),
      width_(bitmap != nullptr ? bitmap->Width() : 0),
      height_(bitmap != nullptr ? bitmap->Height() : 0),
      bits_(bitmap != nullptr ? bitmap->Bits() : 0) {
    // Rows are rounded up to whole 4-byte units: 33 one-bit pixels give 64 / 8 = 8 bytes. A null
    // bitmap gives 0.
    stride_ = ((bits_ * width_ + 31) / 8) & ~3;
}

// Repeats the size pass with limits 2, 4, 6 and so on until the list's use fits within one chunk,
// so larger characters are given up only under pressure. The first pass runs in any case, and k =
// 30002 is the last possible.
bool CRemoveNoiseFilter::Filter(OcrNodeList* list) {
    for (int k = 2;; k += 2) {
        RemoveBySize(list, k, k);
        if (list->inUse <= list->chunk || k > 30000) break;
    }
    return true;
}

bool CRemoveNoiseFilter::RemoveBySize(OcrNodeList* list, int kw, int kh) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next)
            DropChars(list, line, [&](const OcrNode* c) {
                const int w = NodeWidth(c), h = NodeHeight(c);
                // A character must exceed at least one limit, be less than 20 times as long as
                // thick, and not reach 301 on both sides. With limits of 2, a 39 by 2 box stays
                // and a 40 by 2 box goes.
                const bool stays =
                    (w > kw || h > kh) && !(w >= 20 * h) && !(h >= 20 * w) && !(w >= 301 && h >= 301);
                return !stays;
            });
    groupingutil::ReturnEmpty(list);
    return true;
}

bool CRemoveNoiseFilter::RemoveSmallParts(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        OcrNode* line = g->firstChild;
        while (line != nullptr) {
            OcrNode* next = line->next;
            // A line under 10 pixels in either direction goes as a whole, with no look at its
            // characters.
            if (NodeHeight(line) <= 9 || NodeWidth(line) <= 9) {
                grouping::ReturnLine(list, line);
            } else {
                DropChars(list, line, [](const OcrNode* c) {
                    const int w = NodeWidth(c), h = std::abs(c->box.top - c->box.bottom) + 1;
                    return !(w >= 2 && h >= 2 && w <= 300 && h <= 256);
                });
            }
            line = next;
        }
    }
    groupingutil::ReturnEmpty(list);
    return true;
}

// Drops thin lines and tiny characters, then judges what is left against the mean height of the
// line's larger characters.
bool CRemoveNoiseFilter::RemoveSmallPartsArabic(OcrNodeList* list) {
    // The limits for oversized parts are a third of the image, or 100 for sides under 300: a width
    // of 900 gives 300, a width of 299 gives 100.
    const int wl = width_ >= 300 ? width_ / 3 : 100;
    const int hl = height_ >= 300 ? height_ / 3 : 100;
    // Taken before any line is returned, so removals during the walk do not change it.
    const bool manyLines = list->firstGroup != nullptr && list->firstGroup->firstChild != nullptr &&
                           list->firstGroup->firstChild->next != nullptr;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        OcrNode* line = g->firstChild;
        while (line != nullptr) {
            OcrNode* next = line->next;
            if (NodeHeight(line) < 10 || NodeWidth(line) < 10) {
                grouping::ReturnLine(list, line);
                line = next;
                continue;
            }
            DropChars(list, line, [](const OcrNode* c) {
                const int w = NodeWidth(c), h = NodeHeight(c);
                return w < 2 || h < 2 || (w <= 2 && h <= 5);
            });
            int n = 0, sum = 0;
            // Only characters of at least 16 by 16 count, which keeps dots and marks from pulling
            // the mean down. If there are none, m stays 0.
            for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
                if (NodeWidth(c) >= 16 && NodeHeight(c) >= 16) ++n, sum += NodeHeight(c);
            const int m = n > 0 ? sum / n : 0;
            const int lh = NodeHeight(line), half = lh / 2;
            const int cap = std::max(std::min(3 * m, lh + 1), half);
            // A line this large with at most one sizeable character is dropped, but only if the
            // first group began with more than one line.
            if (n <= 1 && manyLines && NodeWidth(line) > wl && NodeHeight(line) > hl) {
                grouping::ReturnLine(list, line);
                line = next;
                continue;
            }
            // Runs only with a usable mean and fewer than six sizeable characters. For m = 30 and
            // lh = 100, cap is 90 and half is 50, so a character 60 high already goes by the
            // second test.
            if (m > 0 && n < 6 && line->firstChild != nullptr)
                DropChars(list, line, [&](const OcrNode* c) {
                    const int w = NodeWidth(c), h = NodeHeight(c);
                    return h > cap || (h > half && h >= 2 * m) || (w > wl && h > hl && 2 * w < 3 * h);
                });
            if (m / 20 > 3) {
                if (line->firstChild == nullptr) {
                    grouping::ReturnLine(list, line);
                    line = next;
                    continue;
                }
            } else {
                const int t = m / 20;
                DropChars(list, line,
                          [&](const OcrNode* c) { return NodeHeight(c) < 2 * t && NodeWidth(c) < t; });
            }
            if (line->firstChild == nullptr) grouping::ReturnLine(list, line);
            line = next;
        }
    }
    groupingutil::ReturnEmpty(list);
    return true;
}

// Shared by the general, Arabic and Thai passes. specks also drops characters under 3 by 3; arabic
// spares long strokes that are thick enough.
bool CRemoveNoiseFilter::NoiseBySize(OcrNodeList* list, bool specks, bool arabic) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        OcrNode* line = g->firstChild;
        while (line != nullptr) {
            OcrNode* next = line->next;
            if (line->firstChild == nullptr) {
                line = next;
                continue;
            }
            long sw = 0, nw = 0, sh = 0, nh = 0;
            for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                // Width and height are averaged separately, each over sides of 3 or more, so a
                // thin stroke still counts by its long side.
                if (NodeWidth(c) >= 3) sw += NodeWidth(c), ++nw;
                if (NodeHeight(c) >= 3) sh += NodeHeight(c), ++nh;
            }
            if (nw == 0 && nh == 0) {
                grouping::ReturnLine(list, line);
                line = next;
                continue;
            }
            const long mw = nw > 0 ? sw / nw : 0, mh = nh > 0 ? sh / nh : 0;
            const long s = std::max(nw > 0 ? mw : 0, nh > 0 ? mh : 0);
            // With height_ = 40 and means of 20 and 30, limit is max(80, 90) = 90. A 120 by 10
            // stroke is dropped, being over six times as long as thick and longer than 90.
            const long limit = std::max<long>(2L * height_, 3 * s);
            const long smallerLimit = nh > 0 ? mh : mw;
            DropChars(list, line, [&](const OcrNode* c) {
                const int w = NodeWidth(c), h = NodeHeight(c);
                if (specks && w < 3 && h < 3) return true;
                if ((w >= 6 * h || h >= 6 * w) && std::max(w, h) > limit) {
                    // In Arabic mode the stroke must also be thinner than the mean height: with a
                    // mean of 30, a 186 by 31 stroke passes this test. The edge test below still
                    // applies to it.
                    if (!arabic || std::min(w, h) < smallerLimit) return true;
                }
                // A part spanning the full image height is dropped if it reaches into the outer
                // fifth on either side. For a width of 500 that means left below 100 or right
                // above 400.
                const bool full = c->box.bottom == 0 && c->box.top == height_ - 1;
                return full && (c->box.left < width_ / 5 || c->box.right > 4 * width_ / 5);
            });
            if (line->firstChild == nullptr) grouping::ReturnLine(list, line);
            line = next;
        }
    }
    groupingutil::ReturnEmpty(list);
    return true;
}

bool CRemoveNoiseFilter::RemoveNoiseBySize(OcrNodeList* list) {
    return NoiseBySize(list, true, false);
}

bool CRemoveNoiseFilter::RemoveNoiseBySizeArabic(OcrNodeList* list) {
    return NoiseBySize(list, true, true);
}

bool CRemoveNoiseFilter::RemoveNoiseBySizeThai(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        OcrNode* line = g->firstChild;
        while (line != nullptr) {
            OcrNode* next = line->next;
            int c3 = 0, c6 = 0;
            for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                if (NodeWidth(c) < 3 && NodeHeight(c) < 3) ++c3;
                if (NodeWidth(c) < 6 && NodeHeight(c) < 6) ++c6;
            }
            // c6 - c3 counts characters whose longer side is 3 to 5. More than ten of them are
            // taken as noise, and the limit starts at 5 instead of 2.
            int k = c6 - c3 > 10 ? 5 : 2;
            for (;;) {
                DropChars(list, line,
                          [k](const OcrNode* c) { return NodeWidth(c) <= k && NodeHeight(c) <= k; });
                // The limit grows by 3 while the list's character count stays at 501 or more, and
                // it stops at 8. The count belongs to the list, not the line, so a crowded list
                // can raise the limit for a line with few characters.
                if (list->charCount < 501 || k + 3 >= 11) break;
                k += 3;
            }
            bool sized = false;
            for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
                sized = sized || NodeWidth(c) >= 3 || NodeHeight(c) >= 3;
            if (!sized) grouping::ReturnLine(list, line);
            line = next;
        }
    }
    // Specks are switched off here because the loop above has already removed characters of up to
    // 2 by 2.
    return NoiseBySize(list, false, false);
}

// In each group, returns the thin lines at the front and then filters only the first line that
// remains; later lines are not examined.
bool CRemoveNoiseFilter::RemoveNearFullParts(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        OcrNode* line = g->firstChild;
        while (line != nullptr && (NodeHeight(line) <= 9 || NodeWidth(line) <= 9)) {
            grouping::ReturnLine(list, line);
            // The head is read again because the returned line was the first child.
            line = g->firstChild;
        }
        if (line != nullptr)
            DropChars(list, line, [&](const OcrNode* c) {
                const int w = NodeWidth(c), h = NodeHeight(c);
                // A character is too large only if both sides come within 50 pixels of the image
                // size. In a 600 by 400 image, 560 by 360 goes but 560 by 100 stays.
                return !(w >= 2 && h >= 2 && (w <= width_ - 50 || h <= height_ - 50));
            });
    }
    groupingutil::ReturnEmpty(list);
    return true;
}

}  // namespace ocr
