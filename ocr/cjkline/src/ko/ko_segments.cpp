// The Korean form of the lattice: segment size classes and statistics, the grouping labels, and cell
// classification through the Korean classifier with the backward neighbour list bphrase1.ksc.
#include <algorithm>
#include <cstdlib>

#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/char_cutout.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcjkline/ko_line.h"

namespace ocr {

namespace {

int KoSegDefaultReader(const CellReadRequest& r, CharCandidates* candidates) {
    return kocr::KocrRecogCropped(r.cutBox, r.boxExtra, candidates, r.neighbour, r.cut, r.desc) ? 1 : 0;
}

CocrCellReader gKoSegReader = KoSegDefaultReader;

constexpr std::uint16_t kJoin = 0x4000;
constexpr std::uint16_t kLoose = 0x2000;
constexpr std::uint16_t kWideGap = 0x8000;
constexpr EngineCharCode kLeftSingleQuote = 0xAEA1;
constexpr EngineCharCode kRightSingleQuote = 0xAFA1;

std::uint16_t ClassWord(int w, int h) {
    if (2 * h >= 5 * w) return kocr::SEG_CLASS_TALL;
    if (3 * w <= 2 * h) return kocr::SEG_CLASS_UPRIGHT;
    if (2 * w >= 5 * h) return kocr::SEG_CLASS_WIDE;
    if (3 * h <= 2 * w) return kocr::SEG_CLASS_FLAT;
    return 0;
}

}  // namespace

void SetKocrCellReader(CocrCellReader reader) {
    gKoSegReader = reader != nullptr ? reader : KoSegDefaultReader;
}

namespace kocr {

void SegSizeStats(const std::int16_t* values, int count, float* typical, float* second, int flag) {
    *typical = 0.0f;
    *second = 0.0f;
    if (count <= 0) return;
    const int t = flag == 0 ? 5 : 0;
    long ns = 0, ss = 0, sb = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] <= t)
            ++ns, ss += values[i];
        else
            sb += values[i];
    }
    const float m = count > ns ? static_cast<float>(sb - ss) / static_cast<float>(count - ns)
                               : static_cast<float>(ss) / static_cast<float>(ns);
    const long split = static_cast<long>(m);
    long nh = 0, sh = 0, nl = 0, sl = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] > split)
            ++nh, sh += values[i];
        else
            ++nl, sl += values[i];
    }
    if (ns > 0) nl -= ns, sl -= ss;
    const float ml = nl > 0 ? static_cast<float>(sl) / static_cast<float>(nl) : 0.0f;
    const float mh = nh > 0 ? static_cast<float>(sh) / static_cast<float>(nh) : 0.0f;
    const float big = mh != 0.0f ? mh : ml;
    if (15.0f * ml >= 10.0f * big) {
        *typical = m;
    } else if (nh > nl) {
        *typical = big;
    } else {
        *typical = ml;
        *second = big;
    }
}

std::int16_t SegCollectPrimitives(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                  std::int16_t* gaps, std::uint16_t* classes, SegSizeStat* widthStats,
                                  SegSizeStat* heightStats, SegSizeStat* gapStats) {
    int n = 0;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        const PackedRect b = c->box;
        const int w = BoxWidth(b), h = BoxHeight(b);
        sizes[n] = {w, h};
        if (c->next != nullptr) gaps[n] = static_cast<std::int16_t>(c->next->box.left - b.right - 1);
        std::uint16_t cls = ClassWord(w, h);
        const OcrNode* neighbour = orientation == 1 ? c->next : c->prev;
        if (neighbour != nullptr) {
            const PackedRect a = neighbour->box;
            const int q = BoxHeight(a) / 4;
            if (b.bottom > a.bottom + q && b.top < a.top - q) cls |= SEG_CLASS_ENCLOSED;
        }
        classes[n] = cls;
        if (++n > kSegMaxSegments - 1) return kSegMaxSegments;
    }
    std::int16_t widths[kSegMaxSegments], heights[kSegMaxSegments];
    for (int i = 0; i < n; ++i) {
        widths[i] = static_cast<std::int16_t>(sizes[i].width);
        heights[i] = static_cast<std::int16_t>(sizes[i].height);
    }
    SegSizeStats(widths, n, &widthStats->main, &widthStats->second, 0);
    SegSizeStats(heights, n, &heightStats->main, &heightStats->second, 0);
    SegSizeStats(gaps, n > 0 ? n - 1 : 0, &gapStats->main, &gapStats->second, 1);
    return static_cast<std::int16_t>(n);
}

void SegLabelSegments(const KocrLineState* c, std::uint16_t* labels, float W, float H, float G) {
    const int n = c->segCount;
    const int t1 = static_cast<int>(13 * G + 5) / 10;
    const int t2 = static_cast<int>(7 * G + 5) / 10;
    const int t3 = static_cast<int>(8 * W + 5) / 10;
    const int t4 = static_cast<int>(0.5 * W);
    const int t5 = static_cast<int>(H / 3);
    std::uint16_t group = 0;
    auto fresh = [&](std::uint16_t bits) { return static_cast<std::uint16_t>((++group & 0x0FFF) | bits); };
    auto join = [&]() { return static_cast<std::uint16_t>((group & 0x0FFF) | kJoin); };
    labels[0] = 0;
    for (int i = 1; i < n; ++i) {
        const int w = c->sizes[i].width, h = c->sizes[i].height;
        const std::uint16_t cls = c->shapes[i];
        const int gp = c->gaps[i - 1];
        const bool last = i == n - 1;
        const int gn = last ? 0 : c->gaps[i];
        const bool prevLoose = (labels[i - 1] & kLoose) != 0;
        auto gapRule = [&]() { return gp < t2 || gp <= 1 || prevLoose ? join() : fresh(kWideGap); };
        std::uint16_t label;
        if ((cls & SEG_CLASS_TALL) != 0) {
            label =
                10.0f * h >= 8.0f * H && c->cells[i - 1].box.bottom >= c->cells[i].box.bottom + 15 * h / 100
                    ? join()
                    : gapRule();
        } else if ((cls & SEG_CLASS_ENCLOSED) != 0) {
            label = w < t4 && h < t5 ? join() : gapRule();
        } else if (gp >= t1) {
            label = fresh(static_cast<std::uint16_t>(kWideGap | (w < t3 ? kLoose : 0)));
        } else if (gp < t2) {
            label = join();
        } else if (w >= t3) {
            label = fresh(0);
        } else if (!prevLoose) {
            label = fresh(kLoose);
        } else if (last) {
            label = join();
        } else if (gn >= t1) {
            label = join();
        } else if (gn < t2) {
            label = fresh(kLoose);
        } else if (c->sizes[i + 1].width >= t3) {
            label = join();
        } else if (gp >= gn) {
            label = fresh(kLoose);
        } else {
            label = join();
        }
        labels[i] = label;
    }
}

std::uint16_t CellShapeWord(int w, int h, int size, bool multiSegment) {
    const bool small = (2 * w < size && 2 * h < size) || (w < 10 && h < 10);
    std::uint16_t shape;
    if (w >= 4 * h)
        shape = small ? 0xD00 : 0x900;
    else if (4 * w <= h)
        shape = small ? 0xE00 : 0xA00;
    else if (w >= 2 * h)
        shape = small ? 0x500 : 0x100;
    else if (2 * w > h)
        shape = small ? 0x400 : 0;
    else
        shape = small ? 0x600 : 0x200;
    if (multiSegment && shape == 0x200) shape = 0;
    return shape;
}

void SegCellClassify(KocrLineState* c, int cell, int size, EngineCharCode neighbourCode, int scoreFlag) {
    SegmentCell& sc = c->cells[cell];
    PackedRect box = sc.box;
    const int pageWidth = c->page.header != nullptr ? c->page.header->biWidth : 0;
    const int pageHeight = c->page.header != nullptr ? std::abs(c->page.header->biHeight) : 0;
    if (c->orientation == 1) kocr::RectOrient(pageHeight, pageWidth, &box, 1);
    OcrImage cut{};
    if (kocr::CharBitmapCut(box, sc.boxExtra, static_cast<int>(c->readingDirection & 0xFF), &cut, c->page) <
        0)
        return;
    const int w = cut.header->biWidth, h = std::abs(cut.header->biHeight);
    CellReadRequest request{};
    request.cellBox = sc.box;
    request.cutBox = PackedRect{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    request.boxExtra = sc.boxExtra;
    request.neighbour = neighbourCode;
    request.cut = cut;
    request.desc.modeWord = static_cast<std::uint16_t>(c->charsetFlags & 0xFF);
    request.desc.extension = c->variantB;
    request.desc.hints = static_cast<std::int16_t>(CellShapeWord(w, h, size, scoreFlag == 2));
    sc.cand.count = 0;
    gKoSegReader(request, &sc.cand);
    std::free(cut.header);
    if (scoreFlag == 0) return;
    // A cell the classifier gave no candidate is no character (its empty list would otherwise score 0).
    if (sc.cand.count == 0) {
        sc.score = kCellScoreImpossible;
        return;
    }
    const EngineCharCode code = sc.cand.codes[0];
    std::int32_t score = sc.cand.distances[0];
    if (code >= 256 && code != kLeftSingleQuote && code != kRightSingleQuote && 10 * w < 7 * h)
        score += 150 * h / w;
    if (code == '+') score += 150;
    if (code == ':') score -= 700;
    if ((code == '\'' || code == ',') && 2 * h > size) c->build->candListInsert(&sc.cand, '1', 0);
    if (score >= 1851) score = 2 * score - 1850;
    sc.score = score;
}

bool KocrRecogCropped(PackedRect box, std::uint16_t, CharCandidates* candidates, EngineCharCode neighbourCode,
                      OcrImage bitmap, CharBitmapDesc desc) {
    CropBuffer crop;
    CropBufferInit(&crop, bitmap);
    if (!CropBufferFill(&crop, box)) return false;
    desc.width = static_cast<std::int16_t>(BoxWidth(box));
    desc.height = static_cast<std::int16_t>(BoxHeight(box));
    desc.pixels = crop.pixels;
    std::uint8_t codeSet[kNeighbourCodeSetBytes];
    bool restricted = false;
    if (neighbourCode != 0 && (desc.hints & 0x0F00) == 0) {
        // -1 reads as 65535 here, beyond the list's 7,332 records.
        const auto cls = static_cast<std::uint16_t>(KocrCodeToClass(neighbourCode));
        if (cls <= 7331) {
            if (const NeighbourList* list = NeighbourListLoad(0, NEIGHBOUR_KSC))
                restricted = NeighbourCodeSet(*list, cls, codeSet);
        }
    }
    const int status = KocrRecogChar(&desc, candidates, restricted ? codeSet : nullptr);
    CropBufferFree(&crop);
    return status == 0;
}

int SegCellMerge(KocrLineState* c, int first, int last, EngineCharCode forcedCode) {
    const int k = last - first + 1;
    if (k > kSegMaxSpan || k < 1 || first < 0 || last >= c->segCount) return -1;
    const int idx = CellIndex(c, first, k);
    if (c->marks[idx] > SEG_MARK_BOX) return idx;
    PackedRect box = c->cells[first].box;
    for (int s = first + 1; s <= last; ++s) {
        box.top = std::max(box.top, c->cells[s].box.top);
        box.bottom = std::min(box.bottom, c->cells[s].box.bottom);
    }
    box.right = c->cells[last].box.right;
    c->cells[idx].box = box;
    c->cells[idx].boxExtra = c->cells[first].boxExtra;
    if (forcedCode != 0) return idx;
    kocr::SegCellClassify(c, idx, static_cast<int>(c->charSize), 0, 1);
    c->marks[idx] = SEG_MARK_ON_PATH;
    return idx;
}

const LatticeBuild kKocrLatticeBuild = {LATTICE_KOREAN,
                                        SegCellClassify,
                                        CandListInsert,
                                        SegLabelSegments,
                                        SEG_CLASS_TALL | SEG_CLASS_ENCLOSED,
                                        1850};

}  // namespace kocr

}  // namespace ocr
