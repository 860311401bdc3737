// The small view and window classes of the memo application's windows: a window that takes the keys also
// borderless, a flipped view, an image view that moves its window, the grey separator of the day groups,
// the tool bar's and the scroll views' backgrounds, and the helpers the memo windows share for posting
// notifications and reaching their delegates.
#pragma once

#include <memory>
#include <string>

#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/notification_center.h"
#include "platform/scroll_view.h"
#include "platform/view.h"
#include "platform/window.h"

namespace memoapp {

// A window that can become the key window, also when borderless. The window model gives the keys to the
// window in front, so this only marks the windows that take them.
struct ActivedWindow {
    static platform::WindowPtr make(platform::Rect frame, unsigned styleMask);
    static bool canBecomeKeyWindow(const platform::Window& window);
};

class FlippedView : public platform::View {
  public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// Dragging the image drags its window.
class MoveImageView : public platform::ImageView {
  public:
    using ImageView::ImageView;
    bool mouseDown(const platform::MouseEvent& event) override;
    void mouseDragged(const platform::MouseEvent& event) override;

  private:
    platform::Point grab_;  // the pointer's place in the window's picture at the press
};

// The button's drawing, then its dirty area in light grey.
class VerticalLine : public platform::Button {
  public:
    using Button::Button;
    void draw(platform::GraphicsContext& g) override;
};

// The main window's tool bar: filled with "63c1cf".
class MainToolView : public platform::View {
  public:
    using View::View;
    void draw(platform::GraphicsContext& g) override;
};

// A scroll view filled with "fcfffe" and outlined by a 2-point line in "acd6d5".
class MemoScrollView : public platform::ScrollView {
  public:
    using ScrollView::ScrollView;
    void draw(platform::GraphicsContext& g) override;
};

// The view as the object of a notification: a Value holding the view when it is owned by a shared
// pointer (the views of these windows always are) and derives from platform::Object.
template <class T>
platform::Value notificationObject(T& view) {
    std::shared_ptr<platform::View> self = view.weak_from_this().lock();
    if (!self) return {};
    return platform::Value(std::static_pointer_cast<T>(self));
}

// The view a notification names as its object, if it is a T.
template <class T>
std::shared_ptr<T> notificationView(const platform::Notification& n) {
    auto object = n.object.objectAs<T>();
    return std::const_pointer_cast<T>(object);
}

}  // namespace memoapp
