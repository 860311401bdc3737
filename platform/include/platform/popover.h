// Popover: a small window of its own that shows a content view next to a view, on the side asked for. A
// transient popover closes when its owner's window is clicked outside it or another popover opens; the
// content's buttons work as in any window. Main thread only.
#pragma once

#include <memory>

#include "platform/view.h"
#include "platform/window.h"

namespace platform {

enum class RectEdge { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };
enum class PopoverBehavior { ApplicationDefined = 0, Transient = 1, Semitransient = 2 };

class Popover {
  public:
    Popover();
    Popover(const Popover&) = delete;
    Popover& operator=(const Popover&) = delete;
    ~Popover();

    void setContentView(ViewPtr view) { content_ = std::move(view); }
    View* contentView() const { return content_.get(); }
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }
    bool animates() const { return animates_; }
    void setAnimates(bool a) { animates_ = a; }
    PopoverBehavior behavior() const { return behavior_; }
    void setBehavior(PopoverBehavior b) { behavior_ = b; }

    // Shows the content beside `rect` of `view` (in the view's coordinates), on the `edge` side of it.
    // Nothing when the view is in no window.
    void showRelativeToRect(Rect rect, View& view, RectEdge edge);
    void close();
    bool isShown() const { return window_ && window_->isVisible(); }
    // The popover's own window while it is shown (null before the first showing).
    Window* window() const { return window_.get(); }
    // The window of the view it was last shown beside.
    Window* ownerWindow() const { return owner_; }
    // Escape in a window: closes the popovers shown from it; answers whether one was shown.
    static bool closePopoversShownFrom(Window& owner);

  private:
    ViewPtr content_;
    Size contentSize_;
    bool animates_ = false;
    PopoverBehavior behavior_ = PopoverBehavior::ApplicationDefined;
    WindowPtr window_;
    Window* owner_ = nullptr;
};

}  // namespace platform
