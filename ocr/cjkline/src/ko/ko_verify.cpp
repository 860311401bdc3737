// The Hangul verifier's frame: which nodes are verified, the glyph and its two profiles, the order of the
// three checks, the right-bar search and the re-decision among the node's own candidates.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ko_codes.h"
#include "ocrcharrec/char_cutout.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr {

namespace {

const std::uint8_t* gTable = nullptr;

int HangulClassOf(const OcrNode* node) {
    if (node->cand.count == 0) return -1;
    // -1 reads as 65535 here, so a Latin or Hanja top is passed over.
    const auto cls = static_cast<std::uint16_t>(KocrCodeToClass(node->cand.codes[0]));
    return cls < kHangulClasses ? cls : -1;
}

// Whether a lower candidate's entry fits what a check measured on the glyph read as topEntry. Mode 3 (the
// part shapes): the measured code in the checked part and the top's codes in every other part. Modes 1 and 2
// (the vowel checks) ask for the measured vowel: mode 1 with the top's consonants or an initial the scans
// often mistake for the top's, mode 2 (tried when mode 1 finds none) with further look-alike consonants.
bool Fits(const std::uint8_t* topEntry, const std::uint8_t* entry, int measured, int part, int mode) {
    const int structure = topEntry[0];
    if (mode == 3) {
        if (part == 1) {
            if (structure == kStructVertical || structure == kStructHorizontal)
                return entry[1] == measured && entry[2] == topEntry[2];
            if (structure == kStructCompound || structure == kStructHorizontalFinal ||
                structure == kStructVerticalFinal)
                return entry[1] == measured && entry[2] == topEntry[2] && entry[3] == topEntry[3];
            if (structure == kStructCompoundFinal)
                return entry[1] == measured && entry[2] == topEntry[2] && entry[3] == topEntry[3] &&
                       entry[4] == topEntry[4];
            return false;
        }
        if (part == 3 && (structure == kStructHorizontalFinal || structure == kStructVerticalFinal))
            return entry[3] == measured && entry[1] == topEntry[1] && entry[2] == topEntry[2];
        if (part == 4 && structure == kStructCompoundFinal)
            return entry[4] == measured && entry[1] == topEntry[1] && entry[2] == topEntry[2] &&
                   entry[3] == topEntry[3];
        return false;
    }
    if (structure > kStructCompoundFinal || entry[2] != measured) return false;
    auto mode1 = [&]() {
        switch (structure) {
            case 21:
                return entry[1] == topEntry[1] ||
                       (entry[1] == kDigeut && (topEntry[1] == kMieum || topEntry[1] == kBieup) &&
                        (topEntry[2] == kVowelI || topEntry[2] == kVowelEo)) ||
                       (entry[1] == kNieun && topEntry[1] == kBieup && topEntry[2] == kVowelI);
            case 22:
                return entry[1] == topEntry[1];
            case 31:
                return entry[1] == topEntry[1] &&
                       (entry[3] == topEntry[3] || (topEntry[3] == kVowelA && entry[3] == kVowelI));
            case 32:
                return entry[1] == topEntry[1] && entry[3] == topEntry[3];
            case 33:
                return entry[3] == topEntry[3] &&
                       (entry[1] == topEntry[1] ||
                        (entry[1] == kBieup && topEntry[1] == kSsangSios && topEntry[2] <= kVowelI) ||
                        (entry[1] == kNieun && (topEntry[1] == kBieup || topEntry[1] == kSsangSios) &&
                         topEntry[2] <= kVowelI) ||
                        (entry[1] == kMieum && topEntry[1] == kDigeut && topEntry[2] >= kVowelAe));
            case 41:
                return entry[1] == topEntry[1] && entry[3] == topEntry[3] && entry[4] == topEntry[4];
            default:
                return false;
        }
    };
    if (mode == 1) return mode1();
    switch (structure) {
        case 21:
            return (entry[1] == kDigeut &&
                    (topEntry[1] == kRieul || topEntry[1] == kMieum || topEntry[1] == kTieut)) ||
                   (entry[1] == kMieum && topEntry[1] == kTieut);
        case 22:
            return entry[1] == kGiyeok && topEntry[1] == kSsangGiyeok;
        case 31:
            return mode1();
        case 32:
            if (entry[1] == topEntry[1] || entry[3] == topEntry[3])
                return !(entry[1] == kSsangGiyeok || entry[3] == kIeung);
            return topEntry[1] == kMieum && topEntry[3] == kMieum && entry[1] == kSios && entry[3] == kSios;
        case 33:
            return (entry[1] == kSios && topEntry[1] == kMieum && entry[3] == topEntry[3]) ||
                   (entry[1] == kGiyeok && topEntry[1] == kSsangGiyeok && entry[3] == topEntry[3]) ||
                   (entry[3] == kNieun && topEntry[3] == kDigeut && entry[1] == topEntry[1]);
        default:
            return false;
    }
}

}  // namespace

const std::uint8_t* KocrVerifierTable() {
    return gTable != nullptr ? gTable : KocrStructureTable();
}

void SetKocrVerifierTable(const std::uint8_t* table) {
    gTable = table;
}

int HangulBitmapToBytes(HangulGlyph* glyph, OcrImage bitmap) {
    const auto W = static_cast<std::uint16_t>(bitmap.header->biWidth);
    const auto H = static_cast<std::uint16_t>(std::abs(bitmap.header->biHeight));
    glyph->width = W;
    glyph->height = H;
    glyph->resolution = static_cast<std::uint16_t>(bitmap.header->biXPelsPerMeter * 254 / 10000);
    glyph->pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(W) * H + 1, 1));
    if (glyph->pixels == nullptr) return -1;
    const std::size_t stride = (static_cast<std::size_t>(W) + 31) / 32 * 4;
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = bitmap.bits + y * stride;
        for (int x = 0; x < W; ++x)
            glyph->pixels[static_cast<std::size_t>(y) * W + x] =
                (row[x >> 3] & (0x80 >> (x & 7))) == 0 ? 1 : 0;
    }
    return 0;
}

bool HangulBytesFromGray(const std::uint8_t* gray, int width, int height, std::vector<std::uint8_t>* bytes,
                         int* W, int* H) {
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (gray[static_cast<std::size_t>(y) * width + x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < left) return false;
    *W = right - left + 1;
    *H = bottom - top + 1;
    bytes->assign(static_cast<std::size_t>(*W) * *H, 0);
    for (int y = 0; y < *H; ++y)
        for (int x = 0; x < *W; ++x)
            (*bytes)[static_cast<std::size_t>(*H - 1 - y) * *W + x] =
                gray[static_cast<std::size_t>(top + y) * width + left + x] < 128 ? 1 : 0;
    return true;
}

// Ink of each column over the given rows; the peak and its column are kept only when *peak starts at 0 or
// more.
void HangulColumnProfile(const std::uint8_t* pixels, std::uint16_t* profile, int rowStride, int* peak,
                         int* peakColumn, int columns, int rowFrom, int rowTo) {
    if (rowTo <= 0) return;
    const bool trackPeak = *peak >= 0;
    for (int x = 0; x < columns; ++x) {
        int n = 0;
        for (int y = std::max(rowFrom, 0); y < rowTo; ++y)
            n += pixels[static_cast<std::size_t>(y) * rowStride + x];
        profile[x] = static_cast<std::uint16_t>(n);
        if (trackPeak && n >= *peak) *peak = n, *peakColumn = x;
    }
}

// Ink of each row, and in *mark the row of the long bar the first check measures from: the last row that
// reaches a new peak within the band the mode allows (0 the lower three quarters, 1 and 4 the lower two
// thirds with room for near-peaks, 2 the lowest 30 per cent, 3 anywhere), in some modes stopping where a
// near-full bar gives way to a much lighter row.
void HangulRowProfile(const std::uint8_t* pixels, std::uint16_t* profile, int W, int rows, int* peak,
                      int* mark, int columns, int mode) {
    const double H = rows;
    const double a85 = 0.85 * W, a80 = 0.8 * W, a75 = 0.75 * W, a95 = 0.95 * W;
    const int w10 = W / 10;
    const double b30 = 0.30 * H, b40 = 0.40 * H, b45 = 0.45 * H, b50 = 0.50 * H, b60 = 0.60 * H,
                 b65 = 0.65 * H, b75 = 0.75 * H;
    const bool narrow = H > 2 * a85 && W < 20;
    bool active = true;
    for (int y = 0; y < rows; ++y) {
        int n = 0;
        for (int x = 0; x < columns; ++x)
            n += pixels[static_cast<std::size_t>(y) * W + x];
        profile[y] = static_cast<std::uint16_t>(n);
        const int P = *peak, d = n - P, M = *mark;
        switch (mode) {
            case 0:
                if (!active) break;
                if (d >= 0 && y < b75)
                    *mark = y;
                else if (n == 0 && narrow && P > a85)
                    active = false;
                break;
            case 1:
                if (!active) break;
                if (d >= 0 && (b40 > M || y - M == 1 || a80 > P || n == W) && y < b65)
                    *mark = y;
                else if (P != W && P > a85 && d >= -2 && b50 > M && y < b60)
                    *mark = y;
                else if (d >= w10)
                    *mark = y;
                else if (P >= a95 && n < a75 && M > b45)
                    active = false;
                break;
            case 2:
                if (d > 0 && y < b30) *mark = y;
                break;
            case 3:
                if (d >= 0) *mark = y;
                break;
            case 4:
                if (!active) break;
                if (d >= 0 && (b45 > M || y - M == 1 || a80 > P || n == W) && y < b65)
                    *mark = y;
                else if ((P != W || (W > 50 && d == -1)) && P > a85 && d >= -2 && b45 > M && y < b65)
                    *mark = y;
                else if (d > w10)
                    *mark = y;
                else if (P == W && n == 0 && y > b50)
                    active = false;
                break;
            default:
                break;
        }
        if (d > 0) *peak = n;
    }
}

// The right vertical stroke: the columns, from the right edge to the middle, whose ink stands over half the
// glyph's height.
void HangulFindRightBar(const std::uint16_t* cp, int W, int H, int* right, int* left) {
    const int half = W / 2, h2 = H / 2;
    for (int x = W - 1; x > half; --x) {
        if (cp[x] > h2 && (x == W - 1 || cp[x + 1] <= h2) && *right == 0) *right = x;
        if (cp[x] > h2 && cp[x - 1] <= h2) {
            *left = x;
            break;
        }
    }
}

// Moves the first lower candidate of the same structure that fits the measurement to the top, with a
// distance just under the one it displaced.
bool HangulPromoteCandidate(const std::uint8_t* table, const std::uint8_t* topEntry, OcrNode* node,
                            int measuredPart, int part, int mode, bool fallback) {
    CharCandidates& cand = node->cand;
    const int count = std::min<int>(cand.count, kMaxCandidates);
    for (int k = 1; k < count; ++k) {
        const auto cls = static_cast<std::uint16_t>(KocrCodeToClass(cand.codes[k]));
        if (cls >= kHangulClasses) continue;
        const std::uint8_t* entry = table + 6 * static_cast<std::size_t>(cls);
        if (entry[0] != topEntry[0] || !Fits(topEntry, entry, measuredPart, part, mode)) continue;
        const EngineCharCode code = cand.codes[k];
        const std::uint16_t distance = cand.distances[k];
        for (int j = k; j > 0; --j) {
            cand.codes[j] = cand.codes[j - 1];
            cand.distances[j] = cand.distances[j - 1];
        }
        cand.codes[0] = code;
        cand.distances[0] = distance;
        cand.distances[0] = static_cast<std::uint16_t>(0.95 * cand.distances[1]);
        return true;
    }
    return fallback;
}

int HangulVerifyGlyph(const HangulGlyph& glyph, const std::uint8_t* table, int cls, OcrNode* node,
                      std::vector<HangulCheckTrace>* trace) {
    const int W = glyph.width, H = glyph.height;
    auto* profiles = static_cast<std::uint16_t*>(std::calloc(2 * static_cast<std::size_t>(W) + H + 1, 2));
    if (profiles == nullptr) return -1;
    std::uint16_t* colProfile = profiles;
    std::uint16_t* spare = profiles + W;
    std::uint16_t* rowProfile = profiles + 2 * W;
    const std::uint8_t* px = glyph.pixels;
    const std::uint8_t* topEntry = table + 6 * static_cast<std::size_t>(cls);
    const int structure = topEntry[0];
    auto note = [&](int check, int part, int expected, int measured, bool promoted) {
        if (trace != nullptr) trace->push_back({topEntry[0], check, part, expected, measured, promoted});
    };
    auto promote = [&](int measuredPart, int part, int mode) {
        return node != nullptr &&
               HangulPromoteCandidate(table, topEntry, node, measuredPart, part, mode, false);
    };
    auto topDistance = [&]() {
        return node != nullptr && node->cand.count > 0 ? node->cand.distances[0] : 0;
    };

    // The first check, on the bar of a horizontal vowel (structures 22, 32, 43): a measured vowel other than
    // the top's promotes a candidate with it, and failing that, when the top read poorly (or holds ㄲ or a
    // final ㅁ), one with a look-alike consonant.
    int colPeak = 0, colPeakX = 0, rowPeak = 0, rowMark = 0;
    HangulColumnProfile(px, colProfile, W, &colPeak, &colPeakX, W, 0, H);
    int mode = 0;
    if (structure == kStructHorizontalFinal) mode = topEntry[2] <= kVowelEu ? 1 : 4;
    if (structure == kStructHorizontal) mode = topEntry[2] <= kVowelEu ? 2 : 0;
    HangulRowProfile(px, rowProfile, W, H, &rowPeak, &rowMark, W, mode);
    int Q0 = 0, Qa = rowMark, Qb = rowMark;
    int measuredPart = topEntry[2];
    if (structure == kStructHorizontal || structure == kStructHorizontalFinal ||
        structure == kStructHorizontalDoubleFinal) {
        HangulCheckBarStrokes(px, colProfile, rowProfile, spare, W, H, colPeak, colPeakX, rowPeak, rowMark,
                              topEntry, &measuredPart, &Q0, &Qa, &Qb, H, W);
        bool promoted = false;
        if (measuredPart != topEntry[2]) {
            promoted = promote(measuredPart, 2, 1);
            if (!promoted && (topDistance() > 2000 || topEntry[3] == kMieum || topEntry[1] == kSsangGiyeok))
                promoted = promote(measuredPart, 2, 2);
        }
        note(1, 2, topEntry[2], measuredPart, promoted);
    }
    // Marks of the second check that the third reads.
    int finalZoneRows = 0, mainStrokeLeft = 0, secondStrokeLeft = 0, strokeCount = 0;
    // The second check, on the strokes of a vertical vowel (structures 21, 33, 41), promotes the same way;
    // the look-alike mode is skipped when the top read well and the last candidate poorly, and for some ㅌ
    // glyphs.
    if (structure == kStructVertical || structure == kStructVerticalFinal ||
        structure == kStructVerticalDoubleFinal) {
        measuredPart = topEntry[2];
        HangulCheckVerticalVowel(px, colProfile, rowProfile, W, H, colPeakX, topEntry, &measuredPart,
                                 &finalZoneRows, &mainStrokeLeft, &secondStrokeLeft, &strokeCount);
        bool promoted = false;
        if (measuredPart != topEntry[2]) {
            promoted = promote(measuredPart, 2, 1);
            const int count = node != nullptr ? std::min<int>(node->cand.count, kMaxCandidates) : 0;
            const int lastDistance = count > 0 ? node->cand.distances[count - 1] : 0;
            const bool stop = (topDistance() <= 2000 && lastDistance > 2009) ||
                              (topEntry[1] == kTieut && topEntry[2] <= kVowelYeo && lastDistance <= 1800 &&
                               (H < 81 || colProfile[W / 4] >= (H + 3) / 4));
            if (!promoted && !stop) promoted = promote(measuredPart, 2, 2);
        }
        note(2, 2, topEntry[2], measuredPart, promoted);
    }
    // Structure 31 with the initial ㅅ or ㅎ: the bar check again, on the part left of the right stroke.
    if (structure == kStructCompound && (topEntry[1] == kSios || topEntry[1] == kHieuh)) {
        int right = 0, left = 0;
        HangulFindRightBar(colProfile, W, H, &right, &left);
        colPeak = colPeakX = 0;
        for (int x = 0; x < left; ++x)
            if (colProfile[x] >= colPeak) colPeak = colProfile[x], colPeakX = x;
        rowPeak = 0;
        HangulRowProfile(px, rowProfile, W, H / 2, &rowPeak, &rowMark, left, 3);
        Qa = Qb = rowMark;
        HangulCheckBarStrokes(px, colProfile, rowProfile, spare, W, H, colPeak, colPeakX, rowPeak, rowMark,
                              topEntry, &measuredPart, &Q0, &Qa, &Qb, H / 2, left - 3);
        bool promoted = false;
        if (measuredPart != topEntry[2] || (topEntry[3] == kVowelA && W - right <= 5 && W >= 81))
            promoted = promote(measuredPart, 2, 1);
        note(1, 2, topEntry[2], measuredPart, promoted);
    }
    // The third check, part by part on the (possibly new) top: the shape of each consonant against its code.
    const int cls3 = node != nullptr ? HangulClassOf(node) : cls;
    if (cls3 >= 0) {
        topEntry = table + 6 * static_cast<std::size_t>(cls3);
        const int checkedStructure = topEntry[0];
        const int parts = checkedStructure >= 21 && checkedStructure <= 31 ? 1
                          : checkedStructure < 10 || checkedStructure > 50 ? 0
                                                                           : checkedStructure / 10;
        for (int r = 1; r <= parts; ++r) {
            HangulCheckPartShapes(px, colProfile, rowProfile, W, H, colPeak, colPeakX, rowPeak, rowMark,
                                  topEntry, &measuredPart, &finalZoneRows, &Qa, &Qb, &mainStrokeLeft,
                                  &secondStrokeLeft, &strokeCount, r);
            bool promoted = false;
            const int expected = topEntry[r];
            if (measuredPart != topEntry[r] && promote(measuredPart, r, 3)) {
                promoted = true;
                const int now = HangulClassOf(node);
                if (now >= 0) topEntry = table + 6 * static_cast<std::size_t>(now);
            }
            note(3, r, expected, measuredPart, promoted);
        }
    }
    std::free(profiles);
    return 0;
}

int KocrVerifyNode(KocrLineState* c, OcrNode* node, const std::uint8_t* table,
                   std::vector<HangulCheckTrace>* trace) {
    const int cls = HangulClassOf(node);
    if (cls < 0 || table == nullptr) return 0;
    PackedRect box = node->box;
    const int pageWidth = c->page.header != nullptr ? c->page.header->biWidth : 0;
    const int pageHeight = c->page.header != nullptr ? std::abs(c->page.header->biHeight) : 0;
    if (c->orientation == 1 || c->orientation == 3) kocr::RectOrient(pageHeight, pageWidth, &box, 1);
    OcrImage cut{};
    if (kocr::CharBitmapCut(box, node->tag, static_cast<int>(c->readingDirection & 0xFF), &cut, c->page) < 0)
        return -1;
    HangulGlyph glyph{};
    const int converted = HangulBitmapToBytes(&glyph, cut);
    std::free(cut.header);
    if (converted != 0) return -1;
    const int result = HangulVerifyGlyph(glyph, table, cls, node, trace);
    std::free(glyph.pixels);
    return result;
}

void KocrVerifyHangul(KocrLineState* c) {
    const std::uint8_t* table = KocrVerifierTable();
    if (c->line == nullptr || table == nullptr) return;
    for (OcrNode* node = c->line->firstChild; node != nullptr; node = node->next)
        if (KocrVerifyNode(c, node, table, nullptr) < 0) return;
}

}  // namespace ocr
