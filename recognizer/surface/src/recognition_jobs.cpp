// The recognition requests of QZRecognizer. Each builds its point list on the calling thread, then runs the
// kernel on the recogniser's queue under the kernel lock, converts the result after releasing the lock and
// answers on the main queue.
#include <memory>
#include <vector>

#include "qzrecognizer/code_conversion.h"
#include "qzrecognizer/point_list.h"
#include "qzrecognizer/qz_recognizer.h"
#include "qzrecognizer/result_convert.h"
#include "sentence_result.h"

namespace recognizer {

using PointList = std::vector<point_type>;

namespace {

constexpr std::int16_t kOnlineMode = 1;
constexpr std::int16_t kOnlinePageType = 5;
constexpr std::int16_t kSentenceMode = 1;

using ResultBuffer = std::vector<std::int16_t>;
ResultBuffer zeroedResultBuffer() {
    return ResultBuffer(HWR_RESULT_WORDS, 0);
}

RecogResultStructEx* recordFromSegment(const SegmentResultStruct& segment, const PointList& points) {
    RecogResultStructEx* record = nullptr;
    GetRecogResultExFormat(&record, &segment, points.data(), static_cast<std::int32_t>(points.size()));
    return record;
}

// The result record of a page or split recognition, whose items are placed by the bound boxes.
RecogResultStructEx* recordFromItems(const ResultBuffer& result, const tagStructBoundBox* bound,
                                     const PointList& points) {
    auto segment = std::make_unique<SegmentResultStruct>();
    SegmentResultFromItems(result.data(), result.size(), bound, segment.get());
    return recordFromSegment(*segment, points);
}

// The result record of an on-line-time pass.
RecogResultStructEx* recordFromLineTime(const ResultBuffer& result, const PointList& points) {
    auto segment = std::make_unique<SegmentResultStruct>();
    ConvertLineTimeRecog(result.data(), result.size(), segment.get());
    return recordFromSegment(*segment, points);
}

}  // namespace

QZRecognizer::Delivery QZRecognizer::deliverRecognizeProcess(RecogResultStructEx* result) {
    return [result](QZRecognizer& self) {
        if (self.mRecogDelegate)
            self.mRecogDelegate->recognizeProcessFinish(result, &self);
        else
            freeRecogResultEx(result);  // nobody to hand it to
    };
}

bool QZRecognizer::recognizeProcess() {
    runJob([points = pageFormatList(allStrokes)](QZRecognizer& self) mutable -> Delivery {
        const KernelEntryPoints& k = *self.kernels_.plain;
        ResultBuffer result = zeroedResultBuffer();
        std::uint16_t status;
        {
            std::lock_guard<std::recursive_mutex> lock(kernelLock());
            removeFlyPoints(k, points.data(), static_cast<std::int32_t>(points.size()));
            k.QZHWRProcessStrokes(&self.plain_.mHwData, points.data());
            status = k.QZHWRFinalProcess(&self.plain_.mHwData, result.data(), self.bound);
        }
        if (status != HWR_OK) return deliverRecognizeProcess(nullptr);
        return deliverRecognizeProcess(recordFromItems(result, self.bound, points));
    });
    return true;
}

QZRecognizer::Delivery QZRecognizer::onlineTimePass(PointList& points, std::int32_t strokeCount,
                                                    bool checkNewInk) {
    const KernelEntryPoints& k = *kernels_.plain;
    ResultBuffer result = zeroedResultBuffer();
    const auto last = static_cast<std::int16_t>(strokeCount - 1);
    {
        std::lock_guard<std::recursive_mutex> lock(kernelLock());
        removeFlyPoints(k, points.data(), static_cast<std::int32_t>(points.size()));
        if (checkNewInk) {
            if (m_nLastRecogStrokeIndex > strokeCount) {  // strokes were taken away since the last pass
                k.QZHWRFinalProcessOnLineTimeR(&plain_.mHwData);
                m_nLastRecogStrokeIndex = -1;
            }
            if (k.QZHWRIsRecogInk(&plain_.mHwData, points.data(), last) != 1)
                return deliverRecognizeProcess(nullptr);
        }
        m_nLastRecogStrokeIndex = strokeCount;
        if (k.QZHWRProcessOnLineTimeR(&plain_.mHwData, kOnlineMode, points.data(), last, result.data(),
                                      HWR_RESULT_WORDS, kOnlinePageType) != HWR_OK)
            return deliverRecognizeProcess(nullptr);
    }
    return deliverRecognizeProcess(recordFromLineTime(result, points));
}

bool QZRecognizer::recognizeOnlineTimeR() {
    const auto strokeCount = static_cast<std::int32_t>(allStrokes.size());
    runJob([points = pageFormatList(allStrokes), strokeCount](QZRecognizer& self) mutable -> Delivery {
        return self.onlineTimePass(points, strokeCount, true);
    });
    return true;
}

bool QZRecognizer::recognizeOnlineTimeRFinal() {
    const auto strokeCount = static_cast<std::int32_t>(allStrokes.size());
    runJob([points = pageFormatList(allStrokes), strokeCount](QZRecognizer& self) mutable -> Delivery {
        if (self.m_nLastRecogStrokeIndex >= strokeCount) return deliverRecognizeProcess(nullptr);
        return self.onlineTimePass(points, strokeCount, false);
    });
    return true;
}

bool QZRecognizer::recogEngSentence() {
    if (allStrokes.empty()) return false;
    runJob([points = sentenceFormatList(allStrokes)](QZRecognizer& self) mutable -> Delivery {
        ResultBuffer result = zeroedResultBuffer();
        std::uint16_t status;
        {
            std::lock_guard<std::recursive_mutex> lock(kernelLock());
            removeFlyPoints(*self.kernels_.plain, points.data(), static_cast<std::int32_t>(points.size()));
            status = self.kernels_.english->QZHWRRecogSentence_Eng(&self.eng_.mHwData, points.data(),
                                                                   kSentenceMode, result.data());
        }
        std::optional<std::string> sentence;
        if (status == HWR_OK) sentence = utf16ToUtf8(ReadSentenceText(result.data(), result.size()));
        return [sentence = std::move(sentence)](QZRecognizer& r) {
            if (r.mRecogDelegate) r.mRecogDelegate->engSentenceFinish(sentence, &r);
        };
    });
    return true;
}

bool QZRecognizer::mergeRecognize(const StrokeList& strokes) {
    if (strokes.empty()) return false;
    runJob([points = pageFormatList(strokes)](QZRecognizer& self) -> Delivery {
        ResultBuffer result = zeroedResultBuffer();
        std::uint16_t status;
        {
            std::lock_guard<std::recursive_mutex> lock(kernelLock());
            status = self.kernels_.plain->QZHWRRecognize(&self.plain_.mHwData, points.data(), result.data());
        }
        RecogResultStructEx* record = nullptr;
        if (status == HWR_OK) {
            auto single = std::make_unique<RecogResultStruct>();
            ConvertCodeArray2RecogResultStruct(result.data(), result.size(), single.get());
            GetRecogResultExFormat(&record, single.get(), points.data(),
                                   static_cast<std::int32_t>(points.size()));
        }
        return [record](QZRecognizer& r) {
            if (r.mRecogDelegate)
                r.mRecogDelegate->mergeProcessFinish(record, &r);
            else
                freeRecogResultEx(record);
        };
    });
    return true;
}

bool QZRecognizer::splitRecognize(const StrokeList& strokes) {
    if (strokes.empty()) return false;
    runJob([points = pageFormatList(strokes)](QZRecognizer& self) -> Delivery {
        ResultBuffer result = zeroedResultBuffer();
        std::uint16_t status;
        {
            std::lock_guard<std::recursive_mutex> lock(kernelLock());
            status = self.kernels_.plain->QZHWRSplitRecognition(&self.plain_.mHwData, points.data(),
                                                                result.data(), self.bound);
        }
        RecogResultStructEx* record = nullptr;
        if (status == HWR_OK) record = recordFromItems(result, self.bound, points);
        return [record](QZRecognizer& r) {
            if (r.mRecogDelegate)
                r.mRecogDelegate->splitProcessFinish(record, &r);
            else
                freeRecogResultEx(record);
        };
    });
    return true;
}

}  // namespace recognizer
