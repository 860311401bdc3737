// QZRecognizer's life: construction, kernel set-up and re-configuration, strokes, teardown.
#include "qzrecognizer/qz_recognizer.h"

#include <cstring>

#include "platform/bundle.h"
#include "platform/diagnostics.h"
#include "platform/main_loop.h"
#include "qzrecognizer/code_conversion.h"
#include "qzrecognizer/data_tables.h"
#include "qzrecognizer/result_convert.h"
#include "qzrecognizer/user_files.h"

namespace recognizer {

namespace {

constexpr std::uint32_t kDefaultWidth = 800;
constexpr std::uint32_t kDefaultHeight = 600;
constexpr std::uint32_t kDefaultCandidates = 10;
constexpr std::uint32_t kEnglishType = 123;  // lower- and upper-case letters and symbols

}  // namespace

std::shared_ptr<QZRecognizer> QZRecognizer::initWithRecogConfig(const RecogConfig* config) {
    return initWithRecogConfig(config, realKernel());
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
        kernels_.plain->QZHWRReleaseFileMapping(plain_.m_precogFileMapping, plain_.m_hDb,
                                                plain_.m_dwDbLength);
        kernels_.english->QZHWRReleaseFileMapping(eng_.m_precogFileMapping, eng_.m_hDb, eng_.m_dwDbLength);
    }
    recognizeQueue.reset();
    plain_.m_WorkBuf.clear();
    eng_.m_WorkBuf.clear();
    plain_.m_pLearn_Buf.clear();
    eng_.m_pLearn_Buf.clear();
    writeAIBuffer();
}

void QZRecognizer::mapDataFile() {
    // Mapped once, at the first set-up that finds the file, and kept for the object's life.
    const std::string path = platform::pathForResource("qzenbig", "bin");
    if (!plain_.m_precogFileMapping)
        plain_.m_precogFileMapping = kernels_.plain->QZHWRBuildFileMapping(
            path.c_str(), "QUORVINE_BIG", "r", &plain_.m_hDb, &plain_.m_dwDbLength);
    if (!eng_.m_precogFileMapping)
        eng_.m_precogFileMapping = kernels_.english->QZHWRBuildFileMapping(path.c_str(), "QUORVINE_ENG", "r",
                                                                           &eng_.m_hDb, &eng_.m_dwDbLength);
    // A file whose tables name records outside them is refused as `hwr dump` refuses it: the kernel would
    // read such records from elsewhere in the file and give other answers without a word.
    if (!plain_.m_precogFileMapping) return;
    const std::vector<std::string> faults =
        dataFileFaults(static_cast<const std::uint8_t*>(plain_.m_precogFileMapping), plain_.m_dwDbLength);
    if (faults.empty()) return;
    platform::reportDiagnostic("The recognition data file " + path + " is damaged (" + faults.front() +
                               "); it is not used");
    kernels_.plain->QZHWRReleaseFileMapping(plain_.m_precogFileMapping, plain_.m_hDb, plain_.m_dwDbLength);
    kernels_.english->QZHWRReleaseFileMapping(eng_.m_precogFileMapping, eng_.m_hDb, eng_.m_dwDbLength);
    plain_.m_precogFileMapping = eng_.m_precogFileMapping = nullptr;
    plain_.m_hDb = eng_.m_hDb = nullptr;
    plain_.m_dwDbLength = eng_.m_dwDbLength = 0;
}

void QZRecognizer::KernelBuildState::wireHandle() {
    mHwData.pInternalDict = m_precogFileMapping;
    mHwData.pExternalDict = m_AI_Buf;
    mHwData.pPrivate = m_WorkBuf.empty() ? nullptr : m_WorkBuf.data();
    mHwData.pLearnDict = m_pLearn_Buf.data();
    mHwData.pExternalDict_multi = m_AI_Buf_Multi;
    mHwData.pUserDict = nullptr;
    mHwData.pUserSupplement = m_pUserSupplementBuf;
}

void QZRecognizer::wireHandles() {
    plain_.wireHandle();
    eng_.wireHandle();
}

std::uint16_t QZRecognizer::RecogKernelInitial(const RecogConfig& config) {
    std::lock_guard<std::recursive_mutex> lock(kernelLock());
    const KernelEntryPoints& plain = *kernels_.plain;
    const KernelEntryPoints& eng = *kernels_.english;

    // Work memories: allocated once, zeroed at every set-up.
    auto prepareWork = [](std::vector<std::uint8_t>& work, std::uint64_t& size, std::int64_t wanted) {
        size = wanted > 0 ? static_cast<std::uint64_t>(wanted) : 0;
        if (work.empty()) work.resize(size);
        std::memset(work.data(), 0, work.size());
    };
    prepareWork(plain_.m_WorkBuf, plain_.m_workBufSize, plain.QZHWRGetRamSize());
    prepareWork(eng_.m_WorkBuf, eng_.m_workBufSize, eng.QZHWRGetRamSize());

    // The data file comes first: the AI file is checked against the magic the data names.
    mapDataFile();

    const auto magic = aiFileMagic(plain_.m_precogFileMapping, plain_.m_dwDbLength);
    aiWritable_ = loadAIFile(config.AIPath, kAIFile, magic, plain_.m_AI_Buf).writable;
    aiMultiWritable_ =
        loadAIFile(config.AIPath_Multi, kMultiAIFile, kMultiAIMagic, plain_.m_AI_Buf_Multi).writable;
    learnWritable_ = loadLearnFile(config.LearnStrPath, plain_.m_pLearn_Buf).writable;
    loadSupplementFile(config.UserSupplementPath, plain_.m_pUserSupplementBuf);
    m_lastAIPath = config.AIPath;
    m_lastAIPath_Multi = config.AIPath_Multi;
    m_lastLearnStrPath = config.LearnStrPath;
    m_lastUserSupplementPath = config.UserSupplementPath;

    // The English kernel never reads the user's files.
    std::memset(eng_.m_AI_Buf, 0, sizeof eng_.m_AI_Buf);
    std::memset(eng_.m_AI_Buf_Multi, 0, sizeof eng_.m_AI_Buf_Multi);
    std::memset(eng_.m_pUserSupplementBuf, 0, sizeof eng_.m_pUserSupplementBuf);
    eng_.m_pLearn_Buf.assign(4, 0);  // length word 0: no learn file

    wireHandles();

    const std::uint32_t type = config.getType();
    const std::uint32_t shape = config.getShapeMode();
    const std::uint32_t width =
        config.ResolutionWidth ? static_cast<std::uint32_t>(config.ResolutionWidth) : kDefaultWidth;
    const std::uint32_t height =
        config.ResolutionHeight ? static_cast<std::uint32_t>(config.ResolutionHeight) : kDefaultHeight;
    const std::uint32_t candidates =
        config.CandidateNum ? static_cast<std::uint16_t>(config.CandidateNum) : kDefaultCandidates;

    std::uint16_t status = plain.QZHWRInit(&plain_.mHwData);
    status |= plain.QZHWRSetCandidateNum(&plain_.mHwData, candidates);
    status |= plain.QZHWRSetResolution(&plain_.mHwData, width, height);
    status |= plain.QZHWRSetShapeMode(&plain_.mHwData, shape);
    status |= plain.QZHWRSetType(&plain_.mHwData, type);
    status |= eng.QZHWRInit(&eng_.mHwData);
    status |= eng.QZHWRSetCandidateNum(&eng_.mHwData, candidates);
    status |= eng.QZHWRSetResolution(&eng_.mHwData, width, height);
    status |= eng.QZHWRSetShapeMode(&eng_.mHwData, shape);
    status |= eng.QZHWRSetType(&eng_.mHwData, kEnglishType);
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

void QZRecognizer::manageLearnString() {
    if (!learnStringWindowMaker_ || learnStringWindowController_) return;
    learnStringWindowController_ = learnStringWindowMaker_(*this);
    if (learnStringWindowController_) learnStringWindowController_->runModal();
    learnStringWindowController_.reset();
}

void QZRecognizer::addPointForLearnString(platform::Point padPoint, bool penDown) {
    if (learnStringWindowController_) learnStringWindowController_->addPoint(padPoint, penDown);
}

void QZRecognizer::cleanStrokes() {
    allStrokes.clear();
    if (learnStringWindowController_) learnStringWindowController_->cleanStroke();
    runJob([](QZRecognizer& self) -> Delivery {
        std::lock_guard<std::recursive_mutex> lock(kernelLock());
        self.kernels_.plain->QZHWRFinalProcessOnLineTimeR(&self.plain_.mHwData);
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
    freeRecogResultEx(result);
}

std::string QZRecognizer::Convert2UTF32(std::uint16_t code) {
    // The code tables are program constants of the kernel; the conversion touches no kernel state.
    return kernelCodeToString(*realKernel().plain, code);
}

std::uint16_t QZRecognizer::Convert2UTF16(const std::string& text) {
    return stringToKernelCode(*realKernel().plain, text);
}

}  // namespace recognizer
