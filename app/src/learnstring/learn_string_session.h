// LearnStringSession: the application's learn-string windows for a recogniser. The recogniser holds the
// manager window while it runs (manageLearnString) and passes it pen reports and the clearing of strokes;
// the session gives it the maker of the window and reaches the open one.
#pragma once

#include "learnstring/learn_string_manager_window_controller.h"
#include "platform/application.h"
#include "recognizer_names.h"

namespace tolvane {

// Makes the manager window over a recogniser's plain kernel and last configuration, with its hardware
// delegate.
recognizer::LearnStringWindowMaker learnStringWindows(platform::Application& application);

class LearnStringSession {
  public:
    explicit LearnStringSession(platform::Application& application) : application_(application) {}

    // Gives the recogniser the window maker and runs its manager window modally.
    void manageLearnString(QZRecognizer& recognizer);
    // A pen report in pad units, for the open manager window.
    void addPointForLearnString(platform::Point padPoint, bool penDown);
    // The recogniser's strokes are cleared, and so is the ink of an open writing window.
    void cleanStrokes(QZRecognizer& recognizer);

    LearnStringManagerWindowController* manager() const;

  private:
    platform::Application& application_;
    QZRecognizer* recognizer_ = nullptr;
};

}  // namespace tolvane
