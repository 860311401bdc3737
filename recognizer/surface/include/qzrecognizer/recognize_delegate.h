// The delegates of a recogniser. RecognizeDelegate receives, on the main queue, exactly one message for
// every recognition request that was accepted; a result list handed to it is the delegate's to free with
// QZRecognizer::releaseRecogResultStructEx. HardwareActionDelegate is asked to erase the pad's screen.
#pragma once

#include <optional>
#include <string>

#include "qzrecognizer/recog_result.h"

namespace recognizer {

class QZRecognizer;

class RecognizeDelegate {
  public:
    virtual ~RecognizeDelegate() = default;
    virtual void recognizeFinish(const std::string& text) = 0;  // declared for callers; never sent
    // After recognizeProcess, recognizeOnlineTimeR and recognizeOnlineTimeRFinal; null: nothing new.
    virtual void recognizeProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) = 0;
    virtual void mergeProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) = 0;
    virtual void splitProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) = 0;
    // The words of the sentence, each followed by a space; nullopt when recognition failed.
    virtual void engSentenceFinish(const std::optional<std::string>& sentence, QZRecognizer* recognizer) = 0;
};

class HardwareActionDelegate {
  public:
    virtual ~HardwareActionDelegate() = default;
    virtual void eraseHardwareScreen() = 0;
};

}  // namespace recognizer
