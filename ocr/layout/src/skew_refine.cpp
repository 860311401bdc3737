// The skew path's refinement driver: every line measured, the page's body height re-estimated from the
// lines, the merging passes in their order, and the final filter of implausible lines.
#include <algorithm>
#include <cstring>

#include "skew_page.h"

namespace ocr::skew {

namespace {

using S16 = std::int16_t;

// The analysis code of Thai, whose marks stand clear of the letters they belong to.
constexpr int kThaiCode = 32;

// Chooses the three-pixel bin of body heights that sets the new character height, starting near
// the current height h, and gives -1 when no bin qualifies. Unlike BodyBin it can settle well
// below h.
int ArabicBodyBin(const int* bins, int h, int n) {
    int s = 99;
    if (h <= 299) {
        for (int k = std::max(h / 3 - 1, 0); k <= 99; ++k) {
            if (bins[k] >= 2) {
                s = k;
                break;
            }
        }
    }
    const int cs = bins[s];
    int result = -1;
    // The loop runs downwards and overwrites result, so the lowest qualifying bin wins. With 2
    // lines in bin s and n = 30, a lower bin needs max(12, 10) = 12 lines.
    const int need = std::max(6 * cs, n / 3);
    for (int k = s - 1; k >= 6; --k) {
        if (bins[k] > 0 && bins[k] >= need) result = k;
    }
    if (result >= 0) return result;
    int thr, start = s, f = -1;
    for (int k : {s + 2, s + 1}) {
        if (k <= 99 && bins[k] >= 4 && bins[k] > cs / 10) {
            f = k;
            break;
        }
    }
    if (f >= 0) {
        thr = bins[f] - 2;
        start = f;
    } else {
        // A count of 0 or 1 occurs only when s stayed at 99; cs + 1 is then out of reach, so cand
        // stays -1.
        thr = cs >= 4 ? cs - 2 : (cs <= 1 ? cs + 1 : 2);
    }
    int cand = -1, largest = -1;
    for (int k = start; k <= 99; ++k) {
        // A taller bin wins even with slightly fewer lines: given 10 lines in bin s = 12, none in
        // 13 and 14, and 8 in 15, the threshold is 8 and cand moves to 15.
        if (bins[k] != 0 && bins[k] >= thr && (cand < 0 || bins[k] >= bins[cand] - 3)) cand = k;
        if (largest < 0 || bins[k] > bins[largest]) largest = k;
    }
    if (cand >= 0 && largest >= 0 && cand >= largest + 10 && bins[cand] < bins[largest]) {
        cand = largest;
        thr = bins[largest];
    }
    if (thr <= 3 && cand >= 0 && s >= 6) {
        for (int k = s; k >= 6; --k) {
            if (bins[k] >= 10 * bins[cand]) {
                cand = k;
                break;
            }
        }
    }
    return cand;
}

// Takes the fullest bin from (h + 10) / 3 upwards, the taller on a tie, and searches lower only
// when those are all empty. That search stops at h / 3, or at bin 10 for small h, so the caller's
// 3 * bin + 3 can raise the character height but not reduce it.
int BodyBin(const int* bins, int h, int n) {
    const int q = h + 10;
    int found = -1;
    if (q <= 299) {
        for (int k = q / 3; k <= 99; ++k) {
            if (bins[k] != 0 && (found < 0 || bins[k] >= bins[found])) found = k;
        }
    }
    if (found < 0) {
        const int lower = h >= 30 ? h / 3 : 10;
        for (int k = std::min(q / 3, 99); k >= lower; --k) {
            if (bins[k] != 0 && (found < 0 || bins[k] >= bins[found])) found = k;
        }
    }
    // A fifth of the counted lines must agree; from 55 lines on, ten are enough.
    const int need = n <= 54 ? n / 5 : 10;
    return found > 0 && bins[found] >= need ? found : -1;
}

}  // namespace

void RefineLines(SkewPage* page, SizeStats* stats, int code) {
    const int pageBottom = page->height - 1;
    std::memset(stats->heightSum, 0, sizeof(stats->heightSum));
    int n = 0;
    for (SkewLine* l = page->lines; l != nullptr; l = l->next) {
        if (l->state != 0) {
            // Lines with a nonzero state are neither measured nor counted; the first character's
            // box stands in for the body, so firstChar must not be null.
            l->bodyHeight = static_cast<S16>(Height(*l->firstChar));
            l->ascent = l->descent = 0;
            continue;
        }
        MeasureLineMetrics(l, pageBottom, 1);
        if (l->bodyHeight >= 0 && l->bodyHeight <= 299 && l->pieceCount >= 5) {
            ++stats->heightSum[l->bodyHeight / 3];
            ++n;
        }
    }
    if (n >= 1) {
        const int h = page->charHeight;
        const int bin = code == 28 ? ArabicBodyBin(stats->heightSum, h, n) : BodyBin(stats->heightSum, h, n);
        // Bin 20 holds heights 60 to 62 and gives 63, just above its range; 0 and -1 leave the old
        // height.
        if (bin > 0) page->charHeight = static_cast<S16>(3 * bin + 3);
    }
    SortLinesByTop(page, 0);
    if (code != 28) {
        AttachSmallLines(page, pageBottom);
        AbsorbInnerLines(page);
    }
    if (code == kThaiCode) {
        while (AttachMarkRows(page, code) > 0) {
        }
    }
    while (JoinLinePieces(page, code)) {
    }
    if (code == 28) {
        AbsorbInnerLines(page);
        JoinRtlLines(page);
        // JoinRtlLines repeats by itself until nothing merges, whereas AttachRtlMarks makes one
        // pass and reports whether it joined anything.
        while (AttachRtlMarks(page)) {
        }
        // A mark that hangs over its host's top has its reach cut to a quarter, so a Kufi face's hamza over
        // an alef as tall as the lams stayed a line of its own, the final filter dropped it and the alef was
        // read bare: rows of marks join the line they stand on as on Thai pages.
        while (AttachMarkRows(page, code) > 0) {
        }
    }
    // Filtering has to follow the joins: it deletes one-piece lines, which unattached marks can
    // be, and overwrites state, which the measuring loop reads.
    FilterLines(page, stats, pageBottom);
}

int FilterLines(SkewPage* page, SizeStats* stats, int pageBottom) {
    const int h = page->charHeight, W = page->width;
    int lines = 0;
    for (SkewLine* l = page->lines; l != nullptr; l = l->next)
        ++lines;
    if (lines < 2) return 0;
    SkewLine* ref = nullptr;
    for (SkewLine* l = page->lines; l != nullptr; l = l->next) {
        if (l->bodyHeight < h / 2 || l->bodyHeight > 10 * h || l->pieceCount <= 1) continue;
        if (ref == nullptr || (Width(*l) >= Width(*ref) && l->pieceCount >= ref->pieceCount)) ref = l;
    }
    const int minLength = ref != nullptr ? Width(*ref) / 4 : std::min(W / 2, std::max(16 * h, W / 8));
    int* bins = stats->heightCount;
    std::memset(stats->heightCount, 0, sizeof(stats->heightCount));
    for (SkewLine* l = page->lines; l != nullptr; l = l->next) {
        const int m0 = std::min<int>(h, l->bodyHeight);
        int sum = 0, count = 0;
        for (SkewComp* c = l->firstChar; c != nullptr; c = c->nextInLine) {
            // Dots and other low pieces would pull the mean down, so they are left out.
            if (Height(*c) * 10 >= m0 * 8) {
                sum += Height(*c);
                ++count;
            }
        }
        const int mean = count > 0 ? sum / count : l->bodyHeight;
        l->state = mean;
        int bin;
        if (l->bodyHeight < 11 || l->bodyHeight <= mean / 4 || l->bodyHeight >= 4 * mean) {
            bin = mean / 3;
            if (l->pieceCount == 1) l->bodyHeight = static_cast<S16>(mean);
        } else {
            // A plausible body height replaces the mean in state. The fourfold comparisons of
            // bodyHeight at the end can therefore remove only lines that took the other branch.
            l->state = l->bodyHeight;
            bin = l->bodyHeight / 3;
        }
        if (Width(*l) >= minLength && bin >= 0 && bin <= 99) ++bins[bin];
    }
    int best = -1, bestCount = 0, second = -1, secondCount = 0;
    for (int k = 3; k <= 99; ++k) {
        const int v = bins[k];
        if (v >= 2 && v >= bestCount) {
            if (best >= 0) {
                second = best;
                secondCount = bestCount;
            }
            best = k;
            bestCount = v;
        } else if ((second < 0 || v >= secondCount) && v < bestCount) {
            second = k;
            secondCount = v;
        }
    }
    if (second >= 0 && best >= 0) {
        const int thr = lines >= 20 ? lines / 5 : 3;
        // A nearly as common bin at least 18 pixels taller is preferred: on a 12-line page, 5
        // lines in bin 10 and 4 in bin 17 give 17.
        if (bestCount - secondCount < thr && second >= best + 6 && secondCount > 1 &&
            2 * secondCount > bestCount)
            best = second;
    }
    int r;
    if (best < 0 || bins[best] == 0) {
        r = h / 2;
    } else {
        r = 3 * best;
        if (r > h) r /= 2;
    }
    for (SkewLine* l = page->lines; l != nullptr;) {
        SkewLine* next = l->next;
        const int height = Height(*l), mean = l->state;
        const bool remove = height <= 12 || ((l->top == 0 || l->bottom == pageBottom) && mean * 10 < r * 4) ||
                            mean < r / 3 || l->pieceCount == 1 || l->bodyHeight < mean / 4 ||
                            l->bodyHeight > 4 * mean || height * 10 > Width(*l) * 12;
        if (remove) SkewLineRemove(page, l);
        l = next;
    }
    return 0;
}

}  // namespace ocr::skew
