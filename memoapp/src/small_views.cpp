// Small views and windows of the memo application.
#include "memoapp/small_views.h"

#include "memoapp/hex_color.h"
#include "platform/graphics_context.h"

namespace memoapp {

namespace {

const std::string kKeyWindowMark = "ActivedWindow";

}  // namespace

platform::WindowPtr ActivedWindow::make(platform::Rect frame, unsigned styleMask) {
    auto window = platform::Window::make(frame, styleMask);
    window->contentView().setIdentifier(kKeyWindowMark);
    return window;
}

bool ActivedWindow::canBecomeKeyWindow(const platform::Window& window) {
    return (window.styleMask() & platform::kWindowStyleTitled) != 0 ||
           window.contentView().identifier() == kKeyWindowMark;
}

bool MoveImageView::mouseDown(const platform::MouseEvent& event) {
    grab_ = event.locationInWindow;
    return true;
}

void MoveImageView::mouseDragged(const platform::MouseEvent& event) {
    platform::Window* w = window();
    if (!w) return;
    // The picture's y runs down, the screen's up.
    platform::Rect f = w->frame();
    w->setFrameOrigin(
        {f.minX() + event.locationInWindow.x - grab_.x, f.minY() - (event.locationInWindow.y - grab_.y)});
}

void VerticalLine::draw(platform::GraphicsContext& g) {
    Button::draw(g);
    g.fillRect(bounds(), platform::Color::rgb(2.0 / 3, 2.0 / 3, 2.0 / 3));
}

void MainToolView::draw(platform::GraphicsContext& g) {
    View::draw(g);
    g.fillRect(bounds(), HexColor::colorWithHexColorString(std::string("63c1cf")));
}

void MemoScrollView::draw(platform::GraphicsContext& g) {
    ScrollView::draw(g);
    platform::Rect b = bounds();
    g.fillRect(b, HexColor::colorWithHexColorString(std::string("fcfffe")));
    g.strokeRect(b, HexColor::colorWithHexColorString(std::string("acd6d5")), 2);
}

}  // namespace memoapp
