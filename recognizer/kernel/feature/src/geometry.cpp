// Stroke geometry primitives. Integer-only: they run for every point pair of every stroke.
#include <hwrfeature/geometry.h>

#include <cstdlib>

namespace hwr {
namespace {

const uint8_t kScale[12] = {100, 101, 102, 104, 108, 112, 117, 122, 128, 135, 141, 141};

struct Spans {
    uint32_t major;
    uint32_t minor;
};

Spans spans(int x1, int y1, int x2, int y2) {
    uint16_t dx = static_cast<uint16_t>(std::abs(x2 - x1));
    uint16_t dy = static_cast<uint16_t>(std::abs(y2 - y1));
    return dx >= dy ? Spans{dx, dy} : Spans{dy, dx};
}

// Truncating form shared by length and long_length.
uint32_t truncated_length(uint32_t M, uint32_t m) {
    if (M < 3) return M;
    uint32_t r = m * 100 / M;
    if (r <= 10) return M;
    uint32_t f;
    if (r == 100) {
        f = 141;
    } else {
        uint32_t q = r / 10, s = r % 10;
        f = (kScale[q] * (10 - s) + kScale[q + 1] * s) / 10;
    }
    return M * f / 100;
}

// Halves a vector until both parts lie in -200..200, as the point-pair direction functions do.
void halve(int& dx, int& dy) {
    while (dx < -200 || dx > 200 || dy < -200 || dy > 200) {
        dx >>= 1;
        dy >>= 1;
    }
}

int dir64_step(int t) {
    static const int kBounds[16] = {6,   21,  37,  53,  70,  89,  110,  135,
                                    164, 201, 249, 316, 418, 598, 1010, 3052};
    int a = std::abs(t);
    for (int k = 0; k < 16; ++k)
        if (a <= kBounds[k]) return k;
    return 16;
}

}  // namespace

uint8_t length(int x1, int y1, int x2, int y2) {
    uint16_t dx = static_cast<uint16_t>(std::abs(x2 - x1));
    uint16_t dy = static_cast<uint16_t>(std::abs(y2 - y1));
    if (dx > 254 || dy > 254) return 255;
    Spans s = spans(x1, y1, x2, y2);
    uint32_t v = truncated_length(s.major, s.minor);
    return v >= 256 ? 255 : static_cast<uint8_t>(v);
}

uint16_t long_length(int x1, int y1, int x2, int y2) {
    Spans s = spans(x1, y1, x2, y2);
    return static_cast<uint16_t>(truncated_length(s.major, s.minor));
}

uint16_t rounded_length(int x1, int y1, int x2, int y2) {
    Spans s = spans(x1, y1, x2, y2);
    uint32_t M = s.major, m = s.minor;
    if (M < 3) return static_cast<uint16_t>(M);
    uint32_t r = (m * 100 + M / 2) / M;
    if (r <= 10) return static_cast<uint16_t>(M);
    uint32_t f;
    if (r >= 100) {
        f = 141;
    } else {
        uint32_t q = r / 10, rem = r % 10;
        f = (kScale[q] * (10 - rem) + kScale[q + 1] * rem + 5) / 10;
    }
    return static_cast<uint16_t>((M * f + 50) / 100);
}

int dir_64(int x1, int y1, int x2, int y2) {
    int dx = static_cast<int16_t>(x2 - x1), dy = static_cast<int16_t>(y1 - y2);
    halve(dx, dy);
    if (dx == 0 && dy == 0) return 48;
    if (dx == 0) return dy > 0 ? 16 : 48;
    if (dy == 0) return dx > 0 ? 0 : 32;
    int k = dir64_step(150 * dy / dx);
    if (dx > 0 && dy > 0) return k;
    if (dx < 0 && dy > 0) return 32 - k;
    if (dx < 0) return 32 + k;
    return (64 - k) % 64;
}

int dir0_8(int x1, int y1, int x2, int y2) {
    int dx = static_cast<int16_t>(x2 - x1), dy = static_cast<int16_t>(y1 - y2);
    halve(dx, dy);
    if (dx == 0 && dy == 0) return 6;
    if (dx == 0) return dy > 0 ? 2 : 6;
    if (dy == 0) return dx > 0 ? 0 : 4;
    int t = 150 * dy / dx;
    int c = t >= 362 ? 2 : t >= 62 ? 1 : t >= -62 ? 0 : t >= -362 ? 7 : 6;
    if (dx < 0) c = c <= 4 ? c + 4 : c - 4;
    return c;
}

int ndir2_8(int dx, int dy) {
    if (dx == 0 && dy == 0) return 6;
    if (dx == 0) return dy > 0 ? 2 : 6;
    if (dy == 0) return dx > 0 ? 0 : 4;
    int t = 128 * dy / dx;
    int c = t >= 309 ? 2 : t >= 53 ? 1 : t >= -53 ? 0 : t >= -309 ? 7 : 6;
    if (dx < 0) c = c <= 4 ? c + 4 : c - 4;
    return c;
}

int ndir0_32(int dx, int dy) {
    if (dx == 0 && dy == 0) return 24;
    if (dx == 0) return dy > 0 ? 8 : 24;
    if (dy == 0) return dx > 0 ? 0 : 16;
    static const int kBounds[8] = {12, 38, 67, 104, 155, 239, 421, 1299};
    int t = 128 * dy / dx, a = std::abs(t), k = 8;
    for (int i = 0; i < 8; ++i)
        if (a <= kBounds[i]) {
            k = i;
            break;
        }
    int c = t > 0 ? k : (32 - k) % 32;
    if (dx < 0) c = c <= 16 ? c + 16 : c - 16;
    return c;
}

int ndir1_32(int dx, int dy) {
    if (dx == 0 && dy == 0) return 24;
    if (dx == 0) return dy > 0 ? 8 : 24;
    if (dy == 0) return dx > 0 ? 0 : 16;
    static const int kBounds[7] = {25, 52, 84, 127, 191, 308, 642};
    int t = 128 * dy / dx, a = std::abs(t), k = 7;
    for (int i = 0; i < 7; ++i)
        if (a <= kBounds[i]) {
            k = i;
            break;
        }
    int c = t > 0 ? k : 31 - k;
    if (dx < 0) c = c <= 16 ? c + 16 : c - 16;
    return c;
}

int ndir1_8(int dx, int dy) {
    if (dx == 0) return dy > 0 ? 1 : dy == 0 ? 6 : 5;
    if (dx > 0 && dy >= 0) return dy >= dx ? 1 : 0;
    if (dx > 0) return -dy >= 2 * dx ? 6 : -dy >= dx ? 7 : 0;
    if (dy >= 0) return dy >= -2 * dx ? 2 : dy >= -dx ? 3 : 4;
    return -dy >= -dx ? 5 : 4;
}

int diff_dir(int a, int b) {
    int c = std::abs(static_cast<int16_t>(b - a));
    return c <= 32 ? c : 64 - c;
}

uint8_t combine(int wa, int a, int wb, int b) {
    if (wa == 0) return static_cast<uint8_t>(b);
    if (wb == 0) return static_cast<uint8_t>(a);
    int g = std::abs(a - b);
    int h = g <= 32 ? g : 64 - g;
    int r;
    if ((a <= b && g <= 32) || (a > b && g > 32))
        r = a + h * wb / (wa + wb);
    else
        r = b + h * wa / (wa + wb);
    if (r >= 64) r -= 64;
    return static_cast<uint8_t>(r);
}

int corord(uint8_t d, uint8_t* sectorStart, uint8_t* sectorRest) {
    int cls, start, rest;
    if (d >= 61 || d <= 3) {
        cls = 0;
        start = d >= 61 ? d - 60 : d + 4;
        rest = d >= 61 ? 68 - d : 4 - d;
    } else {
        // Classes 1..7: first code of each class and the code that ends it (exclusive).
        static const int kFirst[8] = {0, 4, 13, 20, 29, 36, 45, 52};
        static const int kEnd[8] = {0, 13, 20, 29, 36, 45, 52, 61};
        cls = 7;
        for (int c = 1; c < 8; ++c)
            if (d < kEnd[c]) {
                cls = c;
                break;
            }
        start = d - kFirst[cls] + 1;
        rest = kEnd[cls] - d;
    }
    if (sectorStart) *sectorStart = static_cast<uint8_t>(start);
    if (sectorRest) *sectorRest = static_cast<uint8_t>(rest);
    return cls;
}

void stkcpy(int16_t count, const point_type* src, point_type* dst) {
    for (int i = 0; i < count; ++i)
        dst[i] = src[i];
}

const DirFunc kDirFuncs[4] = {ndir0_32, ndir1_32, ndir2_8, ndir1_8};

}  // namespace hwr
