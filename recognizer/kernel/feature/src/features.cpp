// Direction features: the 8-direction image of the normalised strokes, peripheral and histogram counts,
// the stroke-count estimate and the projection into 96 feature values.
#include <hwrfeature/features.h>
#include <hwrfeature/normalize.h>
#include <hwrfeature/point_list.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hwr {
namespace {

constexpr int kMaxSketchPairs = 29;
constexpr int kMaxStrokesScanned = 37;

int step_bit(int sx, int sy) {
    // sx, sy in -1..1 with y growing downward; bit numbering of charImage.
    if (sy == 0) return sx > 0 ? 0 : 4;
    if (sy < 0) return sx > 0 ? 1 : sx == 0 ? 2 : 3;
    return sx < 0 ? 5 : sx == 0 ? 6 : 7;
}

// Simplifies one stroke of j points in place; returns the number kept.
int simplify(int8_t (*pts)[2], int j, int threshold, DirFunc f) {
    int kept = 1;
    int prevDir = -1;
    for (int i = 1; i < j; ++i) {
        const int dx = static_cast<int8_t>(pts[i][0] - pts[kept - 1][0]);
        const int dy = static_cast<int8_t>(pts[kept - 1][1] - pts[i][1]);
        if (std::abs(dx) + std::abs(dy) <= threshold) continue;
        const int d = f(dx, dy);
        if (d != prevDir || kept == 1) {
            pts[kept][0] = pts[i][0];
            pts[kept][1] = pts[i][1];
            ++kept;
        } else {
            pts[kept - 1][0] = pts[i][0];
            pts[kept - 1][1] = pts[i][1];
        }
        prevDir = d;
    }
    if (kept == 1) ++kept;
    pts[kept - 1][0] = pts[j - 1][0];
    pts[kept - 1][1] = pts[j - 1][1];
    return kept;
}

}  // namespace

void remove_point(FeatureWork& fw, const DirFunc* dirFuncs, uint8_t* list, StrokeRange& range) {
    const DataView& t = fw.templateTable;
    int J = 0, A = 0, B = 0, S = 0;
    fw.sketchLength = 0;
    bool sketchFits = true;
    int sketchPairs = 0;
    int i = 0;
    const int maxPairs = 1024;
    while (i < maxPairs && S < kMaxStrokesScanned) {
        if (list[2 * i] == 0xFF && list[2 * i + 1] == 0x00) break;
        int8_t pts[1024][2];
        int j = 0;
        while (i < maxPairs && list[2 * i] != 0xFF) {
            pts[j][0] = static_cast<int8_t>(list[2 * i]);
            pts[j][1] = static_cast<int8_t>(list[2 * i + 1]);
            ++j;
            ++i;
        }
        if (i >= maxPairs) break;
        const bool listEnd = list[2 * i + 1] == 0x00;
        ++i;
        if (j == 0) {
            if (listEnd) break;
            continue;
        }
        ++S;
        if (S == kMaxStrokesScanned && !listEnd) list[2 * (i - 1) + 1] = 0x00;
        if (j >= 3) {
            for (int p = 0; p < 4 && j > 2; ++p)
                j = simplify(pts, j, 2 + p, dirFuncs[p]);
        }
        if (S <= 3) {
            fw.sketchLength = static_cast<int16_t>(fw.sketchLength + j + 1);
            if (sketchFits && fw.sketchLength <= kMaxSketchPairs) {
                for (int q = 0; q < j; ++q) {
                    fw.sketchPoints[2 * sketchPairs] = static_cast<uint8_t>(pts[q][0]);
                    fw.sketchPoints[2 * sketchPairs + 1] = static_cast<uint8_t>(pts[q][1]);
                    ++sketchPairs;
                }
                fw.sketchPoints[2 * sketchPairs] = 0xFF;
                fw.sketchPoints[2 * sketchPairs + 1] = 0xFF;
                ++sketchPairs;
            } else {
                sketchFits = false;
            }
        }
        J += j;
        const int idx = std::min(j, 49);
        A += t.i8(tmpl::kMaxStrokeTable + idx);
        B += t.i8(tmpl::kMinStrokeTable + idx);
        if (listEnd) break;
    }
    fw.simplePointTotal = static_cast<int16_t>(std::min(J, 127));
    int q;
    if (S < 2)
        q = S;
    else if (S <= 4)
        q = S - 1;
    else
        q = B > S + 1 ? B : B - 1;
    range.minStrokes = static_cast<int16_t>(std::min(q, 22));
    const int v = A < range.minStrokes + 3 ? range.minStrokes + 3 : A + 1;
    range.maxStrokes = static_cast<int16_t>(v < 16 && S < 6 ? v + 1 : v);
    range.strokeCount = static_cast<int16_t>(S);
}

void fill_array(uint8_t* image, int x, int y, int dx, int dy, int extra) {
    if (dx == 0 && dy == 0) return;
    const int ax = std::abs(dx), ay = std::abs(dy);
    const bool xMajor = ax >= ay;
    const int major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int e = 2 * minor - major;
    const int cells = major + extra;
    for (int c = 0; c < cells; ++c) {
        int stepX, stepY;
        if (e >= 0) {
            stepX = sx;
            stepY = sy;
            e += 2 * minor - 2 * major;
        } else {
            stepX = xMajor ? sx : 0;
            stepY = xMajor ? 0 : sy;
            e += 2 * minor;
        }
        if (x >= 0 && x < 64 && y >= 0 && y < 64)
            image[y * 64 + x] |= static_cast<uint8_t>(1u << step_bit(stepX, stepY));
        x += stepX;
        y += stepY;
    }
}

void fill_image(const uint8_t* list, uint8_t* image) {
    for (int i = 0; i + 2 < 1024; ++i) {
        const uint8_t* a = list + 2 * i;
        const uint8_t* b = a + 2;
        if (a[0] == 0xFF) {
            if (a[1] == 0x00) return;
            continue;
        }
        if (b[0] == 0xFF) continue;
        const bool last = b[2] == 0xFF;
        fill_array(image, a[0], a[1], b[0] - a[0], b[1] - a[1], last ? 1 : 0);
    }
}

void fill_dark(const uint8_t* list, uint8_t* image) {
    for (int i = 1; i + 1 < 1024; ++i) {
        const uint8_t* m = list + 2 * i;
        if (m[0] != 0xFF) continue;
        if (m[1] == 0x00) return;
        const uint8_t* prev = m - 2;
        const uint8_t* next = m + 2;
        if (prev[0] == 0xFF || next[0] == 0xFF) continue;
        fill_array(image, prev[0], prev[1], next[0] - prev[0], next[1] - prev[1], 0);
    }
}

void scan_area(const uint8_t* image, uint8_t* out, const DataView& regions) {
    for (uint32_t r = 0; r < tmpl::kPeripheralRecords; ++r) {
        const uint32_t o = r * 8;
        if (!regions.has(o, 8)) return;
        const int start = regions.i16(o), slot = regions.i8(o + 2), lines = regions.i8(o + 3);
        const int count = regions.i8(o + 4), increase = regions.i8(o + 5);
        const int lineStep = regions.i8(o + 6), cellStep = regions.i8(o + 7);
        if (slot < 0 || slot >= 44) continue;
        uint8_t* dst = out + slot * 16;
        for (int l = 0; l < lines; ++l) {
            int cell = start + l * lineStep;
            int left = count + l * increase;
            auto valid = [&] { return left > 0 && cell >= 0 && cell < 4096; };
            auto next = [&] {
                cell += cellStep;
                --left;
            };
            while (valid() && image[cell] == 0)
                next();
            if (!valid()) continue;
            for (int b = 0; b < 8; ++b)
                if (image[cell] & (1 << b)) ++dst[b];
            while (valid() && image[cell] != 0)
                next();
            if (valid()) next();  // the empty cell that ends the run
            while (valid() && image[cell] == 0)
                next();
            if (!valid()) continue;
            for (int b = 0; b < 8; ++b)
                if (image[cell] & (1 << b)) ++dst[8 + b];
        }
    }
}

void scan_two_area(const uint8_t* image, uint8_t* out, const DataView& lines) {
    for (uint32_t r = 0; r < tmpl::kHistogramRecords; ++r) {
        const uint32_t o = r * 4;
        if (!lines.has(o, 4)) return;
        const int start = lines.i16(o), lineStep = lines.i8(o + 2), cellStep = lines.i8(o + 3);
        for (int l = 0; l < 8; ++l) {
            int cell = start + l * lineStep;
            unsigned seen = 0;
            for (int c = 0; c < 32 && seen != 0xFF && cell >= 0 && cell < 4096; ++c, cell += cellStep) {
                const unsigned fresh = image[cell] & ~seen;
                for (int b = 0; b < 8; ++b)
                    if (fresh & (1u << b)) ++out[r * 8 + b];
                seen |= image[cell];
            }
        }
    }
}

int16_t feature_extract(FeatureWork& fw, StrokeRange& range) {
    const int16_t n = normalize_point(fw);
    if (n != 0) return n;
    uint8_t list[2 * 1024];
    std::memcpy(list, fw.normPoints, sizeof(list));
    list[sizeof(list) - 2] = 0xFF;
    list[sizeof(list) - 1] = 0x00;
    remove_point(fw, kDirFuncs, list, range);
    if (fw.featStrokeCount <= 2) {
        range.minStrokes = range.strokeCount = fw.featStrokeCount;
        range.maxStrokes = 30;
    }
    std::memset(fw.charImage, 0, sizeof(fw.charImage));
    fill_image(fw.normPoints, fw.charImage);
    std::memset(fw.features, 0, sizeof(fw.features));
    const DataView& t = fw.templateTable;
    scan_area(fw.charImage, fw.features, t.sub(tmpl::kPeripheralRegions, tmpl::kPeripheralRecords * 8));
    fill_dark(fw.normPoints, fw.charImage);
    scan_two_area(fw.charImage, fw.features + kPeripheralBytes,
                  t.sub(tmpl::kHistogramLines, tmpl::kHistogramRecords * 4));
    return 0;
}

int16_t compute_feature(FeatureWork& fw, StrokeRange& range) {
    if (feature_extract(fw, range) != 0) return 0;
    const DataView& t = fw.templateTable;
    // 64 bits: a data file's bias near the 32-bit limits plus hundreds of 16-bit weights stays exact.
    int64_t y[kFeatureDims];
    for (int j = 0; j < kFeatureDims; ++j)
        y[j] = t.i32(tmpl::kProjectionBias + 4 * j);
    const DataView weights = t.from(tmpl::kProjectionWeights);
    for (int i = 0; i < kFeatureBytes; ++i) {
        const int b = static_cast<int8_t>(fw.features[i]);
        if (b <= 0) continue;  // negative counts index before the weight table: nothing to add
        const DataView& codes = i < 512 ? fw.activeTables[0] : fw.activeTables[1];
        const uint32_t row = static_cast<uint32_t>(i < 512 ? i : i - 512) * kFeatureDims;
        const uint32_t base = static_cast<uint32_t>(b - 1) * 256;
        if (codes.has(row, kFeatureDims)) {
            const uint8_t* c = codes.base + row;
            for (int j = 0; j < kFeatureDims; ++j)
                y[j] += weights.i16(2 * (base + c[j]));
        }
    }
    for (int j = 0; j < kFeatureDims; ++j) {
        const int v = y[j] > 32511 ? 255 : y[j] < -32767 ? 0 : static_cast<int>(y[j] / 256) + 128;
        fw.featureVector96[j] = static_cast<uint8_t>(v);
    }
    for (int k = 0; k < kPackedBytes; ++k)
        fw.packedFeatures[k] =
            static_cast<uint8_t>((fw.featureVector96[2 * k] & 0xF0) | (fw.featureVector96[2 * k + 1] >> 4));
    return 1;
}

void compute_cost(uint8_t* row, uint8_t b) {
    const int bh = b >> 4, bl = b & 0xF;
    for (int t = 0; t < 256; ++t)
        row[t] = static_cast<uint8_t>(std::abs((t >> 4) - bh) + std::abs((t & 0xF) - bl));
}

int16_t compute_character_features(FeatureWork& fw, StrokeRange& range) {
    resample_work_points(fw);
    return compute_feature(fw, range);
}

}  // namespace hwr
