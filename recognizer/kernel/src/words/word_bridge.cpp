// The kernel as the word recogniser sees it: user dictionary, stroke boxes and end points, stroke runs
// as point lists, one-character recognition of a stroke run, and the ink dump file.
#include "word_bridge.h"
#include "word_strings.h"

#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cstdio>

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMultiHeaderBytes = 10;
constexpr int kMultiRecordWords = 57;
constexpr int kMultiCodeWord = 2;  // the record's string: words 2..6, 0-terminated when shorter
constexpr uint32_t kDumpMagic = 0xEFAB58BB;

bool has_state(HWRData* handle) {
    return handle != nullptr && handle->pPrivate != nullptr;
}

void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

}  // namespace

uint8_t* GetUserDictPointer(HWRData* handle) {
    if (!has_state(handle)) return nullptr;
    return static_cast<uint8_t*>(state_of(handle)->userDict);
}

int16_t GetUserDictMode(HWRData* handle) {
    if (!has_state(handle)) return 0;
    return state_of(handle)->userDictMode;
}

int16_t GetBoundBoxZorvik(HWRData* handle, int16_t f, int16_t c, int16_t* box) {
    if (!has_state(handle) || box == nullptr || f < 0 || c <= 0) return 0;
    const FeatureWork& fw = state_of(handle)->f;
    if (f + c > fw.boxCount) return 0;
    const BoxRecord& first = fw.boxes[f];
    box[0] = first.left;
    box[1] = first.top;
    box[2] = first.right;
    box[3] = first.bottom;
    for (int k = f + 1; k < f + c; ++k) {
        const BoxRecord& b = fw.boxes[k];
        box[0] = std::min(box[0], b.left);
        box[1] = std::min(box[1], b.top);
        box[2] = std::max(box[2], b.right);
        box[3] = std::max(box[3], b.bottom);
    }
    return 1;
}

int16_t GetStrokeStartEndZorvik(HWRData* handle, int16_t s, int16_t* out) {
    if (!has_state(handle) || out == nullptr || s < 0) return 0;
    FeatureWork& fw = state_of(handle)->f;
    if (s >= fw.rawStrokeCount) return 0;
    get_box_pointer(fw, s, 1);
    const int p = fw.charStartPoint;
    const int m = std::min({fw.charEndPoint - p, 999, kRawPointCapacity - p});
    out[0] = out[2] = fw.rawPoints[p].x;
    out[1] = out[3] = fw.rawPoints[p].y;
    for (int i = 0; i < m; ++i)
        if (fw.rawPoints[p + i].x >= 0) {
            out[2] = fw.rawPoints[p + i].x;
            out[3] = fw.rawPoints[p + i].y;
        }
    return 1;
}

point_type* GetSubPointZorvik(HWRData* handle, int16_t f, int16_t c) {
    if (!has_state(handle)) return nullptr;
    FeatureWork& fw = state_of(handle)->f;
    if (f < 0 || f >= fw.boxCount || c <= 0) return nullptr;
    get_box_pointer(fw, f, c);
    int marks = 0;
    for (int i = fw.charStartPoint; i < fw.lastPoint; ++i) {
        point_type& p = fw.rawPoints[i];
        if (p.x != -1) continue;
        if (p.y == 0) break;
        if (++marks == c) {
            p.y = 0;
            break;
        }
    }
    return &fw.rawPoints[fw.charStartPoint];
}

namespace {
WordCharRecognizer scriptedRecognizer = nullptr;
}  // namespace

void SetWordCharRecognizer(WordCharRecognizer recognizer) {
    scriptedRecognizer = recognizer;
}

void RecognizeWorkPoints(EngineState& st, int limit) {
    const uint32_t mode = st.recogMode;
    const int16_t charMode = st.wordCharMode;
    st.recogMode = mode | 0x40;
    st.wordCharMode = 1;  // a letter of a word: the case step settles on one form
    if (scriptedRecognizer != nullptr)
        scriptedRecognizer(st);
    else
        small_sub(st);
    st.wordCharMode = charMode;
    st.recogMode = mode;
    // A learnt string stands for a whole input, never for a letter of a word.
    if (st.candCount < 0) st.candCount = 0;
    if (st.candCount > limit) st.candCount = static_cast<int16_t>(limit);
}

int MultiRecordCodes(const EngineState& st, int index, uint16_t codes[5]) {
    if (st.maiBuf == nullptr || index < 0 || index >= st.maiCount) return 0;
    const uint8_t* r = st.maiBuf + kMultiHeaderBytes + static_cast<size_t>(index) * kMultiRecordWords * 2;
    int n = 0;
    for (int w = kMultiCodeWord; w < kMultiCodeWord + 5; ++w) {
        const uint16_t code = static_cast<uint16_t>(r[2 * w] | (r[2 * w + 1] << 8));
        if (code == 0) break;
        codes[n++] = code;
    }
    return n;
}

int WriteRecognitionOutput(const EngineState& st, int count, int16_t* out, int capacity) {
    if (capacity < 5) return 0;
    out[0] = st.f.charLeft;
    out[1] = st.f.charTop;
    out[2] = st.f.charRight;
    out[3] = st.f.charBottom;
    int w = 5, n = 0;
    for (int i = 0; i < count; ++i) {
        const CandidateEntry& c = st.cand[i];
        uint16_t codes[5];
        const int extra = c.code == 0xFFFE ? MultiRecordCodes(st, c.aux, codes) + 1 : 0;
        if (w + 4 + extra > capacity) break;
        out[w++] = static_cast<int16_t>(c.code);
        out[w++] = c.source;
        out[w++] = c.score;
        out[w++] = c.aux;
        if (extra > 0) {
            for (int k = 0; k < extra - 1; ++k)
                out[w++] = static_cast<int16_t>(codes[k]);
            out[w++] = 0;
        }
        ++n;
    }
    out[4] = static_cast<int16_t>(n);
    return w;
}

int16_t* RecognizeForZorvik(WordSegParam& param, int16_t f, int16_t c) {
    if (!has_state(param.handle) || f < 0 || c <= 0) return nullptr;
    EngineState& st = engine(param);
    if (f + c > st.f.boxCount) return nullptr;
    get_box_data(st.f, f, c);
    RecognizeWorkPoints(st, kCandLimit);
    WriteRecognitionOutput(st, st.candCount, param.recogResult,
                           static_cast<int>(kRecogResultBytes / sizeof(int16_t)));
    return param.recogResult;
}

int16_t SaveInkToFile(const char* path, const point_type* points, int16_t n, int16_t tag) {
    if (n == 0) return -1;
    if (path == nullptr || points == nullptr || n < 0) return 0;
    std::FILE* f = std::fopen(path, "ab");
    if (f == nullptr) return 0;
    std::fseek(f, 0, SEEK_END);
    if (std::ftell(f) < 4) {
        put16(f, static_cast<uint16_t>(kDumpMagic));
        put16(f, static_cast<uint16_t>(kDumpMagic >> 16));
    }
    put16(f, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        put16(f, static_cast<uint16_t>(points[i].x));
        put16(f, static_cast<uint16_t>(points[i].y));
    }
    put16(f, static_cast<uint16_t>(tag));
    for (int i = 0; i < 5; ++i)
        put16(f, 0);
    std::fclose(f);
    return 0;
}

HWR_NAMESPACE_END
