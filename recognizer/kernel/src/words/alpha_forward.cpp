// Entry points that hand alphanumeric word, cursive and sentence recognition and the user dictionary to
// the English word recogniser.
#include "setup/setup.h"
#include "single/single.h"
#include "words.h"

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

namespace {

uint16_t checks(HWRData* handle, const void* points, const void* out, bool needPoints, bool needOut) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (needPoints && points == nullptr) return HWR_ERR_NO_INPUT;
    if (needOut && out == nullptr) return HWR_ERR_NO_OUTPUT;
    return handle_status(handle);
}

}  // namespace

extern "C" uint16_t HWR_EXPORT(QZHWRProcessStrokes_for_Alpha)(HWRData* handle, const point_type* points,
                                                              int16_t* out) {
    if (uint16_t s = checks(handle, points, out, true, true)) return s;
    EngineState& st = *state_of(handle);
    if (st.f.recogType < 256) {
        if (st.f.rawStrokeCount == 0) ResetSegment(handle);
        const int16_t first = st.f.rawStrokeCount;
        segment_one_stroke(st, st.f.recogType, st.recogMode, points);
        Segment(handle, first, static_cast<int16_t>(st.f.rawStrokeCount - 1), out);
    } else {
        ResetRecognitionForZorvik(handle);
        ResetSegment(handle);
        out[0] = -1;
    }
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRFinalProcess_for_Alpha)(HWRData* handle, int16_t* out) {
    if (uint16_t s = checks(handle, nullptr, out, false, false)) return s;
    ResetRecognitionForZorvik(handle);
    ResetSegment(handle);
    if (state_of(handle)->f.recogType >= 256 && out) out[0] = -1;
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessStrokesBox_for_Alpha)(HWRData* handle, const point_type* points,
                                                                 const int16_t* strokeCounts, int16_t count,
                                                                 int16_t mode, int16_t* out) {
    if (uint16_t s = checks(handle, points, out, true, true)) return s;
    EngineState& st = *state_of(handle);
    if (st.f.rawStrokeCount == 0) ResetSegment(handle);
    segment_one_stroke(st, st.f.recogType, st.recogMode, points);
    SegmentByBox(handle, strokeCounts, count, mode, out);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRFinalProcessBox_for_Alpha)(HWRData* handle, const int16_t* strokeCounts,
                                                               int16_t* out) {
    if (uint16_t s = checks(handle, nullptr, out, false, true)) return s;
    SegmentByBox(handle, strokeCounts, -1, -1, out);
    ResetRecognitionForZorvik(handle);
    ResetSegment(handle);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRProcessSentence_for_Alpha)(HWRData* handle, const point_type* points,
                                                               int16_t* out) {
    if (uint16_t s = checks(handle, points, out, true, true)) return s;
    EngineState& st = *state_of(handle);
    segment_one_stroke(st, st.f.recogType, st.recogMode, points);
    RecogSentence(handle, st.f.rawStrokeCount, out);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRAutoLearn_for_Alpha)(HWRData* handle, const int16_t* word) {
    if (uint16_t s = checks(handle, nullptr, word, false, true)) return s;
    return StringAI(handle, word);
}

extern "C" uint16_t HWR_EXPORT(QZHWRGetPrefixString)(HWRData* handle, const uint16_t* prefix, uint16_t* out,
                                                     int16_t max) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    return static_cast<uint16_t>(GetPrefixStringA(handle, prefix, out, max));
}

extern "C" uint16_t HWR_EXPORT(QZHWRGetCorrectPrefixString)(HWRData* handle, const uint16_t* word,
                                                            uint16_t* out, int16_t max, int16_t limit) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    return static_cast<uint16_t>(GetCorrectPrefixStringA(handle, word, out, max, limit));
}

extern "C" uint16_t HWR_EXPORT(QZHWRDoUserDictRegress)(HWRData* handle) {
    if (uint16_t s = handle_status(handle)) return s;
    UserDictRegression(handle);
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(QZHWRBuildDictRecord)(HWRData* handle, const uint16_t* word) {
    if (uint16_t s = handle_status(handle)) return s;
    return static_cast<uint16_t>(UserDictAdd(handle, word));
}
