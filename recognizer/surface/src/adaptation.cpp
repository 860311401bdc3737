// User adaptation of QZRecognizer: queued AI hits, misses and new records, and writing the AI and learn
// buffers back to the files of the configuration last applied.
#include "qzrecognizer/point_list.h"
#include "qzrecognizer/qz_recognizer.h"
#include "user_files.h"

using qzrecognizer::kernelLock;

void QZRecognizer::AILearn(std::uint16_t code, std::int32_t increaseAI, std::int32_t decreaseAI,
                           const StrokeList& strokes) {
    runJob([points = qzrecognizer::pageFormatList(strokes), code, increaseAI,
            decreaseAI](QZRecognizer& self) -> Delivery {
        const qzrecognizer::KernelEntryPoints& k = *self.kernels_.plain;
        std::lock_guard<std::recursive_mutex> lock(kernelLock());
        if (decreaseAI != -1) k.QZHWRReduceRecord(&self.mHwData, static_cast<std::int16_t>(decreaseAI));
        if (increaseAI != -1)
            k.QZHWREnhanceRecord(&self.mHwData, static_cast<std::int16_t>(increaseAI));
        else
            k.QZHWRBuildAIRecord(&self.mHwData, code, self.m_lastConfig.getShapeMode(), points.data());
        return nullptr;
    });
}

void QZRecognizer::writeAIBuffer() {
    // Under the kernel lock, so that no kernel call changes a buffer while it is written.
    std::lock_guard<std::recursive_mutex> lock(kernelLock());
    if (m_lastAIPath && aiWritable_)
        qzrecognizer::writeFileReplacing(*m_lastAIPath, m_AI_Buf, sizeof m_AI_Buf);
    if (m_lastAIPath_Multi && aiMultiWritable_)
        qzrecognizer::writeFileReplacing(*m_lastAIPath_Multi, m_AI_Buf_Multi, sizeof m_AI_Buf_Multi);
}

void QZRecognizer::writeLearnBuffer() {
    std::lock_guard<std::recursive_mutex> lock(kernelLock());
    if (m_lastLearnStrPath && learnWritable_)
        qzrecognizer::writeFileReplacing(*m_lastLearnStrPath, m_pLearn_Buf.data(),
                                         qzrecognizer::learnBufferFileSize(m_pLearn_Buf));
}
