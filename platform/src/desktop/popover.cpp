// Popovers as small borderless windows beside their anchor.
#include "platform/popover.h"

#include <algorithm>
#include <vector>

#include "platform/graphics_context.h"
#include "platform/main_loop.h"

namespace platform {

namespace {

const Color kPopoverEdgeColor = Color::rgb(0.6, 0.6, 0.6);

Popover*& shownTransient() {
    static Popover* popover = nullptr;
    return popover;
}

// Every popover that exists, for Escape in their owners' windows.
std::vector<Popover*>& allPopovers() {
    static std::vector<Popover*> all;
    return all;
}

}  // namespace

Popover::Popover() {
    allPopovers().push_back(this);
}

Popover::~Popover() {
    auto& all = allPopovers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (shownTransient() == this) shownTransient() = nullptr;
    if (!window_) return;
    window_->orderOut();
    // The popover may go while one of its own buttons is being clicked: its window lives until the main
    // loop's next turn, after that click's handling.
    MainLoop::main().post([window = window_] {});
}

void Popover::showRelativeToRect(Rect rect, View& view, RectEdge edge) {
    Window* owner = view.window();
    if (!owner || !content_) return;
    if (Popover* other = shownTransient(); other && other != this) other->close();
    Size size = contentSize_.width > 0 ? contentSize_ : content_->frame().size;
    // The anchor's corners in the window's picture, then on the screen (y up).
    Point a = view.convertToWindowPicture(rect.origin);
    Point b = view.convertToWindowPicture({rect.maxX(), rect.maxY()});
    double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    double top = owner->frame().maxY() - std::min(a.y, b.y),
           bottom = owner->frame().maxY() - std::max(a.y, b.y);
    left += owner->frame().minX();
    right += owner->frame().minX();
    // The edge names a side in the view's own coordinates: in a flipped view the maximum-y side is below.
    bool above = edge == RectEdge::MaxY   ? !view.isFlipped()
                 : edge == RectEdge::MinY ? view.isFlipped()
                                          : false;
    Rect frame;
    if (edge == RectEdge::MinX || edge == RectEdge::MaxX) {
        double x = edge == RectEdge::MaxX ? right : left - size.width;
        frame = {x, (top + bottom) / 2 - size.height / 2, size.width, size.height};
    } else {
        double y = above ? top : bottom - size.height;
        frame = {(left + right) / 2 - size.width / 2, y, size.width, size.height};
    }
    if (!window_) {
        window_ = Window::make(frame, kWindowStyleBorderless);
        window_->setLevel(kFloatingWindowLevel);
        window_->setTitle("Popover");
    }
    window_->setFrame(frame);
    // A thin grey edge under the content sets the popover off the window it lies over.
    ImagePtr framed = window_->backgroundPatternImage();
    if (!framed || !(framed->size() == frame.size)) {
        framed = Image::make(frame.size, window_->backgroundColor());
        framed->drawInto([&](GraphicsContext& g) {
            g.strokeRect({0.5, 0.5, frame.width() - 1, frame.height() - 1}, kPopoverEdgeColor, 1);
        });
        window_->setBackgroundPatternImage(framed);
    }
    content_->setFrameOrigin({0, 0});
    window_->contentView().addSubview(content_);
    window_->makeKeyAndOrderFront();
    owner_ = owner;
    if (behavior_ == PopoverBehavior::Transient) shownTransient() = this;
}

bool Popover::closePopoversShownFrom(Window& owner) {
    bool closed = false;
    for (Popover* p : std::vector<Popover*>(allPopovers()))
        if (p->owner_ == &owner && p->isShown()) {
            p->close();
            closed = true;
        }
    return closed;
}

void Popover::close() {
    if (shownTransient() == this) shownTransient() = nullptr;
    if (window_) window_->orderOut();
}

}  // namespace platform
