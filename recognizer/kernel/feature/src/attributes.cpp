// Stroke attributes and direction-label runs.
#include <hwrfeature/attributes.h>
#include <hwrfeature/geometry.h>

#include <algorithm>

namespace hwr {
namespace {

const uint8_t kMask[9] = {1, 2, 4, 8, 16, 32, 64, 128, 128};
constexpr int kMaxSegments = 400;
constexpr int kMaxSamples = 800;
constexpr int kMaxRuns = 400;
constexpr int kLastLabelSlot = 98;

struct Sampler {
    uint8_t* out;
    int count = 0;
    void emit(int d) {
        out[count < kMaxSamples ? count : kMaxSamples - 1] = static_cast<uint8_t>(d);
        if (count < kMaxSamples) ++count;
    }
};

}  // namespace

void pred_label(FeatureWork& fw, int label) {
    fw.predLabel = static_cast<uint8_t>(label == 0 ? 7 : label - 1);
    fw.succLabel = static_cast<uint8_t>(label == 7 ? 0 : label + 1);
}

void get_one_stroke_attribute(FeatureWork& fw, int n, const uint8_t* dirs, const uint16_t* lens, int step) {
    if (n <= 0 || step <= 0) return;
    Sampler s{fw.samples};
    int rem = lens[0];
    for (int k = rem / step; k > 0; --k)
        s.emit(dirs[0]);
    rem %= step;
    int prev = dirs[0];
    for (int j = 1; j < n; ++j) {
        const int d = dirs[j];
        int total = rem + lens[j];
        if (diff_dir(prev, d) <= 8) {
            if (total < step) {
                prev = combine(rem, prev, total, d);
                rem = total;
                continue;
            }
            s.emit(combine(rem, prev, step - rem, d));
            total -= step - rem;
        }
        for (int k = total / step; k > 0; --k)
            s.emit(d);
        rem = total % step;
        prev = d;
    }
    if (s.count < 2 || rem > step / 2) s.emit(prev);
    if (s.count < 3) {
        s.count = 0;
        s.emit(dirs[0]);
        s.emit(dirs[0]);
    }
    const int m = s.count;

    uint8_t* sm = fw.smoothed;
    sm[0] = fw.samples[0];
    sm[m - 1] = fw.samples[m - 1];
    for (int i = 1; i + 1 < m; ++i) {
        const int a = fw.samples[i - 1], b = fw.samples[i], c = fw.samples[i + 1];
        const bool h = diff_dir(a, b) <= 8, t = diff_dir(b, c) <= 8;
        sm[i] = h && t ? combine(5, a, 5, c)
                : h    ? combine(5, a, 5, b)
                : t    ? combine(5, b, 5, c)
                       : static_cast<uint8_t>(b);
    }

    int runs = 0;
    for (int i = 0; i < m; ++i) {
        uint8_t start = 0, rest = 0;
        const int cls = corord(sm[i], &start, &rest);
        fw.sampleClass[i] = static_cast<uint8_t>(cls);
        if (runs > 0 && fw.runs[runs - 1].label == cls) {
            AttributeRun& r = fw.runs[runs - 1];
            ++r.length;
            r.weightStart = static_cast<uint8_t>(r.weightStart + start);
            r.weightRest = static_cast<uint8_t>(r.weightRest + rest);
        } else {
            AttributeRun& r = fw.runs[runs < kMaxRuns ? runs : kMaxRuns - 1];
            r = AttributeRun{static_cast<uint8_t>(cls), start, rest, 0, 1};
            if (runs < kMaxRuns) ++runs;
        }
    }

    if (fw.runs[0].length < 2) {
        int f = runs - 1;
        for (int i = 0; i < runs; ++i)
            if (fw.runs[i].length >= 2) {
                f = i;
                break;
            }
        for (int i = 0; i < f; ++i)
            fw.runs[i].label = fw.runs[f].label;
    }

    for (int i = 1; i + 1 < runs; ++i) {
        const int L = fw.runs[i - 1].label;
        if (fw.runs[i + 1].label != L) continue;
        pred_label(fw, fw.runs[i].label);
        if ((L == fw.predLabel && fw.runs[i].weightStart < 5) ||
            (L == fw.succLabel && fw.runs[i].weightRest < 5))
            fw.runs[i].label = static_cast<uint8_t>(L);
    }

    int cur = std::min<int>(fw.simplePointTotal, kLastLabelSlot);
    fw.dirLabels[cur] = fw.runs[0].label;
    fw.dirRunLengths[cur] = fw.runs[0].length;
    for (int i = 1; i < runs; ++i) {
        const AttributeRun& r = fw.runs[i];
        if (r.label == fw.dirLabels[cur]) {
            fw.dirRunLengths[cur] = static_cast<int16_t>(fw.dirRunLengths[cur] + r.length);
        } else if (fw.dirLabels[cur] == 5 && r.label == 7 && r.length < 6 && i + 1 < runs &&
                   fw.runs[i + 1].label == 6) {
            fw.runs[i + 1].length = static_cast<int16_t>(fw.runs[i + 1].length + r.length);
        } else {
            if (cur < kLastLabelSlot) ++cur;
            fw.dirLabels[cur] = r.label;
            fw.dirRunLengths[cur] = r.length;
        }
    }
    fw.simplePointTotal = static_cast<int16_t>(cur + 1);
}

void compute_attribute(FeatureWork& fw) {
    fw.simplePointTotal = 0;
    fw.strokeLabelEnd[0] = 0;
    const uint8_t* lp = fw.linearPoints;
    const int count = std::min<int>(fw.linearPointCount, kWorkPointCapacity);
    int prevX = 0, prevY = 0;
    int i = 0;
    for (int k = 0; k < kMaxAttributeStrokes && i < count; ++k) {
        if (lp[2 * i] == 0xFF) break;  // an empty stroke or the list end
        StrokeAttribute& a = fw.attributes[k];
        a = StrokeAttribute{};
        const int fx = lp[2 * i], fy = lp[2 * i + 1];
        a.firstX = static_cast<uint8_t>(fx);
        a.firstY = static_cast<uint8_t>(fy);
        a.penDir = dir_64(prevX, prevY, fx, fy);
        a.penLength = length(prevX, prevY, fx, fy);
        a.minX = a.maxX = fx;
        a.minY = a.maxY = fy;
        int segs = 0;
        int16_t travel[4] = {0, 0, 0, 0};
        int16_t path = 0;
        int lx = fx, ly = fy;
        ++i;
        for (; i < count && lp[2 * i] != 0xFF; ++i) {
            const int x = lp[2 * i], y = lp[2 * i + 1];
            const int slot = segs < kMaxSegments ? segs : kMaxSegments - 1;
            fw.segDirs[slot] = static_cast<uint8_t>(dir_64(lx, ly, x, y));
            fw.segLens[slot] = length(lx, ly, x, y);
            if (segs < kMaxSegments) ++segs;
            path = static_cast<int16_t>(path + fw.segLens[slot]);
            const int dx = x - lx, dy = y - ly;
            if (dx < 0) travel[0] = static_cast<int16_t>(travel[0] + dx);
            if (dx > 0) travel[1] = static_cast<int16_t>(travel[1] + dx);
            if (dy < 0) travel[2] = static_cast<int16_t>(travel[2] + dy);
            if (dy > 0) travel[3] = static_cast<int16_t>(travel[3] + dy);
            a.minX = std::min(a.minX, x);
            a.maxX = std::max(a.maxX, x);
            a.minY = std::min(a.minY, y);
            a.maxY = std::max(a.maxY, y);
            lx = x;
            ly = y;
        }
        a.leftTravel = travel[0];
        a.rightTravel = travel[1];
        a.upTravel = travel[2];
        a.downTravel = travel[3];
        a.pathLength = path;
        a.lastX = static_cast<uint8_t>(lx);
        a.lastY = static_cast<uint8_t>(ly);
        a.chordDir = dir_64(fx, fy, lx, ly);
        a.chordLength = length(fx, fy, lx, ly);
        if (segs == 0) {
            // A one-point stroke still gets its labels from a zero-length segment.
            fw.segDirs[0] = static_cast<uint8_t>(dir_64(fx, fy, fx, fy));
            fw.segLens[0] = 0;
            segs = 1;
        }
        get_one_stroke_attribute(fw, segs, fw.segDirs, fw.segLens, 5);
        get_one_stroke_attribute(fw, segs, fw.segDirs, fw.segLens, 5);
        fw.strokeLabelEnd[k + 1] = fw.simplePointTotal;
        prevX = lx;
        prevY = ly;
        const bool listEnd = i >= count || lp[2 * i + 1] == 0x00;
        ++i;
        if (listEnd) break;
    }
}

void setup(FeatureWork& fw, int k) {
    if (k < 0 || k >= kMaxAttributeStrokes) {
        fw.strokeLabelCount = 0;
        return;
    }
    int j = 0;
    for (int i = fw.strokeLabelEnd[k]; i < fw.strokeLabelEnd[k + 1] && i < 99; ++i) {
        fw.strokeLabelMasks[j] = kMask[std::min<int>(fw.dirLabels[i], 8)];
        fw.strokeLabelLengths[j] = fw.dirRunLengths[i];
        if (j < 59) ++j;
    }
    fw.strokeLabelCount = static_cast<int16_t>(j);
}

}  // namespace hwr
