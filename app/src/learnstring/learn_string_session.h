// LearnStringSession: the recogniser's learn-string operations that need windows: showing the manager window
// modally for a recogniser's plain kernel (manageLearnString), and passing pen reports and the clearing of
// strokes to the manager while it runs.
#pragma once

#include <memory>

#include "learnstring/learn_string_manager_window_controller.h"
#include "platform/application.h"
#include "recognizer_names.h"

namespace tolvane {

class LearnStringSession {
  public:
    explicit LearnStringSession(platform::Application& application) : application_(application) {}

    // Makes a new manager window over the recogniser's plain kernel and last configuration, with its
    // hardware delegate, runs it modally and lets it go when the run ends.
    void manageLearnString(QZRecognizer& recognizer);
    // A pen report in pad units, for the open manager window.
    void addPointForLearnString(platform::Point padPoint, bool penDown);
    // The recogniser's strokes are cleared, and so is the ink of an open writing window.
    void cleanStrokes(QZRecognizer& recognizer);

    LearnStringManagerWindowController* manager() const { return manager_.get(); }

  private:
    platform::Application& application_;
    std::unique_ptr<LearnStringManagerWindowController> manager_;
};

}  // namespace tolvane
