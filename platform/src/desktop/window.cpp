// Window: visibility states of the headless model and rendering of the content.
#include "platform/window.h"

#include <atomic>

#include "cairo_access.h"
#include "view_render.h"

namespace platform {

namespace {
std::atomic<long> frontCounter{0};
}

int windowLevelForKey(int key) {
    switch (key) {
        case 4:  // normal
            return kNormalWindowLevel;
        case 5:  // floating
            return kFloatingWindowLevel;
        case kModalPanelWindowLevelKey:
            return kModalPanelWindowLevel;
        default:
            return kNormalWindowLevel;
    }
}

WindowPtr Window::make(Rect frame, unsigned styleMask) {
    return WindowPtr(new Window(frame, styleMask));
}

Window::Window(Rect frame, unsigned style) : frame_(frame), style_(style) {
    content_ = std::make_shared<View>(Rect{0, 0, frame.width(), frame.height()});
    content_->window_ = this;
    closeButton_ = std::make_shared<Button>(Rect{0, 0, 14, 14});
    closeButton_->setEnabled((style & kWindowStyleClosable) != 0);
    closeButton_->setAction([this](Control&) {
        if (shouldClose_ && !shouldClose_(*this)) return;
        close();
    });
}

Window::~Window() {
    if (content_) content_->window_ = nullptr;
}

void Window::setFrame(Rect frame) {
    frame_ = frame;
    content_->setFrame({0, 0, frame.width(), frame.height()});
}

void Window::setContentView(ViewPtr view) {
    if (!view) return;
    content_->window_ = nullptr;
    content_ = std::move(view);
    content_->removeFromSuperview();
    content_->window_ = this;
    content_->setFrame({0, 0, frame_.width(), frame_.height()});
}

void Window::makeKeyAndOrderFront() {
    visible_ = true;
    miniaturized_ = false;
    frontOrder_ = ++frontCounter;
}

void Window::orderOut() {
    visible_ = false;
}

void Window::close() {
    if (!visible_ && !miniaturized_) return;
    if (willClose_) willClose_(*this);
    visible_ = false;
    miniaturized_ = false;
}

void Window::miniaturize() {
    if (!visible_) return;
    visible_ = false;
    miniaturized_ = true;
}

void Window::deminiaturize() {
    if (!miniaturized_) return;
    makeKeyAndOrderFront();
}

void Window::performClose() {
    closeButton_->performClick();
}

ImagePtr Window::renderImage() const {
    ImagePtr image = Image::make(frame_.size);
    cairo_t* cr = cairo_create(surfaceOf(*image));
    Color bg = background_;
    if (opaque_) bg.alpha = 1;
    cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha);
    cairo_paint(cr);
    withContext(cr, [&](GraphicsContext& g) {
        if (pattern_) g.drawTiledImage(*pattern_, {0, 0, frame_.width(), frame_.height()});
    });
    renderViewTree(*content_, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surfaceOf(*image));
    return image;
}

bool Window::writePNG(const std::string& path, NSErrorPtr* error) const {
    return renderImage()->writePNG(path, error);
}

}  // namespace platform
