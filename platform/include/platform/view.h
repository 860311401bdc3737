// View: a rectangle in a window's tree of views. A view's frame lies in its superview's coordinates; its
// bounds are its own. A view that is not flipped has its origin at the lower-left corner with y up (the
// default); a flipped one has it at the upper-left corner with y down. Subclasses draw themselves by
// overriding draw(); subviews are drawn after their superview, in order, clipped to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/key_press.h"

namespace platform {

class GraphicsContext;
class Window;
class View;
using ViewPtr = std::shared_ptr<View>;

// How a view follows its superview's size changes: the flexible parts take up the change (split evenly
// when several are flexible); a view without a mask keeps its frame.
enum AutoresizingMask : unsigned {
    kViewNotSizable = 0,
    kViewMinXMargin = 1u << 0,
    kViewWidthSizable = 1u << 1,
    kViewMaxXMargin = 1u << 2,
    kViewMinYMargin = 1u << 3,
    kViewHeightSizable = 1u << 4,
    kViewMaxYMargin = 1u << 5,
};

// A press of the pointer's button on a view, or a drag with it held: where (in the window's picture and in
// the view's own coordinates) and, for a press, the how-manieth click of a run of quick clicks it is.
struct MouseEvent {
    Point locationInWindow;
    Point location;
    long clickCount = 1;
};

// The animation proxy of a view: it takes the final frame at once, so a laid-out tree is where its
// animation would end.
class ViewAnimator {
  public:
    explicit ViewAnimator(View& view) : view_(view) {}
    void setFrame(Rect frame);
    void setFrameOrigin(Point origin);

  private:
    View& view_;
};

class View : public std::enable_shared_from_this<View> {
  public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    void setFrameOrigin(Point origin) { setFrame({origin, frame_.size}); }
    void setFrameSize(Size size) { setFrame({frame_.origin, size}); }
    // The view's own coordinates: the frame's size at the bounds origin (moved by scrolling).
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBoundsOrigin(Point origin);

    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    ViewAnimator animator() { return ViewAnimator(*this); }

    virtual bool isFlipped() const { return flipped_; }
    void setFlipped(bool flipped) { flipped_ = flipped; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // A name tests and renderers can find the view by; empty unless set.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }

    View* superview() const { return superview_; }
    Window* window() const;
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    // Adds the view at the end (on top), taking it from its previous superview.
    void addSubview(const ViewPtr& view);
    void removeFromSuperview();
    void removeAllSubviews();
    // This view or the first of its descendants (depth first) with the identifier.
    View* findViewWithIdentifier(const std::string& id);
    template <class T>
    T* find(const std::string& id) {
        return dynamic_cast<T*>(findViewWithIdentifier(id));
    }

    bool needsDisplay() const { return needsDisplay_; }
    // Marking a view of a shown window tells the window presenter, which draws the window again.
    void setNeedsDisplay(bool flag = true);
    // How many times the view was marked for display: lets tests see that a redraw was asked for.
    long displayRequestCount() const { return displayRequests_; }
    void display();

    // Draws the view itself into `g`, in its own coordinates. The default draws nothing.
    virtual void draw(GraphicsContext& g);
    // Pointer tracking, for views that react to the pointer passing over them.
    virtual void mouseEntered() {}
    virtual void mouseExited() {}
    // A press of the pointer's button on the view (when no control under it took it); answer true to keep
    // it, false to pass it on to the superview. The default passes it on.
    virtual bool mouseDown(const MouseEvent&) { return false; }
    // The pointer moves with the button held after a press that this view kept.
    virtual void mouseDragged(const MouseEvent&) {}
    // The button is released after a press that this view kept.
    virtual void mouseUp(const MouseEvent&) {}

    // The keyboard focus. A view that accepts it takes the keys when clicked or reached with Tab (editable
    // text, enabled controls); the window asks the view that has it to resign first, which may refuse, and
    // the new one to become it, which may refuse too. The default accepts nothing.
    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }
    // A key pressed while the view has the keyboard focus; answer whether it was taken (one that is not goes
    // on to the window: Tab to the next view, Return to the default button, Escape to close).
    virtual bool keyDown(const KeyPress&) { return false; }
    // Whether the view has its window's keyboard focus now.
    bool isFirstResponder() const;

    // The view and its subviews rendered alone, at the view's size.
    ImagePtr renderImage();

    // The deepest shown view of this tree under `point` (in the superview's coordinates, whose direction
    // `superviewFlipped` gives), with the point in that view's own coordinates; null when the point is
    // outside this view. Later subviews lie on top of earlier ones.
    View* hitTest(Point point, bool superviewFlipped, Point* localPoint = nullptr);
    // A point in this view's coordinates in its window's picture (top-left origin, y down, as the window
    // renders); the point itself for a view that is in no window.
    Point convertToWindowPicture(Point point) const;
    // The inverse: a point of the window's picture in this view's coordinates.
    Point convertFromWindowPicture(Point point) const;

  private:
    friend class Window;
    void resizeSubviews(Size oldSize);
    Rect frame_;
    Point boundsOrigin_;
    unsigned autoresizing_ = kViewNotSizable;
    bool flipped_ = false;
    bool hidden_ = false;
    bool needsDisplay_ = true;
    long displayRequests_ = 0;
    std::string identifier_;
    std::string toolTip_;
    View* superview_ = nullptr;
    Window* window_ = nullptr;  // set on a window's content view only
    std::vector<ViewPtr> subviews_;
};

}  // namespace platform
