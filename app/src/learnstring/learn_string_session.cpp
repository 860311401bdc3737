// Running the learn-string manager for a recogniser.
#include "learnstring/learn_string_session.h"

namespace tolvane {

void LearnStringSession::manageLearnString(QZRecognizer& recognizer) {
    manager_.reset();
    manager_ = std::make_unique<LearnStringManagerWindowController>(
        application_, recognizer.plainKernel(), recognizer.plainHandle(), recognizer.lastConfig());
    manager_->setHardwareActionDelegate(recognizer.hardwareDelegate());
    manager_->runModal();
    manager_.reset();
}

void LearnStringSession::addPointForLearnString(platform::Point padPoint, bool penDown) {
    if (manager_) manager_->addPoint(padPoint, penDown);
}

void LearnStringSession::cleanStrokes(QZRecognizer& recognizer) {
    recognizer.cleanStrokes();
    if (manager_) manager_->cleanStroke();
}

}  // namespace tolvane
