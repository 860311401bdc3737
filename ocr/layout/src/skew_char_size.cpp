// The page's typical character size from histograms of component widths and heights.
#include <cstring>

#include "skew_page.h"

namespace ocr::skew {

int SkewEstimateCharSize(SkewPage* page, SizeStats* stats, std::int32_t* total, std::int32_t* small,
                         std::int32_t peaks[2]) {
    const int W = page->width, H = page->height;
    std::memset(stats, 0, sizeof(*stats));
    stats->limit = 300;
    *total = 0;
    *small = 0;
    for (SkewComp* c = page->components; c != nullptr; c = c->next) {
        ++*total;
        const int w = Width(*c);
        if (w * 450 < W) continue;
        const int h = Height(*c);
        if (h * 450 < H) continue;
        if (w < 300 || h < 300) ++*small;
        if (w < 300) {
            ++stats->widthCount[w / 3];
            stats->widthSum[w / 3] += w;
        }
        if (h < 300) {
            ++stats->heightCount[h / 3];
            stats->heightSum[h / 3] += h;
        }
    }
    if (*total == 1) {
        peaks[0] = peaks[1] = 0;
        page->charWidth = static_cast<std::int16_t>(Width(*page->components));
        page->charHeight = static_cast<std::int16_t>(Height(*page->components));
        return 1;
    }
    if (*small == 0) {
        peaks[0] = peaks[1] = 0;
        page->charWidth = static_cast<std::int16_t>(W / 450);
        page->charHeight = static_cast<std::int16_t>(H / 450);
        return 1;
    }
    int wBin = 99, hBin = 99;
    for (int k = 99; k >= 0; --k) {
        if (stats->widthCount[k] > stats->widthCount[wBin]) wBin = k;
        if (stats->heightCount[k] > stats->heightCount[hBin]) hBin = k;
    }
    if (stats->widthCount[wBin] == 0 || stats->heightCount[hBin] == 0) return 0;
    page->charWidth = static_cast<std::int16_t>(stats->widthSum[wBin] / stats->widthCount[wBin]);
    page->charHeight = static_cast<std::int16_t>(stats->heightSum[hBin] / stats->heightCount[hBin]);
    peaks[0] = stats->widthCount[wBin];
    peaks[1] = stats->heightCount[hBin];
    return 1;
}

int RaiseCharSizeByHistogram(SkewPage* page, SizeStats* stats) {
    std::memset(stats->widthCount, 0, sizeof(stats->widthCount));
    std::memset(stats->heightCount, 0, sizeof(stats->heightCount));
    for (SkewLine* l = page->lines; l != nullptr; l = l->next) {
        const int across = l->orientation == 0 ? Height(*l) : Width(*l);
        if (across >= stats->limit || across < 0) continue;
        if (l->orientation == 0) {
            ++stats->heightCount[across / 3];
        } else {
            ++stats->widthCount[across / 3];
        }
    }
    int wBin = -1, hBin = -1, wBest = 0, hBest = 0;
    for (int k = 0; k < 100; ++k) {
        if (stats->widthCount[k] > wBest) {
            wBest = stats->widthCount[k];
            wBin = k;
        }
        if (stats->heightCount[k] > hBest) {
            hBest = stats->heightCount[k];
            hBin = k;
        }
    }
    if (wBin >= 0 && 3 * wBin > page->charWidth) page->charWidth = static_cast<std::int16_t>(3 * wBin);
    if (hBin >= 0 && 3 * hBin > page->charHeight) page->charHeight = static_cast<std::int16_t>(3 * hBin);
    return hBin >= 0 ? 3 * hBin : -1;
}

}  // namespace ocr::skew
