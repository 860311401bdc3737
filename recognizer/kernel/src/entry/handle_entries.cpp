// The kernel's exported recognition entries of a handle: one character, one after a previous code, strokes
// appended stroke by stroke with their final process (the line stage's page or on-line segmentation, its
// page result turned into the caller's item list), and the split of the appended strokes into two
// characters.
#include <hwrfeature/point_list.h>

#include <algorithm>
#include <memory>
#include <new>

#include "adaptation/adaptation.h"
#include "entry.h"
#include "lines/lines.h"
#include "setup/setup.h"
#include "single/single.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kPageWords = 8192;           // words of the line stage's page result
constexpr int kRecognizeWords = 8192;      // words of one character's recognition answer
constexpr int kPointBufferEntries = 8192;  // points of one character's ink

void write_candidates(const RecogResultRecord& r, int16_t* out) {
    int w = 0;
    if (r.count < 0) {
        out[w++] = -1;
        out[w++] = -1;
        const int n = r.count & 0x7FFF;
        for (int i = 0; i < n && i < HWR_MAX_SEQUENCE; ++i) {
            out[w++] = static_cast<int16_t>(r.codes[i]);
            out[w++] = -1;
        }
    } else {
        for (int i = 0; i < r.count; ++i) {
            out[w++] = static_cast<int16_t>(r.codes[i]);
            out[w++] = r.auxes[i];
        }
    }
    out[w] = 0;
}

// One item of an item list: a count word and its pairs. Returns the words written.
int FillResult(const EngineState& st, int16_t* cursor) {
    if (st.candCount == 0) {
        cursor[0] = 1;
        cursor[1] = static_cast<int16_t>(0xFF1F);
        cursor[2] = -1;
        return 3;
    }
    int w = 0;
    cursor[w++] = st.candCount;
    const bool sequence = (st.candCount & 0x8000) != 0;
    const int n = sequence ? (st.candCount & 0x7FFF) : st.candCount;
    for (int i = 0; i < n; ++i) {
        cursor[w++] = static_cast<int16_t>(st.cand[i].code);
        cursor[w++] = sequence ? static_cast<int16_t>(-1) : st.cand[i].aux;
    }
    return w;
}

struct Rect {
    int16_t left, top, right, bottom;
};

Rect GetRect(const EngineState& st, int first, int end) {
    Rect r{0x7FFF, 0x7FFF, -0x8000, -0x8000};
    for (int i = first; i < end; ++i) {
        const BoxRecord& b = st.f.boxes[i];
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

int DetermineCutingPoint(const EngineState& st, int* cut) {
    const int b = st.f.boxCount;
    int64_t best = 0;
    int at = 0;
    for (int i = 1; i < b; ++i) {
        const Rect L = GetRect(st, 0, i), R = GetRect(st, i, b);
        const int64_t v = static_cast<int64_t>(R.right - R.left + 1) * (L.right - L.left + 1) *
                          std::max(0, R.left - L.right);
        if (v > 0 && v >= best) {
            best = v;
            at = i;
        }
    }
    if (at == 0) return 0;
    *cut = at;
    return 1;
}

// Recognises raw entries [from, end) as one character and writes its item at the cursor.
int recognize_part(EngineState& st, int from, int end, int16_t* cursor, bool setPrev) {
    int e = std::min(end - from, kWorkPointCapacity - 1);
    for (int i = 0; i < e; ++i)
        st.f.workPoints[i] = st.f.rawPoints[from + i];
    if (e > 0)
        st.f.workPoints[e - 1].y = 0;
    else
        st.f.workPoints[0] = {-1, 0};
    small_sub(st);
    const int n = finish_candidates(st);
    if (setPrev && n > 0 && !(st.candCount & 0x8000) && st.f.langId != 3)
        st.prevCode = (st.cand[0].typeBits & HWR_TYPE_CHINESE) ? static_cast<int16_t>(st.cand[0].code) : 0;
    return FillResult(st, cursor);
}

}  // namespace

void ExtractPageResult(HWRData* handle, const int16_t* page, int pageWords, int16_t* result, int resultWords,
                       tagStructBoundBox* boxes) {
    EngineState& st = *state_of(handle);
    st.prevCode = 0;
    int s = 0, N = 0;
    int r = 0, w = 1;
    auto in = [&]() -> int16_t { return r < pageWords ? page[r++] : 0; };
    // Room for one more item: its count word, its pairs and the closing 0 word.
    auto room = [&](int words) { return w + words + 1 <= resultWords; };
    const int lines = in();
    for (int l = 0; l < lines && r < pageWords; ++l) {
        for (int k = 0; k < 4; ++k)
            in();
        const int chars = in();
        for (int c = 0; c < chars && r < pageWords; ++c) {
            Rect rect{in(), in(), in(), in()};
            const int pairs = std::max<int>(0, in());
            const int pairsAt = r;
            r = std::min(pageWords, r + 2 * pairs);
            const int first = s;
            while (s < st.f.boxCount) {
                const BoxRecord& b = st.f.boxes[s];
                if (b.left < rect.left || b.top < rect.top || b.right > rect.right || b.bottom > rect.bottom)
                    break;
                ++s;
            }
            if (boxes && N < HWR_BOUND_BOXES)
                boxes[N] = tagStructBoundBox{static_cast<int16_t>(first), static_cast<int16_t>(s),
                                             tagHWRBOX{rect.left, rect.top, rect.right, rect.bottom}};
            if (pairs == 1 && pairsAt < pageWords && static_cast<uint16_t>(page[pairsAt]) == 0xFFFF) {
                const int from = first == 0 ? 0 : st.f.boxes[first - 1].endPoint;
                const int end = s == 0 ? 0 : st.f.boxes[s - 1].endPoint;
                std::unique_ptr<point_type[]> ink(new (std::nothrow) point_type[kPointBufferEntries]);
                std::unique_ptr<int16_t[]> answer(new (std::nothrow) int16_t[kRecognizeWords]);
                if (!ink || !answer) continue;
                int e = 0;
                for (int i = from; i < end && e < kPointBufferEntries - 1; ++i)
                    ink[e++] = st.f.rawPoints[i];
                ink[e] = {-2, -2};
                const int16_t lp = st.f.lastPoint, rs = st.f.rawStrokeCount, bc = st.f.boxCount;
                HWR_EXPORT(QZHWRRecognize)(handle, ink.get(), answer.get());
                st.f.lastPoint = lp;
                st.f.rawStrokeCount = rs;
                st.f.boxCount = bc;
                st.prevCode = 0;
                int n = 0;
                if (answer[0] == -1 && answer[1] == -1) {
                    while (n < HWR_MAX_SEQUENCE && answer[2 + 2 * n] != 0)
                        ++n;
                    if (!room(1 + 2 * n)) break;
                    result[w++] = static_cast<int16_t>(n | 0x8000);
                    for (int i = 0; i < n; ++i) {
                        result[w++] = answer[2 + 2 * i];
                        result[w++] = -1;
                    }
                } else {
                    while (n < kCandLimit && answer[2 * n] != 0)
                        ++n;
                    if (!room(1 + 2 * n)) break;
                    result[w++] = static_cast<int16_t>(n);
                    for (int i = 0; i < 2 * n; ++i)
                        result[w++] = answer[i];
                }
            } else {
                CandidateEntry list[kCandLimit + 1];
                const int c2 = std::min(pairs, kCandLimit);
                for (int i = 0; i < c2; ++i) {
                    const uint16_t code =
                        static_cast<uint16_t>(pairsAt + 2 * i < pageWords ? page[pairsAt + 2 * i] : 0);
                    const int16_t aux = pairsAt + 2 * i + 1 < pageWords ? page[pairsAt + 2 * i + 1] : -1;
                    list[i] = CandidateEntry{code, static_cast<int16_t>(100 + i), 0, aux,
                                             get_char_type(code) >> 16};
                }
                st.f.charLeft = rect.left;
                st.f.charTop = rect.top;
                st.f.charRight = rect.right;
                st.f.charBottom = rect.bottom;
                const int k = std::min(transfer_code(st, c2, list), kCandLimit);
                if (!room(1 + 2 * std::max(k, 0))) break;
                result[w++] = static_cast<int16_t>(std::max(k, 0));
                for (int i = 0; i < k; ++i) {
                    result[w++] = static_cast<int16_t>(list[i].code);
                    result[w++] = list[i].aux;
                }
                st.prevCode = (c2 > 0 && (list[0].typeBits & HWR_TYPE_CHINESE))
                                  ? static_cast<int16_t>(list[0].code)
                                  : 0;
            }
            ++N;
        }
    }
    result[0] = static_cast<int16_t>(N);
    result[w] = 0;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

extern "C" uint16_t HWR_EXPORT(QZHWRRecognize)(HWRData* handle, const point_type* points, int16_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    EngineState& st = *state_of(handle);
    write_candidates(sub(st, st.f.recogType, st.recogMode, points), out);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRContinuousRecognize)(HWRData* handle, uint16_t previousCode,
                                                         const point_type* points, int16_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    EngineState& st = *state_of(handle);
    write_candidates(continuous_sub(st, st.f.recogType, st.recogMode, previousCode, points), out);
    return HWR_OK;
}

// One character among the user's multi-character records as well: recognised in mode 0x41.
extern "C" uint16_t HWR_EXPORT(QZHWRRecognize_Multi)(HWRData* handle, point_type* points, uint16_t* out) {
    if (uint16_t s = handle_status(handle)) return s;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    if (close_point_list(points) < 0) return HWR_ERR_FAILED;
    EngineState& st = *state_of(handle);
    const uint32_t mode = st.recogMode, type = st.f.recogType;
    set_recognition_mode_and_type(st, 0x41, type & 0x7F);
    if (insert_rawdata(st.f, points) != 0) {
        set_recognition_mode_and_type(st, mode, type);
        out[0] = 0xFFFF;
        return HWR_OK;
    }
    small_sub(st);
    set_recognition_mode_and_type(st, mode, type);
    write_multi_candidates(st, finish_candidates(st), out);
    reset_recognition(st);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessStrokes)(HWRData* handle, const point_type* points) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    segment_one_stroke(st, st.f.recogType, st.recogMode, points);
    return HWR_OK;
}

namespace {

uint16_t final_process(HWRData* handle, int16_t* result, tagStructBoundBox* boxes, bool lines) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (result == nullptr) return HWR_ERR_NO_OUTPUT;
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    std::unique_ptr<int16_t[]> page(new (std::nothrow) int16_t[kPageWords]());
    if (!page) return HWR_ERR_FAILED;
    point_type* lastEnd = st.f.lastPoint > 0 ? &st.f.rawPoints[st.f.lastPoint - 1] : nullptr;
    const bool closed = lastEnd && lastEnd->x == -1 && lastEnd->y == -1;
    if (closed) lastEnd->y = 0;
    // With nothing appended the buffer holds no list end of its own: hand over an empty list.
    point_type empty[1] = {{-2, -2}};
    point_type* ink = st.f.lastPoint > 0 ? st.f.rawPoints : empty;
    const int16_t r =
        lines ? SegmentPage(handle, st.f.langId, ink, nullptr, nullptr, page.get(), kPageWords, 2)
              : SegmentOnLineTime(handle, st.f.langId, ink, 0, nullptr, page.get(), kPageWords, 2);
    if (r < 0) {
        if (closed) lastEnd->y = -1;  // the strokes stay appended for a later try
        return HWR_ERR_FAILED;
    }
    ExtractPageResult(handle, page.get(), kPageWords, result, HWR_RESULT_WORDS, boxes);
    reset_recognition(st);
    return HWR_OK;
}

}  // namespace

extern "C" uint16_t HWR_EXPORT(QZHWRFinalProcess)(HWRData* handle, int16_t* result,
                                                  tagStructBoundBox* boxes) {
    return final_process(handle, result, boxes, false);
}

extern "C" uint16_t HWR_EXPORT(QZHWRFinalProcessLines)(HWRData* handle, int16_t* result,
                                                       tagStructBoundBox* boxes) {
    return final_process(handle, result, boxes, true);
}

extern "C" uint16_t HWR_EXPORT(QZHWRSplitRecognition)(HWRData* handle, const point_type* points, int16_t* out,
                                                      tagStructBoundBox* boxes) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (points == nullptr) return HWR_ERR_NO_INPUT;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    if (uint16_t s = handle_status(handle)) return s;
    EngineState& st = *state_of(handle);
    st.prevCode = 0;
    segment_one_stroke(st, st.f.recogType, st.recogMode, points);
    if (st.f.lastPoint > 0) st.f.rawPoints[st.f.lastPoint - 1].y = 0;
    const int b = st.f.boxCount;
    auto rect = [&] { return tagHWRBOX{st.f.charLeft, st.f.charTop, st.f.charRight, st.f.charBottom}; };
    int cut = 0;
    int w = 1;
    if (DetermineCutingPoint(st, &cut)) {
        out[0] = 2;
        const int mid = st.f.boxes[cut - 1].endPoint, end = st.f.boxes[b - 1].endPoint;
        w += recognize_part(st, 0, mid, out + w, true);
        if (boxes) boxes[0] = tagStructBoundBox{0, static_cast<int16_t>(cut), rect()};
        w += recognize_part(st, mid, end, out + w, true);
        if (boxes) boxes[1] = tagStructBoundBox{static_cast<int16_t>(cut), static_cast<int16_t>(b), rect()};
    } else {
        out[0] = 1;
        w += recognize_part(st, 0, st.f.lastPoint, out + w, false);
        if (boxes) boxes[0] = tagStructBoundBox{0, static_cast<int16_t>(b), rect()};
    }
    reset_recognition(st);
    return HWR_OK;
}
