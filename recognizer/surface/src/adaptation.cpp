// User adaptation of QZRecognizer: queued AI hits, misses and new records, and writing the AI and learn
// buffers back to the files of the configuration last applied.
#include <algorithm>

#include "qzrecognizer/point_list.h"
#include "qzrecognizer/qz_recognizer.h"
#include "qzrecognizer/user_files.h"

namespace recognizer {

namespace {

// A buffer of zeros holds no AI file: neither one read from disk nor one the kernel has prepared (which
// always starts with its magic). Writing it would only leave a file the next set-up must set aside.
bool holdsAIFile(const std::uint8_t* buffer, std::size_t size) {
    return std::any_of(buffer, buffer + size, [](std::uint8_t b) { return b != 0; });
}

}  // namespace

void QZRecognizer::AILearn(std::uint16_t code, std::int32_t increaseAI, std::int32_t decreaseAI,
                           const StrokeList& strokes) {
    runJob([points = pageFormatList(strokes), code, increaseAI, decreaseAI](QZRecognizer& self) -> Delivery {
        const KernelEntryPoints& k = *self.kernels_.plain;
        std::lock_guard<std::recursive_mutex> lock(kernelLock());
        if (decreaseAI != -1)
            k.QZHWRReduceRecord(&self.plain_.mHwData, static_cast<std::int16_t>(decreaseAI));
        if (increaseAI != -1)
            k.QZHWREnhanceRecord(&self.plain_.mHwData, static_cast<std::int16_t>(increaseAI));
        else
            k.QZHWRBuildAIRecord(&self.plain_.mHwData, code, self.m_lastConfig.getShapeMode(), points.data());
        return nullptr;
    });
}

void QZRecognizer::writeAIBuffer() {
    // Under the kernel lock, so that no kernel call changes a buffer while it is written.
    std::lock_guard<std::recursive_mutex> lock(kernelLock());
    if (m_lastAIPath && aiWritable_ && holdsAIFile(plain_.m_AI_Buf, sizeof plain_.m_AI_Buf))
        writeFileReplacing(*m_lastAIPath, plain_.m_AI_Buf, sizeof plain_.m_AI_Buf);
    if (m_lastAIPath_Multi && aiMultiWritable_ &&
        holdsAIFile(plain_.m_AI_Buf_Multi, sizeof plain_.m_AI_Buf_Multi))
        writeFileReplacing(*m_lastAIPath_Multi, plain_.m_AI_Buf_Multi, sizeof plain_.m_AI_Buf_Multi);
}

void QZRecognizer::writeLearnBuffer() {
    std::lock_guard<std::recursive_mutex> lock(kernelLock());
    if (m_lastLearnStrPath && learnWritable_)
        writeFileReplacing(*m_lastLearnStrPath, plain_.m_pLearn_Buf.data(),
                           learnBufferFileSize(plain_.m_pLearn_Buf));
}

}  // namespace recognizer
