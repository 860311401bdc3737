// The fake kernel's entry points. The plain and English builds share one template each, told apart by the
// suffix they log.
#include "fake_kernel.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

FakeKernel* FakeKernel::current_ = nullptr;

std::vector<point_type> copyPointList(const point_type* points) {
    std::vector<point_type> list;
    for (int i = 0; points && i < 100000; ++i) {
        list.push_back(points[i]);
        if ((points[i].x == -2 && points[i].y == -2) || (points[i].x == -1 && points[i].y == 0)) break;
    }
    return list;
}

namespace {

using namespace recognizer;

template <bool E>
std::string nameOf(const char* plain) {
    return E ? std::string(plain) + "_eng" : std::string(plain);
}

template <bool E>
std::uint16_t logged(const char* entry, std::vector<std::int64_t> args, const point_type* points = nullptr,
                     std::uint16_t otherwise = HWR_OK) {
    FakeKernel& f = FakeKernel::current();
    const std::string name = nameOf<E>(entry);
    f.log(FakeCall{name, std::move(args), points ? copyPointList(points) : std::vector<point_type>{}});
    return f.statusOf(name, otherwise);
}

void copyOut(const std::vector<std::int16_t>& canned, std::int16_t* out) {
    std::copy_n(canned.begin(), std::min<std::size_t>(canned.size(), HWR_RESULT_WORDS), out);
}

template <bool E>
std::int64_t getRamSize() {
    logged<E>("QZHWRGetRamSize", {});
    return FakeKernel::current().ramSize;
}

template <bool E>
void* buildFileMapping(const char* path, const char* name, const char* mode, void** handle,
                       std::uint32_t* length) {
    FakeKernel& f = FakeKernel::current();
    f.log(FakeCall{nameOf<E>("QZHWRBuildFileMapping"), {}, {}});
    {
        std::lock_guard<std::mutex> lock(f.mu);
        f.mappedPaths_.push_back(std::string(path) + "|" + name + "|" + mode);
    }
    *handle = nullptr;
    *length = static_cast<std::uint32_t>(f.dataFile.size());
    return f.dataFile.empty() ? nullptr : f.dataFile.data();
}

template <bool E>
std::uint16_t releaseFileMapping(void* base, void*, std::uint32_t length) {
    return logged<E>("QZHWRReleaseFileMapping", {base != nullptr, length});
}

template <bool E>
std::uint16_t init(HWRData* h) {
    if (!E) FakeKernel::current().snapshotInit(h);
    const std::uint16_t checks = !h                  ? HWR_ERR_NO_HANDLE
                                 : !h->pPrivate      ? HWR_ERR_NO_WORK_MEMORY
                                 : !h->pInternalDict ? HWR_ERR_NO_DATA
                                                     : HWR_OK;
    // Leaves a trace in the work memory, so that the next set-up's zeroing can be seen.
    if (h && h->pPrivate) static_cast<std::uint8_t*>(h->pPrivate)[0] = 0xFF;
    return logged<E>("QZHWRInit", {}, nullptr, checks);
}

template <bool E>
std::uint16_t setCandidateNum(HWRData*, std::uint32_t n) {
    const auto count = static_cast<std::uint16_t>(n);
    const bool ok = count >= 1 && count <= (E ? 60 : 10);
    return logged<E>("QZHWRSetCandidateNum", {count}, nullptr, ok ? HWR_OK : HWR_ERR_CANDIDATE_NUM);
}

template <bool E>
std::uint16_t setResolution(HWRData*, std::uint32_t w, std::uint32_t h) {
    const bool ok = w != 0 && h != 0 && w <= 65535 && h <= 65535;
    return logged<E>("QZHWRSetResolution", {w, h}, nullptr, ok ? HWR_OK : HWR_ERR_FAILED);
}

template <bool E>
std::uint16_t setShapeMode(HWRData*, std::uint32_t mode) {
    return logged<E>("QZHWRSetShapeMode", {mode});
}

template <bool E>
std::uint16_t setType(HWRData*, std::uint32_t type) {
    return logged<E>("QZHWRSetType", {type}, nullptr, type == 0 ? HWR_ERR_TYPE : HWR_OK);
}

template <bool E>
std::uint16_t recognize(HWRData*, const point_type* points, std::int16_t* out) {
    copyOut(FakeKernel::current().recognizeOut, out);
    return logged<E>("QZHWRRecognize", {}, points);
}

template <bool E>
std::uint16_t processStrokes(HWRData*, const point_type* points) {
    return logged<E>("QZHWRProcessStrokes", {}, points);
}

template <bool E>
std::uint16_t finalProcess(HWRData*, std::int16_t* result, tagStructBoundBox* boxes) {
    FakeKernel& f = FakeKernel::current();
    copyOut(f.finalProcessOut, result);
    std::copy_n(f.boxes.begin(), std::min<std::size_t>(f.boxes.size(), HWR_BOUND_BOXES), boxes);
    return logged<E>("QZHWRFinalProcess", {});
}

template <bool E>
std::uint16_t splitRecognition(HWRData*, const point_type* points, std::int16_t* out,
                               tagStructBoundBox* boxes) {
    FakeKernel& f = FakeKernel::current();
    copyOut(f.splitOut, out);
    std::copy_n(f.boxes.begin(), std::min<std::size_t>(f.boxes.size(), HWR_BOUND_BOXES), boxes);
    return logged<E>("QZHWRSplitRecognition", {}, points);
}

template <bool E>
std::int16_t isRecogInk(HWRData*, const point_type* points, std::int16_t lastStroke) {
    logged<E>("QZHWRIsRecogInk", {lastStroke}, points);
    return FakeKernel::current().isRecogInk;
}

template <bool E>
std::uint16_t processOnLineTimeR(HWRData*, std::int16_t mode, const point_type* points,
                                 std::int16_t lastStroke, std::int16_t* buffer, std::int32_t capacity,
                                 std::int16_t pageType) {
    copyOut(FakeKernel::current().onlineOut, buffer);
    return logged<E>("QZHWRProcessOnLineTimeR", {mode, lastStroke, capacity, pageType}, points);
}

template <bool E>
std::uint16_t finalProcessOnLineTimeR(HWRData*) {
    return logged<E>("QZHWRFinalProcessOnLineTimeR", {});
}

template <bool E>
std::int16_t removeFlyPointM(point_type* points, std::int16_t method) {
    logged<E>("QZHWRRemoveFlyPointM", {method}, points);
    return 0;
}

std::uint16_t recogSentence(HWRData*, point_type* points, std::int16_t mode, std::int16_t* out) {
    copyOut(FakeKernel::current().sentenceOut, out);
    return logged<true>("QZHWRRecogSentence", {mode}, points);
}

template <bool E>
std::uint16_t convert16To32(HWRData*, const std::uint16_t* codes, std::uint32_t* out, std::int32_t n) {
    const auto& map = FakeKernel::current().codePoints;
    for (std::int32_t i = 0; i < n; ++i) {
        auto it = map.find(codes[i]);
        out[i] = it == map.end() ? codes[i] : it->second;
    }
    return HWR_OK;
}

template <bool E>
std::uint16_t convert32To16(HWRData*, const std::uint32_t* values, std::uint16_t* out, std::int32_t n) {
    const auto& map = FakeKernel::current().codePoints;
    for (std::int32_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint16_t>(values[i]);
        for (const auto& [code, cp] : map)
            if (cp == values[i]) out[i] = code;
    }
    return HWR_OK;
}

template <bool E>
std::uint16_t buildAIRecord(HWRData* h, std::uint16_t code, std::uint32_t mode, const point_type* points) {
    // Leaves a trace in the AI buffer, so that writing it back can be seen.
    auto* ai = static_cast<std::uint8_t*>(h->pExternalDict);
    ai[10] = static_cast<std::uint8_t>(code);
    ai[11] = static_cast<std::uint8_t>(code >> 8);
    return logged<E>("QZHWRBuildAIRecord", {code, mode}, points);
}

template <bool E>
std::uint16_t enhanceRecord(HWRData*, std::int16_t index) {
    return logged<E>("QZHWREnhanceRecord", {index});
}

template <bool E>
std::uint16_t reduceRecord(HWRData*, std::int16_t index) {
    return logged<E>("QZHWRReduceRecord", {index});
}

template <bool E>
std::uint16_t buildLearnRecord(HWRData*, std::int16_t n, const std::uint16_t*, const point_type* points) {
    return logged<E>("QZHWRBuildLearnRecord", {n}, points);
}

template <bool E>
std::uint16_t getLearnRecordCount(HWRData*, std::int16_t* count) {
    if (count) *count = 0;
    return logged<E>("QZHWRGetLearnRecordCount", {});
}

template <bool E>
std::uint16_t getLearnRecord(HWRData*, std::int16_t index, HWRLearnRecord* out) {
    if (out) out->codeCount = -1;
    return logged<E>("QZHWRGetLearnRecord", {index});
}

template <bool E>
std::uint16_t deleteLearnRecord(HWRData*, std::int16_t index) {
    return logged<E>("QZHWRDeleteLearnRecord", {index});
}

template <bool E>
std::uint16_t updateLearnString(HWRData*, std::int16_t index, std::int16_t n, const std::uint16_t*) {
    return logged<E>("QZHWRUpdateLearnStringInRecord", {index, n});
}

std::uint16_t plainSentence(HWRData*, point_type*, std::int16_t, std::int16_t*) {
    return HWR_ERR_FAILED;
}

template <bool E>
recognizer::KernelEntryPoints table() {
    return recognizer::KernelEntryPoints{&getRamSize<E>,
                                         &buildFileMapping<E>,
                                         &releaseFileMapping<E>,
                                         &init<E>,
                                         &setCandidateNum<E>,
                                         &setResolution<E>,
                                         &setShapeMode<E>,
                                         &setType<E>,
                                         &recognize<E>,
                                         &processStrokes<E>,
                                         &finalProcess<E>,
                                         &splitRecognition<E>,
                                         &isRecogInk<E>,
                                         &processOnLineTimeR<E>,
                                         &finalProcessOnLineTimeR<E>,
                                         &removeFlyPointM<E>,
                                         E ? &recogSentence : &plainSentence,
                                         &convert16To32<E>,
                                         &convert32To16<E>,
                                         &buildAIRecord<E>,
                                         &enhanceRecord<E>,
                                         &reduceRecord<E>,
                                         &buildLearnRecord<E>,
                                         &getLearnRecordCount<E>,
                                         &getLearnRecord<E>,
                                         &deleteLearnRecord<E>,
                                         &updateLearnString<E>};
}

const recognizer::KernelEntryPoints kPlainFake = table<false>();
const recognizer::KernelEntryPoints kEnglishFake = table<true>();

}  // namespace

FakeKernel::FakeKernel() {
    if (current_) throw std::logic_error("one fake kernel at a time");
    current_ = this;
}

FakeKernel::~FakeKernel() {
    current_ = nullptr;
}

FakeKernel& FakeKernel::current() {
    if (!current_) throw std::logic_error("no fake kernel");
    return *current_;
}

recognizer::KernelBuilds FakeKernel::builds() const {
    return recognizer::KernelBuilds{&kPlainFake, &kEnglishFake};
}

void FakeKernel::log(FakeCall call) {
    std::lock_guard<std::mutex> lock(mu);
    calls_.push_back(std::move(call));
}

std::uint16_t FakeKernel::statusOf(const std::string& name, std::uint16_t otherwise) const {
    auto it = status.find(name);
    return it == status.end() ? otherwise : it->second;
}

void FakeKernel::snapshotInit(const HWRData* h) {
    InitSnapshot s;
    auto bytes = [](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        return b ? std::vector<std::uint8_t>(b, b + n) : std::vector<std::uint8_t>{};
    };
    s.ai = bytes(h->pExternalDict, 65536);
    s.multi = bytes(h->pExternalDict_multi, 65536);
    s.supplement = bytes(h->pUserSupplement, 65536);
    if (h->pLearnDict) {
        std::memcpy(&s.learnLength, h->pLearnDict, 4);
        s.learn = bytes(h->pLearnDict, 4 + s.learnLength);
    }
    const auto work = bytes(h->pPrivate, static_cast<std::size_t>(ramSize));
    s.workZeroed =
        !work.empty() && std::all_of(work.begin(), work.end(), [](std::uint8_t b) { return b == 0; });
    s.data = h->pInternalDict;
    std::lock_guard<std::mutex> lock(mu);
    inits_.push_back(std::move(s));
}

std::vector<FakeCall> FakeKernel::calls() const {
    std::lock_guard<std::mutex> lock(mu);
    return calls_;
}

std::vector<std::string> FakeKernel::callNames() const {
    std::vector<std::string> names;
    for (const FakeCall& c : calls())
        names.push_back(c.name);
    return names;
}

int FakeKernel::count(const std::string& name) const {
    const auto names = callNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

void FakeKernel::clearCalls() {
    std::lock_guard<std::mutex> lock(mu);
    calls_.clear();
}

std::vector<InitSnapshot> FakeKernel::inits() const {
    std::lock_guard<std::mutex> lock(mu);
    return inits_;
}

std::vector<std::string> FakeKernel::mappedPaths() const {
    std::lock_guard<std::mutex> lock(mu);
    return mappedPaths_;
}
