// The Hangul verifier's frame: which nodes are verified, the glyph and its two profiles, the order of the
// three checks, the right-bar search and the re-decision among the node's own candidates.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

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

bool Fits(const std::uint8_t* e, const std::uint8_t* f, int R, int part, int mode) {
    const int s = e[0];
    if (mode == 3) {
        if (part == 1) {
            if (s == 21 || s == 22) return f[1] == R && f[2] == e[2];
            if (s == 31 || s == 32 || s == 33) return f[1] == R && f[2] == e[2] && f[3] == e[3];
            if (s == 42) return f[1] == R && f[2] == e[2] && f[3] == e[3] && f[4] == e[4];
            return false;
        }
        if (part == 3 && (s == 32 || s == 33)) return f[3] == R && f[1] == e[1] && f[2] == e[2];
        if (part == 4 && s == 42) return f[4] == R && f[1] == e[1] && f[2] == e[2] && f[3] == e[3];
        return false;
    }
    if (s > 42 || f[2] != R) return false;
    auto mode1 = [&]() {
        switch (s) {
            case 21:
                return f[1] == e[1] ||
                       (f[1] == 42 && (e[1] == 44 || e[1] == 45) && (e[2] == 2 || e[2] == 3)) ||
                       (f[1] == 41 && e[1] == 45 && e[2] == 2);
            case 22:
                return f[1] == e[1];
            case 31:
                return f[1] == e[1] && (f[3] == e[3] || (e[3] == 1 && f[3] == 2));
            case 32:
                return f[1] == e[1] && f[3] == e[3];
            case 33:
                return f[3] == e[3] && (f[1] == e[1] || (f[1] == 45 && e[1] == 56 && e[2] <= 2) ||
                                        (f[1] == 41 && (e[1] == 45 || e[1] == 56) && e[2] <= 2) ||
                                        (f[1] == 44 && e[1] == 42 && e[2] >= 5));
            case 41:
                return f[1] == e[1] && f[3] == e[3] && f[4] == e[4];
            default:
                return false;
        }
    };
    if (mode == 1) return mode1();
    switch (s) {
        case 21:
            return (f[1] == 42 && (e[1] == 43 || e[1] == 44 || e[1] == 51)) || (f[1] == 44 && e[1] == 51);
        case 22:
            return f[1] == 40 && e[1] == 54;
        case 31:
            return mode1();
        case 32:
            if (f[1] == e[1] || f[3] == e[3]) return !(f[1] == 54 || f[3] == 46);
            return e[1] == 44 && e[3] == 44 && f[1] == 47 && f[3] == 47;
        case 33:
            return (f[1] == 47 && e[1] == 44 && f[3] == e[3]) || (f[1] == 40 && e[1] == 54 && f[3] == e[3]) ||
                   (f[3] == 41 && e[3] == 42 && f[1] == e[1]);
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

bool HangulPromoteCandidate(const std::uint8_t* table, const std::uint8_t* e, OcrNode* node, int R, int part,
                            int mode, bool fallback) {
    CharCandidates& cand = node->cand;
    const int count = std::min<int>(cand.count, kMaxCandidates);
    for (int k = 1; k < count; ++k) {
        const auto cls = static_cast<std::uint16_t>(KocrCodeToClass(cand.codes[k]));
        if (cls >= kHangulClasses) continue;
        const std::uint8_t* f = table + 6 * static_cast<std::size_t>(cls);
        if (f[0] != e[0] || !Fits(e, f, R, part, mode)) continue;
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
    const std::uint8_t* e = table + 6 * static_cast<std::size_t>(cls);
    const int s = e[0];
    auto note = [&](int check, int part, int expected, int measured, bool promoted) {
        if (trace != nullptr) trace->push_back({e[0], check, part, expected, measured, promoted});
    };
    auto promote = [&](int R, int part, int mode) {
        return node != nullptr && HangulPromoteCandidate(table, e, node, R, part, mode, false);
    };
    auto topDistance = [&]() {
        return node != nullptr && node->cand.count > 0 ? node->cand.distances[0] : 0;
    };

    int colPeak = 0, colPeakX = 0, rowPeak = 0, rowMark = 0;
    HangulColumnProfile(px, colProfile, W, &colPeak, &colPeakX, W, 0, H);
    int mode = 0;
    if (s == 32) mode = e[2] <= 22 ? 1 : 4;
    if (s == 22) mode = e[2] <= 22 ? 2 : 0;
    HangulRowProfile(px, rowProfile, W, H, &rowPeak, &rowMark, W, mode);
    int Q0 = 0, Qa = rowMark, Qb = rowMark;
    int R = e[2];
    if (s == 22 || s == 32 || s == 43) {
        HangulCheckBarStrokes(px, colProfile, rowProfile, spare, W, H, colPeak, colPeakX, rowPeak, rowMark, e,
                              &R, &Q0, &Qa, &Qb, H, W);
        bool promoted = false;
        if (R != e[2]) {
            promoted = promote(R, 2, 1);
            if (!promoted && (topDistance() > 2000 || e[3] == 44 || e[1] == 54)) promoted = promote(R, 2, 2);
        }
        note(1, 2, e[2], R, promoted);
    }
    // Marks of the second check that the third reads.
    int finalZoneRows = 0, mainStrokeLeft = 0, secondStrokeLeft = 0, strokeCount = 0;
    if (s == 21 || s == 33 || s == 41) {
        R = e[2];
        HangulCheckVerticalVowel(px, colProfile, rowProfile, W, H, colPeakX, e, &R, &finalZoneRows,
                                 &mainStrokeLeft, &secondStrokeLeft, &strokeCount);
        bool promoted = false;
        if (R != e[2]) {
            promoted = promote(R, 2, 1);
            const int count = node != nullptr ? std::min<int>(node->cand.count, kMaxCandidates) : 0;
            const int lastDistance = count > 0 ? node->cand.distances[count - 1] : 0;
            const bool stop = (topDistance() <= 2000 && lastDistance > 2009) ||
                              (e[1] == 51 && e[2] <= 4 && lastDistance <= 1800 &&
                               (H < 81 || colProfile[W / 4] >= (H + 3) / 4));
            if (!promoted && !stop) promoted = promote(R, 2, 2);
        }
        note(2, 2, e[2], R, promoted);
    }
    if (s == 31 && (e[1] == 47 || e[1] == 53)) {
        int right = 0, left = 0;
        HangulFindRightBar(colProfile, W, H, &right, &left);
        colPeak = colPeakX = 0;
        for (int x = 0; x < left; ++x)
            if (colProfile[x] >= colPeak) colPeak = colProfile[x], colPeakX = x;
        rowPeak = 0;
        HangulRowProfile(px, rowProfile, W, H / 2, &rowPeak, &rowMark, left, 3);
        Qa = Qb = rowMark;
        HangulCheckBarStrokes(px, colProfile, rowProfile, spare, W, H, colPeak, colPeakX, rowPeak, rowMark, e,
                              &R, &Q0, &Qa, &Qb, H / 2, left - 3);
        bool promoted = false;
        if (R != e[2] || (e[3] == 1 && W - right <= 5 && W >= 81)) promoted = promote(R, 2, 1);
        note(1, 2, e[2], R, promoted);
    }
    const int cls3 = node != nullptr ? HangulClassOf(node) : cls;
    if (cls3 >= 0) {
        e = table + 6 * static_cast<std::size_t>(cls3);
        const int s3 = e[0];
        const int parts = s3 >= 21 && s3 <= 31 ? 1 : s3 < 10 || s3 > 50 ? 0 : s3 / 10;
        for (int r = 1; r <= parts; ++r) {
            HangulCheckPartShapes(px, colProfile, rowProfile, W, H, colPeak, colPeakX, rowPeak, rowMark, e,
                                  &R, &finalZoneRows, &Qa, &Qb, &mainStrokeLeft, &secondStrokeLeft,
                                  &strokeCount, r);
            bool promoted = false;
            const int expected = e[r];
            if (R != e[r] && promote(R, r, 3)) {
                promoted = true;
                const int now = HangulClassOf(node);
                if (now >= 0) e = table + 6 * static_cast<std::size_t>(now);
            }
            note(3, r, expected, R, promoted);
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
