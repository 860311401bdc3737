// Small helpers that belong to the kernel's exported surface although nothing in the library calls them:
// candidate-count and country setters, code lookups, the matcher's exchange sort and comparisons, and the
// older point resampler.
#include <hwrfeature/geometry.h>
#include <hwrfeature/trajectory.h>

#include <algorithm>
#include <cstring>

#include "single.h"

HWR_NAMESPACE_BEGIN

int SetCandCount(EngineState& st, int n) {
    if (n < 1 || n > kCandLimit) return 0;
    const int old = st.candLimit;
    st.candLimit = static_cast<int16_t>(n);
    return old;
}

int SetCountry(EngineState& st, uint32_t country) {
    st.country = 8;
    for (int b = 0; b < 9; ++b)
        if (country & (1u << b)) {
            st.country = 1u << b;
            break;
        }
    return 0;
}

int CheckCountrySetting() {
    return 0;
}

int find_simple_code(const EngineState& st, uint16_t code) {
    for (uint32_t j = 0; j < st.extraCodeKeys.words(); ++j) {
        const uint16_t k = st.extraCodeKeys.word(j);
        if (k == 0) break;
        if (k == code) return static_cast<int>(j);
    }
    return -1;
}

int code_compare(const void* a, const void* b) {
    uint16_t x, y;
    std::memcpy(&x, a, 2);
    std::memcpy(&y, b, 2);
    return static_cast<int>(x) - static_cast<int>(y);
}

bool OnlyAlphabetsGesturesOn(const EngineState& st) {
    return st.f.recogType < 256;
}

// The exchange sort of the matcher over n elements of `size` bytes (at most 32).
void mybubble(void* base, int n, int size, int (*compare)(const void*, const void*)) {
    if (size <= 0 || size > 32) return;
    uint8_t* p = static_cast<uint8_t*>(base);
    uint8_t tmp[32];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (compare(p + j * size, p + i * size) < 0) {
                std::memcpy(tmp, p + i * size, size);
                std::memcpy(p + i * size, p + j * size, size);
                std::memcpy(p + j * size, tmp, size);
            }
}

int sort_function9(const void* a, const void* b) {
    const auto& x = *static_cast<const MatchCandidate*>(a);
    const auto& y = *static_cast<const MatchCandidate*>(b);
    const int16_t d = static_cast<int16_t>(x.total - y.total);
    return d != 0 ? d : x.seq - y.seq;
}
int sort_function_offline_cost(const void* a, const void* b) {
    const auto& x = *static_cast<const MatchCandidate*>(a);
    const auto& y = *static_cast<const MatchCandidate*>(b);
    return x.offlineCost != y.offlineCost ? x.offlineCost - y.offlineCost : x.total - y.total;
}
int sort_function_hmm_cost(const void* a, const void* b) {
    const auto& x = *static_cast<const MatchCandidate*>(a);
    const auto& y = *static_cast<const MatchCandidate*>(b);
    return x.hmmCost != y.hmmCost ? x.hmmCost - y.hmmCost : x.total - y.total;
}
int sort_func_by_seq_id(const void* a, const void* b) {
    return static_cast<const MatchCandidate*>(a)->seq - static_cast<const MatchCandidate*>(b)->seq;
}
int sort_func_by_total_cost(const void* a, const void* b) {
    const auto& x = *static_cast<const MatchCandidate*>(a);
    const auto& y = *static_cast<const MatchCandidate*>(b);
    return x.total != y.total ? x.total - y.total : x.seq - y.seq;
}

// Densifies the segment (x0, y0) .. (x1, y1); returns the position after the last point written.
point_type* FillPoint(int x0, int y0, int x1, int y1, point_type* out) {
    const int L = long_length(x0, y0, x1, y1);
    int s = L / 4;
    if (L > 43 && s > 10) s = 10;
    if (s == 0) {
        *out++ = {static_cast<int16_t>(x0), static_cast<int16_t>(y0)};
        *out++ = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
        return out;
    }
    const int dx = (x1 - x0) / s, dy = (y1 - y0) / s;
    for (int i = 0; i < s; ++i)
        *out++ = {static_cast<int16_t>(x0 + i * dx), static_cast<int16_t>(y0 + i * dy)};
    *out++ = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
    return out;
}

// The older resampler: every segment densified by FillPoint while room is left (980 entries).
int ResamplePoint(const point_type* in, int count, point_type* out) {
    constexpr int kRoom = 980;
    int w = 0;
    for (int i = 0; i < count; ++i) {
        const point_type p = in[i];
        const bool segment = i + 1 < count && p.x >= 0 && in[i + 1].x >= 0;
        if (!segment) {
            if (w < kRoom + 20) out[w++] = p;
            continue;
        }
        if (kRoom - w < count - i) {
            for (; i < count && w < kRoom + 20; ++i)
                out[w++] = in[i];
            break;
        }
        // The segment's end point is rewritten by the next segment.
        w = static_cast<int>(FillPoint(p.x, p.y, in[i + 1].x, in[i + 1].y, out + w) - out) - 1;
    }
    return w;
}

// The character as the HMM stage sees it: joined, resampled and smoothed, moved so that its least x and y
// are 0, and written back with a stroke for each run of points of one stroke id (pen-up points left out),
// the last ended by (-1, 0) and the list by a 0xFFFF word. Short or oversized input is given back as it is.
int GenerateReasonableInk(EngineState&, const point_type* in, int count, point_type* out) {
    auto copy_input = [&] {
        for (int i = 0; i < count; ++i)
            out[i] = in[i];
        return count;
    };
    if (count <= 0 || count > kMaxTrajectoryPoints) return copy_input();
    point_type list[kWorkPointCapacity];
    for (int i = 0; i < count; ++i)
        list[i] = in[i];
    if (count < kWorkPointCapacity) list[count] = {-1, 0};
    point_type smooth[kMaxTrajectoryPoints];
    uint8_t ids[kMaxTrajectoryPoints];
    const int m = prepare_trajectory(list, smooth, ids);
    if (m <= 5) return copy_input();
    int minX = 32767, minY = 32767;
    for (int i = 0; i < m; ++i) {
        minX = std::min<int>(minX, smooth[i].x);
        minY = std::min<int>(minY, smooth[i].y);
    }
    int w = 0;
    for (int i = 0; i < m; ++i) {
        if (ids[i] == 0) continue;
        if (w > 0 && (ids[i - 1] != ids[i])) out[w++] = {-1, -1};
        out[w++] = {static_cast<int16_t>(std::min(smooth[i].x - minX, 32767)),
                    static_cast<int16_t>(std::min(smooth[i].y - minY, 32767))};
    }
    out[w++] = {-1, 0};
    out[w] = {-1, -1};  // the 0xFFFF words closing the list
    return w;
}

HWR_NAMESPACE_END
