// Running the learn-string manager for a recogniser.
#include "learnstring/learn_string_session.h"

namespace tolvane {

recognizer::LearnStringWindowMaker learnStringWindows(platform::Application& application) {
    return [&application](QZRecognizer& recognizer) -> std::unique_ptr<recognizer::LearnStringWindow> {
        auto manager = std::make_unique<LearnStringManagerWindowController>(
            application, recognizer.plainKernel(), recognizer.plainHandle(), recognizer.lastConfig());
        manager->setHardwareActionDelegate(recognizer.hardwareDelegate());
        return manager;
    };
}

void LearnStringSession::manageLearnString(QZRecognizer& recognizer) {
    recognizer_ = &recognizer;
    recognizer.setLearnStringWindowMaker(learnStringWindows(application_));
    recognizer.manageLearnString();
}

void LearnStringSession::addPointForLearnString(platform::Point padPoint, bool penDown) {
    if (recognizer_) recognizer_->addPointForLearnString(padPoint, penDown);
}

void LearnStringSession::cleanStrokes(QZRecognizer& recognizer) {
    recognizer.cleanStrokes();
}

LearnStringManagerWindowController* LearnStringSession::manager() const {
    return recognizer_
               ? dynamic_cast<LearnStringManagerWindowController*>(recognizer_->learnStringWindowController())
               : nullptr;
}

}  // namespace tolvane
