// QZRecognizer's life: construction, kernel set-up and re-configuration, strokes, teardown.
#include "qzrecognizer/qz_recognizer.h"

#include <cstring>

#include "platform/bundle.h"
#include "platform/main_loop.h"
#include "qzrecognizer/code_conversion.h"
#include "qzrecognizer/result_convert.h"
#include "user_files.h"

using qzrecognizer::KernelBuilds;
using qzrecognizer::kernelLock;

namespace {

constexpr std::uint32_t kDefaultWidth = 800;
constexpr std::uint32_t kDefaultHeight = 600;
constexpr std::uint32_t kDefaultCandidates = 10;
constexpr std::uint32_t kEnglishType = 123;  // lower- and upper-case letters and symbols

}  // namespace

std::shared_ptr<QZRecognizer> QZRecognizer::initWithRecogConfig(const RecogConfig* config) {
    return initWithRecogConfig(config, qzrecognizer::realKernel());
}

std::shared_ptr<QZRecognizer> QZRecognizer::initWithRecogConfig(const RecogConfig* config,
                                                                KernelBuilds kernels) {
    if (!config) return nullptr;
    std::shared_ptr<QZRecognizer> r(new QZRecognizer(kernels));
    std::uint16_t status = 0;
    r->recognizeQueue->sync([&] { status = r->RecogKernelInitial(*config); });
    r->m_lastConfig = *config;
    r->m_nLastRecogStrokeIndex = -1;
    if (status != HWR_OK) return nullptr;
    return r;
}

QZRecognizer::QZRecognizer(KernelBuilds kernels)
    : kernels_(kernels), recognizeQueue(std::make_unique<platform::SerialQueue>(kQueueLabel)) {}

QZRecognizer::~QZRecognizer() {
    {
        std::lock_guard<std::recursive_mutex> lock(kernelLock());
        kernels_.plain->QZHWRReleaseFileMapping(m_precogFileMapping, m_hDb, m_dwDbLength);
        kernels_.english->QZHWRReleaseFileMapping(m_precogFileMapping_eng, m_hDb_eng, m_dwDbLength_eng);
    }
    recognizeQueue.reset();
    m_WorkBuf.clear();
    m_WorkBuf_eng.clear();
    m_pLearn_Buf.clear();
    m_pLearn_Buf_eng.clear();
    writeAIBuffer();
}

void QZRecognizer::mapDataFile() {
    // Mapped once, at the first set-up that finds the file, and kept for the object's life.
    const std::string path = platform::pathForResource("qzenbig", "bin");
    if (!m_precogFileMapping)
        m_precogFileMapping =
            kernels_.plain->QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &m_hDb, &m_dwDbLength);
    if (!m_precogFileMapping_eng)
        m_precogFileMapping_eng = kernels_.english->QZHWRBuildFileMapping(path.c_str(), "QUORVINE_ENG", "r",
                                                                          &m_hDb_eng, &m_dwDbLength_eng);
}

void QZRecognizer::wireHandles() {
    mHwData.pInternalDict = m_precogFileMapping;
    mHwData.pExternalDict = m_AI_Buf;
    mHwData.pPrivate = m_WorkBuf.empty() ? nullptr : m_WorkBuf.data();
    mHwData.pLearnDict = m_pLearn_Buf.data();
    mHwData.pExternalDict_multi = m_AI_Buf_Multi;
    mHwData.pUserDict = nullptr;
    mHwData.pUserSupplement = m_pUserSupplementBuf;

    mHwData_eng.pInternalDict = m_precogFileMapping_eng;
    mHwData_eng.pExternalDict = m_AI_Buf_eng;
    mHwData_eng.pPrivate = m_WorkBuf_eng.empty() ? nullptr : m_WorkBuf_eng.data();
    mHwData_eng.pLearnDict = m_pLearn_Buf_eng.data();
    mHwData_eng.pExternalDict_multi = m_AI_Buf_Multi_eng;
    mHwData_eng.pUserDict = nullptr;
    mHwData_eng.pUserSupplement = m_pUserSupplementBuf_eng;
}

std::uint16_t QZRecognizer::RecogKernelInitial(const RecogConfig& config) {
    namespace q = qzrecognizer;
    std::lock_guard<std::recursive_mutex> lock(kernelLock());
    const q::KernelEntryPoints& plain = *kernels_.plain;
    const q::KernelEntryPoints& eng = *kernels_.english;

    // Work memories: allocated once, zeroed at every set-up.
    auto prepareWork = [](std::vector<std::uint8_t>& work, std::uint64_t& size, std::int64_t wanted) {
        size = wanted > 0 ? static_cast<std::uint64_t>(wanted) : 0;
        if (work.empty()) work.resize(size);
        std::memset(work.data(), 0, work.size());
    };
    prepareWork(m_WorkBuf, m_workBufSize, plain.QZHWRGetRamSize());
    prepareWork(m_WorkBuf_eng, m_workBufSize_eng, eng.QZHWRGetRamSize());

    // The data file comes first: the AI file is checked against the magic the data names.
    mapDataFile();

    const auto magic = q::aiFileMagic(m_precogFileMapping, m_dwDbLength);
    aiWritable_ = q::loadAIFile(config.AIPath, q::kAIFile, magic, m_AI_Buf).writable;
    aiMultiWritable_ =
        q::loadAIFile(config.AIPath_Multi, q::kMultiAIFile, q::kMultiAIMagic, m_AI_Buf_Multi).writable;
    learnWritable_ = q::loadLearnFile(config.LearnStrPath, m_pLearn_Buf).writable;
    q::loadSupplementFile(config.UserSupplementPath, m_pUserSupplementBuf);
    m_lastAIPath = config.AIPath;
    m_lastAIPath_Multi = config.AIPath_Multi;
    m_lastLearnStrPath = config.LearnStrPath;
    m_lastUserSupplementPath = config.UserSupplementPath;

    // The English kernel never reads the user's files.
    std::memset(m_AI_Buf_eng, 0, sizeof m_AI_Buf_eng);
    std::memset(m_AI_Buf_Multi_eng, 0, sizeof m_AI_Buf_Multi_eng);
    std::memset(m_pUserSupplementBuf_eng, 0, sizeof m_pUserSupplementBuf_eng);
    m_pLearn_Buf_eng.assign(4, 0);  // length word 0: no learn file

    wireHandles();

    const std::uint32_t type = config.getType();
    const std::uint32_t shape = config.getShapeMode();
    const std::uint32_t width =
        config.ResolutionWidth ? static_cast<std::uint32_t>(config.ResolutionWidth) : kDefaultWidth;
    const std::uint32_t height =
        config.ResolutionHeight ? static_cast<std::uint32_t>(config.ResolutionHeight) : kDefaultHeight;
    const std::uint32_t candidates =
        config.CandidateNum ? static_cast<std::uint16_t>(config.CandidateNum) : kDefaultCandidates;

    std::uint16_t status = plain.QZHWRInit(&mHwData);
    status |= plain.QZHWRSetCandidateNum(&mHwData, candidates);
    status |= plain.QZHWRSetResolution(&mHwData, width, height);
    status |= plain.QZHWRSetShapeMode(&mHwData, shape);
    status |= plain.QZHWRSetType(&mHwData, type);
    status |= eng.QZHWRInit(&mHwData_eng);
    status |= eng.QZHWRSetCandidateNum(&mHwData_eng, candidates);
    status |= eng.QZHWRSetResolution(&mHwData_eng, width, height);
    status |= eng.QZHWRSetShapeMode(&mHwData_eng, shape);
    status |= eng.QZHWRSetType(&mHwData_eng, kEnglishType);
    return status;
}

bool QZRecognizer::setRecogConfig(const RecogConfig* config) {
    if (!config) return false;
    std::uint16_t status = 0;
    recognizeQueue->sync([&] {
        writeAIBuffer();
        status = RecogKernelInitial(*config);
        m_lastConfig = *config;
    });
    return status == HWR_OK;
}

void QZRecognizer::addStrokes(const Stroke& stroke) {
    allStrokes.push_back(stroke);
}

void QZRecognizer::cleanStrokes() {
    allStrokes.clear();
    runJob([](QZRecognizer& self) -> Delivery {
        std::lock_guard<std::recursive_mutex> lock(kernelLock());
        self.kernels_.plain->QZHWRFinalProcessOnLineTimeR(&self.mHwData);
        self.m_nLastRecogStrokeIndex = -1;
        return nullptr;
    });
}

void QZRecognizer::runJob(std::function<Delivery(QZRecognizer&)> work) {
    recognizeQueue->async([self = shared_from_this(), work = std::move(work)]() mutable {
        Delivery deliver = work(*self);
        platform::MainLoop::main().post([self = std::move(self), deliver = std::move(deliver)] {
            if (deliver) deliver(*self);
        });
    });
}

StrokeList QZRecognizer::getStrokes(const tagStrokeResult& ink) const {
    StrokeList strokes;
    for (std::int32_t s = 0; s < ink.iCount && ink.strokes; ++s) {
        Stroke stroke;
        const tagOneStroke& one = ink.strokes[s];
        for (std::int32_t i = 0; i < one.iPointCount && one.points; ++i)
            stroke.push_back(
                StrokePoint{static_cast<double>(one.points[i].x), static_cast<double>(one.points[i].y)});
        strokes.push_back(std::move(stroke));
    }
    return strokes;
}

void QZRecognizer::releaseRecogResultStructEx(RecogResultStructEx* result) {
    qzrecognizer::freeRecogResultEx(result);
}

std::string QZRecognizer::Convert2UTF32(std::uint16_t code) {
    // The code tables are program constants of the kernel; the conversion touches no kernel state.
    return qzrecognizer::kernelCodeToString(*qzrecognizer::realKernel().plain, code);
}

std::uint16_t QZRecognizer::Convert2UTF16(const std::string& text) {
    return qzrecognizer::stringToKernelCode(*qzrecognizer::realKernel().plain, text);
}
