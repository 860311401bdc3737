// The rows of a PNG's image data, inflated in one step and unfiltered.
#include "png_rows.h"

#include <zlib.h>

#if defined(BARCODE_WITH_LIBDEFLATE)
#include <libdeflate.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/png_check.h"

namespace barcodetool {

namespace {

constexpr std::size_t kSignatureBytes = 8;           // the PNG signature before the first chunk
constexpr std::size_t kChunkOverhead = 12;           // a chunk's length, type and CRC
constexpr std::uint32_t kEmptyEndCrc = 0xAE426082u;  // the CRC of an end chunk without data
constexpr std::uint32_t kAdlerModulus = 65521;       // the largest prime below 2^16
// Bytes whose Adler sums, begun below the modulus, stay within 32 bits before they are reduced.
constexpr std::size_t kAdlerMostBytes = 5552;
constexpr std::size_t kZlibCheckBytes = 4;  // the Adler sum after a zlib stream's last block
constexpr int kZlibLargestWindowCode =
    7;  // a zlib header's window code for 2^15 bytes, the most a match reaches
constexpr int kZlibWindowCodeBase = 8;  // a window of code c holds 2^(c + 8) bytes

// One chunk at `at`: its type and data lie within the bytes.
struct Chunk {
    const unsigned char* type;
    const unsigned char* data;
    std::uint32_t length;
    std::size_t next;
};

bool ChunkAt(const std::string& bytes, std::size_t at, Chunk* c) {
    if (at > bytes.size() || bytes.size() - at < kChunkOverhead) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    c->length = platform::png::be32(p);
    if (c->length > bytes.size() - at - kChunkOverhead) return false;
    c->type = p + 4;
    c->data = p + 8;
    c->next = at + kChunkOverhead + c->length;
    return true;
}

// The chunk's CRC over its type and data; libdeflate's, where it is there, takes the processor's
// carry-less multiply where it has one.
bool CrcHolds(const Chunk& c) {
#if defined(BARCODE_WITH_LIBDEFLATE)
    const std::uint32_t crc = libdeflate_crc32(0, c.type, 4 + static_cast<std::size_t>(c.length));
#else
    const uLong crc = crc32(crc32(0, Z_NULL, 0), c.type, static_cast<uInt>(4 + c.length));
#endif
    return crc == platform::png::be32(c.data + c.length);
}

bool TypeIs(const Chunk& c, const char* type) {
    return std::memcmp(c.type, type, 4) == 0;
}

// A chunk type libpng passes over after the image data: four letters, the first small (ancillary).
bool Ancillary(const Chunk& c) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char l = c.type[i];
        if (!((l >= 'A' && l <= 'Z') || (l >= 'a' && l <= 'z'))) return false;
    }
    return c.type[0] >= 'a';
}

#if defined(BARCODE_WITH_LIBDEFLATE)
// The zlib stream of the run of image data chunks from `at` inflated as Inflated does it, in one call of
// libdeflate's whole-buffer inflate, which also checks the stream's header and closing sum; the data of
// several chunks is put together first. Answers false with `done` false, for zlib to inflate, where the
// stream's header names a window smaller than both a match's farthest reach and the rows: zlib refuses a
// match that reaches back past the window across chunks, libdeflate would not.
bool InflatedWhole(const std::string& bytes, std::size_t at, unsigned char* out, std::size_t size,
                   std::size_t* after, bool* done) {
    *done = true;
    std::vector<Chunk> chunks;
    std::size_t total = 0;
    Chunk c{};
    for (; ChunkAt(bytes, at, &c) && TypeIs(c, "IDAT"); at = c.next) {
        if (!CrcHolds(c)) return false;
        chunks.push_back(c);
        total += c.length;
    }
    *after = at;
    std::vector<unsigned char> joined;
    const unsigned char* stream = nullptr;
    for (const Chunk& k : chunks)
        if (k.length > 0 && !stream) stream = k.data;
    if (chunks.size() > 1 && total > 0) {
        joined.reserve(total);
        for (const Chunk& k : chunks)
            joined.insert(joined.end(), k.data, k.data + k.length);
        stream = joined.data();
    }
    if (total < 2) return false;
    const int window = stream[0] >> 4;
    if (window < kZlibLargestWindowCode && size > (std::size_t{1} << (window + kZlibWindowCodeBase))) {
        *done = false;
        return false;
    }
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) {
        *done = false;
        return false;
    }
    std::size_t in = 0, made = 0;
    const libdeflate_result r = libdeflate_zlib_decompress_ex(d, stream, total, out, size, &in, &made);
    libdeflate_free_decompressor(d);
    // The stream ends with the last chunk's data and fills the rows exactly.
    return r == LIBDEFLATE_SUCCESS && in == total && made == size;
}
#endif

// The zlib stream of the run of image data chunks from `at` inflated into `out` (exactly `size` bytes);
// `after` receives the offset of the first chunk past the run. zlib checks the stream's header and reads its
// closing Adler sum, which is held against the rows' own here, sixteen bytes at a step.
bool Inflated(const std::string& bytes, std::size_t at, unsigned char* out, std::size_t size,
              std::size_t* after) {
#if defined(BARCODE_WITH_LIBDEFLATE)
    bool done = false;
    const bool whole = InflatedWhole(bytes, at, out, size, after, &done);
    if (done) return whole;
#endif
    z_stream z{};
    // The window the stream's header names, as libpng takes it.
    if (inflateInit2(&z, 0) != Z_OK) return false;
    if (inflateValidate(&z, 0) != Z_OK) {
        inflateEnd(&z);
        return false;
    }
    z.next_out = out;
    bool ended = false, ok = true;
    // The last bytes of the stream taken in, across chunks: its Adler sum once it has ended.
    unsigned char check[kZlibCheckBytes] = {};
    auto taken = [&](const unsigned char* data, std::size_t n) {
        if (n >= kZlibCheckBytes) {
            std::memcpy(check, data + n - kZlibCheckBytes, kZlibCheckBytes);
            return;
        }
        std::memmove(check, check + n, kZlibCheckBytes - n);
        std::memcpy(check + kZlibCheckBytes - n, data, n);
    };
    Chunk c{};
    for (; ok && ChunkAt(bytes, at, &c) && TypeIs(c, "IDAT"); at = c.next) {
        if (!CrcHolds(c) || (ended && c.length > 0)) {
            ok = false;
            break;
        }
        z.next_in = const_cast<unsigned char*>(c.data);
        z.avail_in = c.length;
        while (!ended && z.avail_in > 0) {
            const std::size_t left = size - z.total_out;
            z.avail_out = static_cast<uInt>(left > 0x40000000u ? 0x40000000u : left);
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                ended = true;
            } else if (r != Z_OK) {
                ok = false;  // damaged, or more data than the rows hold
                break;
            }
        }
        taken(c.data, c.length - z.avail_in);
        if (ended && z.avail_in > 0) ok = false;  // data after the stream
    }
    ok = ok && ended && z.total_out == size && AdlerSum(out, size) == platform::png::be32(check);
    inflateEnd(&z);
    *after = at;
    return ok;
}

#if defined(__SSE2__)
// The Paeth filter undone on pixels of three bytes after the first, the three bytes of a pixel at once as
// 16-bit numbers: the predictor is the left byte where its distance is the least of the three, else the
// byte above where its distance is the least of the other two, else the byte above left, as one byte at a
// time. Returns the first byte left undone (the last pixel, whose fourth byte lies past the row); `n` is at
// least 7.
std::size_t PaethThrees(const unsigned char* __restrict s, const unsigned char* __restrict up,
                        unsigned char* __restrict out, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](const unsigned char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero);
    };
    auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    __m128i a = load(out), c = load(up);  // the first pixel, done by the caller; its fourth byte unused
    std::size_t i = 3;
    for (; i + 4 <= n; i += 3) {
        const __m128i b = load(up + i), x = load(s + i);
        const __m128i pa = abs16(_mm_sub_epi16(b, c)), pb = abs16(_mm_sub_epi16(a, c));
        const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
        const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
        const __m128i takeA = _mm_cmpeq_epi16(pa, least), takeB = _mm_cmpeq_epi16(pb, least);
        const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
        const __m128i predictor = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bOrC));
        a = _mm_and_si128(_mm_add_epi16(x, predictor), _mm_set1_epi16(0xFF));
        // Stored as four bytes: the fourth, within the row, is the next pixel's first, written after it.
        const std::uint32_t v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
        std::memcpy(out + i, &v, 4);
        c = b;
    }
    return i;
}
#endif

// One row unfiltered from `in` (its filter type, then its bytes) into `out`, beside the row above (`up`,
// zeros for the first row); the first pixel's bytes, which have no left neighbour, apart.
bool Unfiltered(const unsigned char* in, const unsigned char* __restrict up, unsigned char* __restrict out,
                std::size_t n, std::size_t bpp) {
    const unsigned char* __restrict s = in + 1;
    const std::size_t first = std::min(bpp, n);
    switch (in[0]) {
        case 0:
            std::memcpy(out, s, n);
            return true;
        case 1:
            std::memcpy(out, s, first);
            for (std::size_t i = first; i < n; ++i)
                out[i] = static_cast<unsigned char>(s[i] + out[i - bpp]);
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i)
                out[i] = static_cast<unsigned char>(s[i] + up[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < first; ++i)
                out[i] = static_cast<unsigned char>(s[i] + (up[i] >> 1));
            for (std::size_t i = first; i < n; ++i)
                out[i] = static_cast<unsigned char>(s[i] + ((out[i - bpp] + up[i]) >> 1));
            return true;
        case 4: {
            // Without a left neighbour the predictor is the byte above.
            for (std::size_t i = 0; i < first; ++i)
                out[i] = static_cast<unsigned char>(s[i] + up[i]);
            std::size_t i = first;
#if defined(__SSE2__)
            if (bpp == 3 && n >= 7) i = PaethThrees(s, up, out, n);
#endif
            for (; i < n; ++i) {
                const int a = out[i - bpp], b = up[i], c = up[i - bpp];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                out[i] = static_cast<unsigned char>(s[i] + predictor);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

std::uint32_t AdlerSum(const unsigned char* bytes, std::size_t n) {
    std::uint64_t low = 1, high = 0;
    while (n > 0) {
        std::size_t part = std::min(n, kAdlerMostBytes);
        n -= part;
#if defined(__SSE2__)
        // Per step of sixteen bytes: the bytes' sum, the step's own share of the sums (the first byte counted
        // sixteen times, the last once), and the sum of the earlier steps' bytes, which each later byte adds
        // once more; in 32-bit lanes, which a part's bytes cannot fill.
        const std::size_t steps = part / 16;
        if (steps > 0) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i firstHalf = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i secondHalf = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i sums = zero, shares = zero, earlier = zero;
            for (std::size_t s = 0; s < steps; ++s, bytes += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
                earlier = _mm_add_epi32(earlier, sums);
                sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
                shares = _mm_add_epi32(shares, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstHalf));
                shares = _mm_add_epi32(shares, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), secondHalf));
            }
            auto lanes = [](__m128i v) {
                v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
                v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
                return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_cvtsi128_si32(v)));
            };
            high += 16 * steps * low + 16 * lanes(earlier) + lanes(shares);
            low += lanes(sums);
            part -= 16 * steps;
        }
#endif
        for (; part > 0; --part) {
            low += *bytes++;
            high += low;
        }
        low %= kAdlerModulus;
        high %= kAdlerModulus;
    }
    return static_cast<std::uint32_t>(high << 16 | low);
}

bool UnfilteredPngRows(const std::string& bytes, std::uint32_t height, std::size_t rowBytes, int pixelBytes,
                       std::uint8_t* rows) {
    if (height == 0 || rowBytes == 0 || pixelBytes < 1) return false;
    // The first image data chunk, past the chunks libpng has read.
    std::size_t at = kSignatureBytes;
    Chunk c{};
    for (;;) {
        if (!ChunkAt(bytes, at, &c)) return false;
        if (TypeIs(c, "IDAT")) break;
        at = c.next;
    }
    const std::size_t stride = rowBytes + 1;
    if (stride > SIZE_MAX / height) return false;
    std::vector<unsigned char> filtered(stride * height);
    if (!Inflated(bytes, at, filtered.data(), filtered.size(), &at)) return false;
    // Only ancillary chunks with their CRCs, then an empty end chunk.
    for (;; at = c.next) {
        if (!ChunkAt(bytes, at, &c) || !CrcHolds(c)) return false;
        if (TypeIs(c, "IEND")) {
            if (c.length != 0 || platform::png::be32(c.data) != kEmptyEndCrc) return false;
            break;
        }
        if (!Ancillary(c)) return false;
    }
    const std::vector<unsigned char> zeros(rowBytes, 0);
    const auto bpp = static_cast<std::size_t>(pixelBytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        unsigned char* out = rows + static_cast<std::size_t>(y) * rowBytes;
        const unsigned char* up = y == 0 ? zeros.data() : out - rowBytes;
        if (!Unfiltered(filtered.data() + static_cast<std::size_t>(y) * stride, up, out, rowBytes, bpp))
            return false;
    }
    return true;
}

}  // namespace barcodetool
