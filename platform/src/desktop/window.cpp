// Window: visibility states of the headless model and rendering of the content.
#include "platform/window.h"

#include <atomic>

#include "platform/window_presenter.h"

#include "cairo_access.h"
#include "view_render.h"

namespace platform {

namespace {

std::atomic<long> frontCounter{0};

void tell(Window& window, WindowChange change) {
    if (WindowPresenter* presenter = windowPresenter()) presenter->windowDidChange(window, change);
}

}  // namespace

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
    tell(*this, WindowChange::Destroyed);
    if (content_) content_->window_ = nullptr;
}

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    tell(*this, WindowChange::Title);
}

void Window::setFrame(Rect frame) {
    Rect old = frame_;
    frame_ = frame;
    content_->setFrame({0, 0, frame.width(), frame.height()});
    tell(*this, WindowChange::Frame);
    // The handlers may replace themselves or close the window.
    if (!(old.origin == frame.origin) && didMove_) {
        auto h = didMove_;
        h(*this);
    }
    if (!(old.size == frame.size) && didResize_) {
        auto h = didResize_;
        h(*this);
    }
}

void Window::setLevel(int level) {
    level_ = level;
    tell(*this, WindowChange::Level);
}

void Window::setOpaque(bool opaque) {
    opaque_ = opaque;
    tell(*this, WindowChange::Appearance);
}

void Window::setBackgroundColor(Color c) {
    background_ = c;
    tell(*this, WindowChange::Appearance);
}

void Window::setBackgroundPatternImage(ImagePtr image) {
    pattern_ = std::move(image);
    tell(*this, WindowChange::Appearance);
}

void Window::setContentView(ViewPtr view) {
    if (!view) return;
    content_->window_ = nullptr;
    content_ = std::move(view);
    content_->removeFromSuperview();
    content_->window_ = this;
    content_->setFrame({0, 0, frame_.width(), frame_.height()});
    tell(*this, WindowChange::Content);
}

void Window::makeKeyAndOrderFront() {
    visible_ = true;
    miniaturized_ = false;
    frontOrder_ = ++frontCounter;
    tell(*this, WindowChange::Shown);
    if (didBecomeKey_) {
        auto h = didBecomeKey_;
        h(*this);
    }
}

bool Window::keyDown(int keyCode) {
    if (!keyDown_) return false;
    auto h = keyDown_;
    return h(*this, keyCode);
}

void Window::orderOut() {
    visible_ = false;
    tell(*this, WindowChange::Hidden);
}

void Window::close() {
    if (!visible_ && !miniaturized_) return;
    if (willClose_) willClose_(*this);
    visible_ = false;
    miniaturized_ = false;
    tell(*this, WindowChange::Hidden);
}

void Window::miniaturize() {
    if (!visible_) return;
    visible_ = false;
    miniaturized_ = true;
    tell(*this, WindowChange::Miniaturized);
}

void Window::deminiaturize() {
    if (!miniaturized_) return;
    makeKeyAndOrderFront();
}

void Window::performClose() {
    closeButton_->performClick();
}

void renderWindow(const Window& window, cairo_t* cr) {
    cairo_save(cr);
    Color bg = window.backgroundColor();
    if (window.isOpaque()) bg.alpha = 1;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, bg.red, bg.green, bg.blue, bg.alpha);
    cairo_paint(cr);
    cairo_restore(cr);
    withContext(cr, [&](GraphicsContext& g) {
        if (ImagePtr pattern = window.backgroundPatternImage())
            g.drawTiledImage(*pattern, {0, 0, window.frame().width(), window.frame().height()});
    });
    renderViewTree(window.contentView(), cr);
}

ImagePtr Window::renderImage() const {
    ImagePtr image = Image::make(frame_.size);
    cairo_t* cr = cairo_create(surfaceOf(*image));
    renderWindow(*this, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surfaceOf(*image));
    return image;
}

View* Window::hitTest(Point picturePoint, Point* localPoint) const {
    // The picture stands for a flipped superview of the content view.
    return content_->hitTest(picturePoint, true, localPoint);
}

bool Window::writePNG(const std::string& path, NSErrorPtr* error) const {
    return renderImage()->writePNG(path, error);
}

}  // namespace platform
