// WindowPresenter: what puts the window model on a screen. The model tells the process's presenter of every
// change a screen would show (a window shown, hidden, moved, retitled or redrawn, a menu popped up, a status
// item set up); without one (headless) the model is all there is. A desktop backend installs its presenter
// at start-up and reports the user's doings back through the model's own calls. Main thread only.
#pragma once

#include <memory>

#include "platform/geometry.h"

namespace platform {

class Menu;
class StatusItem;
class View;
class Window;

enum class WindowChange {
    Shown,         // ordered front (or restored)
    Hidden,        // ordered out or closed
    Miniaturized,  // hidden into the dock
    Title,
    Frame,
    Level,
    Appearance,  // background, pattern or opacity
    Content,     // a view asked to be drawn again, or the content view was replaced
    Destroyed,   // the window object is going away
};

class WindowPresenter {
  public:
    virtual ~WindowPresenter() = default;
    virtual void windowDidChange(Window& window, WindowChange change) = 0;
    // The menu pops up at `location` in `view` (null view: at the pointer); its will-open handler has run.
    virtual void menuDidPopUp(Menu& menu, const View* view, Point location) = 0;
    // The item was added to the status bar or changed its image, title, tool tip or menu.
    virtual void statusItemDidChange(StatusItem& item) = 0;
    virtual void statusItemWasRemoved(StatusItem& item) = 0;
};

// Installs the presenter (null: headless). The presenter stays alive until replaced.
void setWindowPresenter(std::shared_ptr<WindowPresenter> presenter);
// The presenter in force; null when headless.
WindowPresenter* windowPresenter();

}  // namespace platform
