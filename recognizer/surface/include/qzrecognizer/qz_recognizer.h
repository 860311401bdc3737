// QZRecognizer: the recogniser object an application makes per window that takes handwriting. It owns two
// kernels (the plain build for every character set, the English build for sentences), each with its handle,
// work memory, adaptation buffers and mapping of the recognition data file "qzenbig.bin". Strokes are
// collected on the calling (main) thread; each recognition request builds its point list there, runs the
// kernel as a job on the recogniser's serial queue under the process-wide kernel lock, and answers with one
// RecognizeDelegate message on the main queue. Queued jobs and deliveries keep the object alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hwrkernel/hwr_types.h"
#include "platform/serial_queue.h"
#include "qzrecognizer/kernel_entry_points.h"
#include "qzrecognizer/learn_string_window.h"
#include "qzrecognizer/recog_config.h"
#include "qzrecognizer/recog_result.h"
#include "qzrecognizer/recognize_delegate.h"
#include "qzrecognizer/strokes.h"

namespace recognizer {

class QZRecognizer : public std::enable_shared_from_this<QZRecognizer> {
  public:
    static constexpr const char* kQueueLabel = "ZAVELL_MAC_RECOG_QUEUE_V1";

    // A recogniser over the linked kernel, or null when the configuration is absent or kernel set-up fails.
    static std::shared_ptr<QZRecognizer> initWithRecogConfig(const RecogConfig* config);
    // The same over the given kernel tables (tests, tools).
    static std::shared_ptr<QZRecognizer> initWithRecogConfig(const RecogConfig* config, KernelBuilds kernels);
    ~QZRecognizer();
    QZRecognizer(const QZRecognizer&) = delete;
    QZRecognizer& operator=(const QZRecognizer&) = delete;

    // Referenced, not owned; read on the main queue when a message is delivered, so clearing it there
    // before the delegate goes away is enough.
    void setRecognizeDelegate(RecognizeDelegate* delegate) { mRecogDelegate = delegate; }
    void setHardwareDelegate(HardwareActionDelegate* delegate) { mHardwareActionDelegate = delegate; }
    HardwareActionDelegate* hardwareDelegate() const { return mHardwareActionDelegate; }

    // Writes the AI buffers back to the previous paths, then sets both kernels up from the new configuration
    // (which is kept even when set-up fails). Runs after every request made before it.
    bool setRecogConfig(const RecogConfig* config);

    void addStrokes(const Stroke& stroke);
    void cleanStrokes();
    const StrokeList& strokes() const { return allStrokes; }

    bool recognizeProcess();
    bool recognizeOnlineTimeR();
    bool recognizeOnlineTimeRFinal();
    bool recogEngSentence();
    bool mergeRecognize(const StrokeList& strokes);
    bool splitRecognize(const StrokeList& strokes);

    StrokeList getStrokes(const tagStrokeResult& ink) const;
    void releaseRecogResultStructEx(RecogResultStructEx* result);

    static std::string Convert2UTF32(std::uint16_t code);
    static std::uint16_t Convert2UTF16(const std::string& text);

    // User adaptation: a queued AI hit, miss or new record for `code` from the given ink; -1 for no index.
    void AILearn(std::uint16_t code, std::int32_t increaseAI, std::int32_t decreaseAI,
                 const StrokeList& strokes);
    void writeAIBuffer();
    void writeLearnBuffer();

    // What the learn-string windows work with: the plain kernel, its handle and the configuration last
    // applied. Kernel calls through them take kernelLock().
    const KernelEntryPoints& plainKernel() const { return *kernels_.plain; }
    HWRData* plainHandle() { return &plain_.mHwData; }
    const RecogConfig& lastConfig() const { return m_lastConfig; }

    // The learn-string windows: the application's maker of the manager window; manageLearnString shows
    // it modally (nothing without a maker, or while one runs); pen reports reach it while it is open.
    void setLearnStringWindowMaker(LearnStringWindowMaker maker) {
        learnStringWindowMaker_ = std::move(maker);
    }
    void manageLearnString();
    void addPointForLearnString(platform::Point padPoint, bool penDown);
    LearnStringWindow* learnStringWindowController() const { return learnStringWindowController_.get(); }

  private:
    explicit QZRecognizer(KernelBuilds kernels);

    std::uint16_t RecogKernelInitial(const RecogConfig& config);
    void mapDataFile();
    void wireHandles();

    // Queues `work` on the recogniser's queue; what it answers runs afterwards on the main queue. The
    // object's last reference is always let go on the main queue, never on the queue's own thread.
    using Delivery = std::function<void(QZRecognizer&)>;
    void runJob(std::function<Delivery(QZRecognizer&)> work);
    static Delivery deliverRecognizeProcess(RecogResultStructEx* result);
    // One on-line-time pass over the page's points, on the recogniser's queue; with `checkNewInk` it first
    // starts over when strokes were taken away and passes when the kernel sees no new ink.
    Delivery onlineTimePass(std::vector<point_type>& points, std::int32_t strokeCount, bool checkNewInk);

    KernelBuilds kernels_;

    // One kernel build's handle, its view of the data file and the buffers the handle points into.
    struct KernelBuildState {
        HWRData mHwData{};
        void* m_hDb = nullptr;
        std::uint32_t m_dwDbLength = 0;
        void* m_precogFileMapping = nullptr;
        alignas(16) std::uint8_t m_pUserSupplementBuf[65536];
        alignas(16) std::uint8_t m_AI_Buf[65536];
        alignas(16) std::uint8_t m_AI_Buf_Multi[65536];
        std::vector<std::uint8_t> m_pLearn_Buf;
        std::vector<std::uint8_t> m_WorkBuf;
        std::uint64_t m_workBufSize = 0;

        // Points the handle at the data file and the buffers.
        void wireHandle();
    };
    KernelBuildState plain_;  // the general build: every script
    KernelBuildState eng_;    // the English build: sentences

    std::optional<std::string> m_lastAIPath;
    std::optional<std::string> m_lastAIPath_Multi;
    std::optional<std::string> m_lastLearnStrPath;
    std::optional<std::string> m_lastUserSupplementPath;
    // False where a damaged file could not be moved aside: its buffer is never written over it.
    bool aiWritable_ = true;
    bool aiMultiWritable_ = true;
    bool learnWritable_ = true;

    RecognizeDelegate* mRecogDelegate = nullptr;
    HardwareActionDelegate* mHardwareActionDelegate = nullptr;
    std::unique_ptr<platform::SerialQueue> recognizeQueue;
    RecogConfig m_lastConfig;
    tagStructBoundBox bound[HWR_BOUND_BOXES] = {};
    StrokeList allStrokes;
    std::int32_t m_nLastRecogStrokeIndex = -1;  // touched only on recognizeQueue after construction

    LearnStringWindowMaker learnStringWindowMaker_;
    std::unique_ptr<LearnStringWindow> learnStringWindowController_;  // the manager window while it is open
};

}  // namespace recognizer
