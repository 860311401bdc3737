// The Japanese build's own pieces of the lattice: segment flags and size statistics, grouping labels, cell
// classification with its shape code and score, the restricted reading through bphrase1.jap, the reading
// against a code list, and its candidate insertion.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/char_cutout.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

// The last index bphrase1.jap holds a record of: 腕 9872, the end of JIS level-1 kanji.
constexpr int kJaNeighbourLastIndex = 4397;

std::uint16_t JaSegAspectClass(int w, int h) {
    if (h >= 4 * w) return SEG_SHAPE_TALL4;
    if (2 * h >= 5 * w) return SEG_SHAPE_TALL25;
    if (2 * h >= 3 * w) return SEG_SHAPE_TALL15;
    if (w >= 4 * h) return SEG_SHAPE_WIDE4;
    if (2 * w >= 5 * h) return SEG_SHAPE_WIDE25;
    if (2 * w >= 3 * h) return SEG_SHAPE_WIDE15;
    return 0;
}

constexpr std::uint16_t kSegLabelNarrowExempt[] = {0x82E8, 0x8343, 0x835E, 0x8367, 0x8368, 0x8371,
                                                   0x837E, 0x8381, 0x838A, 0x838C, 0x8D86, 0x966D};

bool IsDashLike(EngineCharCode code, bool scan) {
    return code == Dbcs(0x815B) || code == Dbcs(0x88EA) || code == ',' || code == '-' || code == '1' ||
           code == 'I' || code == 'l' || (scan && code == '>');
}

int JaSegDefaultReader(const CellReadRequest& r, CharCandidates* candidates) {
    if (r.codes == nullptr)
        return JocrRecogCropped(r.cutBox, r.boxExtra, candidates, r.neighbour, r.cut, r.desc) ? 1 : 0;
    CropBuffer crop;
    CropBufferInit(&crop, r.cut);
    if (!CropBufferFill(&crop, r.cutBox)) return 0;
    CharBitmapDesc desc = r.desc;
    desc.width = static_cast<std::int16_t>(BoxWidth(r.cutBox));
    desc.height = static_cast<std::int16_t>(BoxHeight(r.cutBox));
    desc.pixels = crop.pixels;
    const int status = JocrRecogCharInSet(&desc, candidates, r.codes);
    CropBufferFree(&crop);
    return status == 0 ? 1 : 0;
}

CocrCellReader gJaSegReader = JaSegDefaultReader;

// Turns the cell's box for the page and cuts it out; false (out empty) when the cut fails.
bool CutCell(const CocrLineContext* c, const SegmentCell& cell, OcrImage* out) {
    PackedRect box = cell.box;
    const int pageWidth = c->page.header != nullptr ? c->page.header->biWidth : 0;
    const int pageHeight = c->page.header != nullptr ? std::abs(c->page.header->biHeight) : 0;
    if (c->orientation == kOrientQuarter) jocr::RectOrient(pageHeight, pageWidth, &box, 1);
    *out = OcrImage{};
    return jocr::CharBitmapCut(box, cell.boxExtra, static_cast<int>(c->readingDirection & 0xFF), out,
                               c->page) >= 0 &&
           out->header != nullptr;
}

}  // namespace

const std::uint16_t kJaNumeralLike[] = {Dbcs(0x88EA), Dbcs(0x93F1), Dbcs(0x8E4F), Dbcs(0x8E6C),
                                        Dbcs(0x8CDC), Dbcs(0x985A), Dbcs(0x8EB5), Dbcs(0x94AA),
                                        Dbcs(0x8BE3), '0',          'o',          'O',
                                        Dbcs(0x836A), Dbcs(0x836E), Dbcs(0x815A), 0};

bool JaIsNumeralLike(EngineCharCode code) {
    if (code == 0) return false;
    for (const std::uint16_t* p = kJaNumeralLike; *p != 0; ++p)
        if (*p == code) return true;
    return false;
}

bool JaIsNotDashLike(EngineCharCode code) {
    return !IsDashLike(code, false);
}

bool JaIsDigitLike(EngineCharCode code) {
    return (code >= '0' && code <= '9') || code == 'I' || code == 'O' || code == 'l' || code == 'o' ||
           code == Dbcs(0x815A);
}

void JaSegSizeStats(const std::int16_t* values, int count, float* first, float* second, int mode) {
    *first = 0.0f;
    *second = 0.0f;
    if (count <= 0) return;
    const int smallLimit = mode == 0 ? 5 : 0;
    long s = 0, S = 0, B = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] <= smallLimit)
            ++s, S += values[i];
        else
            B += values[i];
    }
    const long L = count - s;
    const float avg =
        L > 0 ? static_cast<float>(B) / static_cast<float>(L) : static_cast<float>(S) / static_cast<float>(s);
    const int t = static_cast<int>(avg);
    long a = 0, A = 0, b = 0, Bw = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] > t)
            ++a, A += values[i];
        else
            ++b, Bw += values[i];
    }
    if (s > 0) b -= s, Bw -= S;
    const float belowAvg = b > 0 ? static_cast<float>(Bw) / static_cast<float>(b) : 0.0f;
    const float aboveAvg = a > 0 ? static_cast<float>(A) / static_cast<float>(a) : 0.0f;
    const float x = aboveAvg != 0.0f ? aboveAvg : belowAvg;
    if (15.0f * belowAvg >= 10.0f * x) {
        *first = avg;
    } else if (a > b) {
        *first = x;
    } else {
        *first = belowAvg;
        *second = x;
    }
}

std::int16_t JaSegCollectPrimitives(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                    std::int16_t* gaps, std::uint16_t* shapes, SegSizeStat* widthStat,
                                    SegSizeStat* heightStat, SegSizeStat* gapStat) {
    PackedRect boxes[kSegMaxSegments];
    int n = 0;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr && n < kSegMaxSegments;
         c = c->next)
        boxes[n++] = c->box;
    for (int i = 0; i < n; ++i) {
        const PackedRect b = boxes[i];
        sizes[i] = {BoxWidth(b), BoxHeight(b)};
        if (i + 1 < n) gaps[i] = static_cast<std::int16_t>(boxes[i + 1].left - b.right - 1);
        std::uint16_t flags = JaSegAspectClass(sizes[i].width, sizes[i].height);
        const int a = orientation == kOrientQuarter ? i + 1 : i - 1;
        if (a >= 0 && a < n) {
            const PackedRect nb = boxes[a];
            const int m = BoxHeight(nb) / 4;
            if (nb.top - m < b.bottom)
                flags |= SEG_SHAPE_HIGH_A;
            else if (nb.bottom + m > b.top)
                flags |= SEG_SHAPE_LOW_A;
            else if (nb.bottom + m < b.bottom && nb.top - m > b.top)
                flags |= SEG_SHAPE_MIDDLE_A;
        }
        shapes[i] = flags;
    }
    if (n == kSegMaxSegments) return kSegMaxSegments;
    std::int16_t widths[kSegMaxSegments], heights[kSegMaxSegments];
    for (int i = 0; i < n; ++i) {
        widths[i] = static_cast<std::int16_t>(sizes[i].width);
        heights[i] = static_cast<std::int16_t>(sizes[i].height);
    }
    JaSegSizeStats(widths, n, &widthStat->main, &widthStat->second, 0);
    JaSegSizeStats(heights, n, &heightStat->main, &heightStat->second, 0);
    JaSegSizeStats(gaps, n - 1, &gapStat->main, &gapStat->second, 1);
    return static_cast<std::int16_t>(n);
}

void JaLabelSegments(const CocrLineContext* c, std::uint16_t* labels, int wide, int big, int small,
                     int wSmall, int hSmall) {
    const int n = c->segCount;
    std::uint16_t g = 0;
    labels[0] = 0;
    for (int i = 1; i < n; ++i) {
        const int gp = c->gaps[i - 1];
        const int gn = i + 1 < n ? c->gaps[i] : 0;
        const int w = c->sizes[i].width;
        std::uint16_t label;
        if ((c->shapes[i] & SEG_SHAPE_HIGH_A) != 0 && w < wSmall && c->sizes[i].height < hSmall) {
            label = g | kSegLabelJoin;
        } else if (gp >= big) {
            ++g;
            label = g | kSegLabelBreak;
            if (w < wide) label |= kSegLabelNarrow;
        } else if (gp < small) {
            label = g | kSegLabelJoin;
        } else if (w >= wide) {
            label = ++g;
        } else if ((labels[i - 1] & kSegLabelNarrow) == 0) {
            label = ++g | kSegLabelNarrow;
        } else if (i == n - 1) {
            label = g | kSegLabelJoin;
        } else if (gn >= big) {
            label = g | kSegLabelJoin;
        } else if (gn < small) {
            label = ++g | kSegLabelNarrow;
        } else if (c->sizes[i + 1].width >= wide) {
            label = g | kSegLabelJoin;
        } else if (gp >= gn) {
            label = ++g | kSegLabelNarrow;
        } else {
            label = g | kSegLabelJoin;
        }
        g &= kSegLabelGroup;
        labels[i] = label;
    }
}

std::int16_t JaShapeCode(int w, int h, int sizeLimit) {
    const unsigned uw = static_cast<unsigned>(w), uh = static_cast<unsigned>(h);
    int code = uw >= 4 * uh ? 0x900 : 4 * uw <= uh ? 0xA00 : uw >= 2 * uh ? 0x100 : 2 * uw > uh ? 0 : 0x200;
    const bool large = (2 * w >= sizeLimit || 2 * h >= sizeLimit) && !(w < 10 && h < 10);
    if (!large) code |= 0x400;
    return static_cast<std::int16_t>(code);
}

void SetJocrCellReader(CocrCellReader reader) {
    gJaSegReader = reader != nullptr ? reader : JaSegDefaultReader;
}

bool JaNeighbourCodeSet(EngineCharCode neighbour, const CharBitmapDesc& desc, std::uint8_t* buffer) {
    if (neighbour == 0 || (desc.hints & 0xF00) != 0) return false;
    const int index = JaNeighbourIndex(neighbour);
    if (index < 0 || index > kJaNeighbourLastIndex) return false;
    const NeighbourList* list = JaNeighbourListLoad();
    // A long record is cut to whole codes that fit the classifier's set.
    return list != nullptr && NeighbourCodeSet(*list, index, buffer);
}

bool JocrRecogCropped(PackedRect cutBox, std::uint16_t, CharCandidates* candidates, EngineCharCode neighbour,
                      OcrImage cut, CharBitmapDesc desc) {
    CropBuffer crop;
    CropBufferInit(&crop, cut);
    if (!CropBufferFill(&crop, cutBox)) return false;
    desc.width = static_cast<std::int16_t>(BoxWidth(cutBox));
    desc.height = static_cast<std::int16_t>(BoxHeight(cutBox));
    desc.pixels = crop.pixels;
    std::uint8_t codeSet[kNeighbourCodeSetBytes];
    const bool restricted = JaNeighbourCodeSet(neighbour, desc, codeSet);
    const int status = JocrRecogChar(&desc, candidates, restricted ? codeSet : nullptr);
    CropBufferFree(&crop);
    return status == 0;
}

int JaCandListInsert(CharCandidates* cand, EngineCharCode code, int position) {
    const int count = std::min<int>(cand->count, kMaxCandidates);
    if (position < 0 || position >= kMaxCandidates) return count;
    for (int j = 0; j < count; ++j) {
        if (cand->codes[j] != code) continue;
        if (j <= position) return j;
        for (int k = j; k > position; --k) {
            cand->codes[k] = cand->codes[k - 1];
            cand->distances[k] = cand->distances[k - 1];
        }
        cand->codes[position] = code;
        return position;
    }
    for (int k = std::min(count - 1, kMaxCandidates - 2); k >= position; --k) {
        cand->codes[k + 1] = cand->codes[k];
        cand->auxValues[k + 1] = cand->auxValues[k];
        cand->distances[k + 1] = cand->distances[k];
    }
    cand->codes[position] = code;
    if (cand->count < kMaxCandidates) ++cand->count;
    return position;
}

void JaSegCellClassify(CocrLineContext* c, int cell, int sizeLimit, EngineCharCode neighbour, int scoreFlag) {
    JaClassifyCell(c, &c->cells[cell], sizeLimit, neighbour, scoreFlag);
}

void JaClassifyCell(CocrLineContext* c, SegmentCell* cellRecord, int sizeLimit, EngineCharCode neighbour,
                    int scoreFlag) {
    SegmentCell& sc = *cellRecord;
    OcrImage cut{};
    if (!CutCell(c, sc, &cut)) return;
    const int w = cut.header->biWidth, h = std::abs(cut.header->biHeight);
    const PackedRect cutBox{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    CellReadRequest request{};
    request.cellBox = sc.box;
    request.cutBox = cutBox;
    request.boxExtra = sc.boxExtra;
    request.neighbour = neighbour;
    request.cut = cut;
    request.desc.modeWord = static_cast<std::uint16_t>(c->charsetFlags & 0xFF);
    request.desc.secondBlock = c->variantA;
    request.desc.extension = 0;  // classifierOption: always 0 here
    request.desc.hints = JaShapeCode(w, h, sizeLimit);
    const int read = gJaSegReader(request, &sc.cand);
    std::free(cut.header);
    if (scoreFlag == 0) return;
    // A cell the classifier could not read is no character.
    if (read == 0 || sc.cand.count == 0) {
        sc.score = kCellScoreImpossible;
        return;
    }
    const int hc = h, wc = w;
    EngineCharCode c0 = sc.cand.codes[0];
    const int d0 = sc.cand.distances[0];
    // A large, roughly square cell is no stroke and no digit one.
    if (sizeLimit >= 21 && 4 * hc > 3 * sizeLimit && 10 * hc < 12 * wc && IsDashLike(c0, false)) {
        const int count = std::min<int>(sc.cand.count, kMaxCandidates);
        for (int k = 1; k < count; ++k)
            if (!IsDashLike(sc.cand.codes[k], true)) {
                JaCandListInsert(&sc.cand, sc.cand.codes[k], 0);
                c0 = sc.cand.codes[0];
                break;
            }
    }
    int p = 0;
    const PackedRect lineBox = c->line != nullptr ? c->line->box : sc.box;
    const bool lowInLine = (sc.box.bottom - lineBox.bottom) * 3 < 2 * BoxHeight(lineBox);
    if (IsDoubleByte(c0)) {
        const std::uint16_t sjis = static_cast<std::uint16_t>(((c0 & 0xFF) << 8) | (c0 >> 8));
        const bool exempt = std::find(std::begin(kSegLabelNarrowExempt), std::end(kSegLabelNarrowExempt),
                                      sjis) != std::end(kSegLabelNarrowExempt) ||
                            sjis == 0x8175 || sjis == 0x8176;
        if (!exempt && 10 * wc < 7 * hc) p = hc * 150 / wc;
    } else if (c0 == '+') {
        p = 150;
    } else if (c0 == '-') {
        if (c->readingDirection == kReadAcross && !lowInLine) p = std::abs(2000 - d0) + 100;
    } else if (c0 == '.') {
        if (c->readingDirection == kReadAcross && !lowInLine && hc <= wc + 2) p = std::abs(2000 - d0) + 100;
    }
    int score = d0 + static_cast<std::int16_t>(p);
    // Poor readings are pushed further away.
    if (score >= 2001) score = 2 * score - 2000;
    sc.score = score;
}

void JocrRecogCellInSet(CocrLineContext* c, SegmentCell* cell, const std::uint16_t* codes) {
    OcrImage cut{};
    if (!CutCell(c, *cell, &cut)) return;
    const int w = cut.header->biWidth, h = std::abs(cut.header->biHeight);
    const PackedRect cutBox{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    CellReadRequest request{};
    request.cellBox = cell->box;
    request.cutBox = cutBox;
    request.boxExtra = cell->boxExtra;
    request.cut = cut;
    request.desc.modeWord = 0xD0;
    request.desc.hints = JaShapeCode(w, h, static_cast<int>(c->charSize));
    request.codes = codes;
    gJaSegReader(request, &cell->cand);
    std::free(cut.header);
}

void JaTallCellNumeralCheck(CocrLineContext* c, SegmentCell* cell) {
    const int h = BoxHeight(cell->box), w = BoxWidth(cell->box);
    if (!(2 * h > c->charSize && 2 * w <= h && h < 3 * w)) return;
    SegmentCell copy = *cell;
    JocrRecogCellInSet(c, &copy, kJaNumeralLike);
    if (copy.cand.count == 0 || cell->cand.count == 0) return;
    if (copy.cand.distances[0] >= cell->cand.distances[0]) return;
    const std::uint16_t oldFirst = cell->cand.distances[0];
    JaCandListInsert(&cell->cand, copy.cand.codes[0], 0);
    cell->cand.distances[1] = oldFirst;
    cell->cand.distances[0] = copy.cand.distances[0];
}

void JaPathNumeralCheck(CocrLineContext* c) {
    if (c->orientation != kOrientPage ||
        (c->readingDirection != kReadDown && c->readingDirection != kReadDownOther) || c->bestPathLength <= 5)
        return;
    for (int k = 0; k < c->bestPathLength; ++k) {
        SegmentCell& cell = c->cells[c->bestPath[k]];
        const int h = BoxHeight(cell.box), w = BoxWidth(cell.box);
        if (!(2 * h > c->charSize && 2 * w <= h && h < 3 * w) || cell.cand.count == 0) continue;
        const EngineCharCode top = cell.cand.codes[0];
        if (top == Dbcs(0x81C7) || top == Dbcs(0x81CA) || top == Dbcs(0x81DC) || top == Dbcs(0x81DD))
            continue;
        SegmentCell copy = cell;
        JocrRecogCellInSet(c, &copy, kJaNumeralLike);
        if (copy.cand.count > 0 && copy.cand.distances[0] < cell.cand.distances[0])
            JaCandListInsert(&cell.cand, copy.cand.codes[0], 0);
    }
}

int SegSpanBox(const CocrLineContext* c, int first, int last, SegmentCell* out) {
    const int index = CellIndex(c, first, last - first + 1);
    if (c->marks[index] > SEG_MARK_BOX) {
        out->box = c->cells[index].box;
        out->boxExtra = c->cells[index].boxExtra;
        return 1;
    }
    out->box = c->cells[first].box;
    out->boxExtra = c->cells[first].boxExtra;
    for (int s = first + 1; s <= last; ++s) {
        out->box.top = std::max(out->box.top, c->cells[s].box.top);
        out->box.bottom = std::min(out->box.bottom, c->cells[s].box.bottom);
    }
    out->box.right = c->cells[last].box.right;
    return 1;
}

const LatticeBuild kJocrLatticeBuild = {LATTICE_JAPANESE, JaSegCellClassify, JaCandListInsert, nullptr, 0, 0};

}  // namespace ocr
