// Window: visibility states of the headless model and rendering of the content.
#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/screen.h"
#include "platform/text_field.h"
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
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (sheet_) sheet_->sheetParent_ = nullptr;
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
    if (!(old.origin == frame.origin)) desktopPlaces_ = false;
    content_->setFrame({0, 0, frame.width(), frame.height()});
    tell(*this, WindowChange::Frame);
    // Children keep their place beside this window; a sheet stays on its top edge.
    const double dx = frame.minX() - old.minX(), dy = frame.minY() - old.minY();
    if (dx != 0 || dy != 0) {
        auto children = children_;
        for (auto& child : children)
            child->setFrameOrigin({child->frame_.minX() + dx, child->frame_.minY() + dy});
    }
    if (sheet_ && !(old == frame)) {
        Rect f = sheet_->frame_;
        sheet_->setFrameOrigin({frame.minX() + (frame.width() - f.width()) / 2, frame.maxY() - f.height()});
    }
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

void Window::center() {
    const Rect area = parent_ ? parent_->frame() : mainScreenVisibleFrame();
    const double x = area.minX() + (area.width() - frame_.width()) / 2;
    const double y = parent_ ? area.minY() + (area.height() - frame_.height()) / 2
                             : area.minY() + (area.height() - frame_.height()) * 2 / 3;
    setFrameOrigin({std::round(x), std::round(y)});
    desktopPlaces_ = parent_ == nullptr;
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
    // A sheet stays attached while its window is out of sight and comes back with it, on top.
    if (sheet_) sheet_->makeKeyAndOrderFront();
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
    auto children = children_;
    for (auto& child : children)
        child->orderOut();
    if (sheet_) sheet_->orderOut();
}

void Window::beginSheet(const WindowPtr& sheet, std::function<void(long)> completion) {
    if (!sheet || sheet_ || sheet.get() == this || sheet->sheetParent_) return;
    sheet_ = sheet;
    sheetCompletion_ = std::move(completion);
    sheet->sheetParent_ = this;
    Rect f = sheet->frame_;
    sheet->setFrameOrigin({frame_.minX() + (frame_.width() - f.width()) / 2, frame_.maxY() - f.height()});
    sheet->makeKeyAndOrderFront();
}

void Window::endSheet(Window& sheet, long returnCode) {
    if (sheet_.get() != &sheet) return;
    // The sheet lives until its completion has run, even when that drops the last other reference.
    WindowPtr ended = std::move(sheet_);
    sheet_.reset();
    ended->sheetParent_ = nullptr;
    ended->orderOut();
    auto completion = std::move(sheetCompletion_);
    sheetCompletion_ = nullptr;
    if (completion) completion(returnCode);
}

void Window::addChildWindow(const WindowPtr& child) {
    if (!child || child.get() == this) return;
    for (Window* w = this; w; w = w->parent_)
        if (w == child.get()) return;  // no loops
    if (child->parent_ == this) return;
    if (child->parent_) child->parent_->removeChildWindow(*child);
    child->parent_ = this;
    child->desktopPlaces_ = false;
    children_.push_back(child);
    if (visible_ && child->visible_) child->orderFront();
}

void Window::removeChildWindow(Window& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != &child) continue;
        WindowPtr keep = *it;
        children_.erase(it);
        keep->parent_ = nullptr;
        return;
    }
}

View* Window::firstResponder() const {
    auto view = firstResponder_.lock();
    return view && view->window() == this ? view.get() : nullptr;
}

namespace {

bool showsInWindow(const View& view) {
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden()) return false;
    return true;
}

// The shared pointer the tree holds the view by.
ViewPtr sharedOf(Window& window, View* view) {
    View* parent = view->superview();
    if (!parent) return view == &window.contentView() ? window.contentViewPtr() : nullptr;
    for (const auto& child : parent->subviews())
        if (child.get() == view) return child;
    return nullptr;
}

struct KeyViewPlace {
    View* view;
    Rect rect;  // in the window's picture, y down
};

void collectKeyViews(View& view, std::vector<KeyViewPlace>& out) {
    if (view.isHidden()) return;
    if (view.acceptsFirstResponder()) {
        Rect b = view.bounds();
        Point a = view.convertToWindowPicture(b.origin),
              c = view.convertToWindowPicture({b.maxX(), b.maxY()});
        out.push_back(
            {&view, {std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)}});
    }
    for (const auto& child : view.subviews())
        collectKeyViews(*child, out);
}

Button* findButton(View& view, const std::string& key) {
    if (view.isHidden()) return nullptr;
    if (auto* button = dynamic_cast<Button*>(&view);
        button && button->isEnabled() && button->keyEquivalent() == key)
        return button;
    for (const auto& child : view.subviews())
        if (Button* found = findButton(*child, key)) return found;
    return nullptr;
}

}  // namespace

bool Window::makeFirstResponder(View* view) {
    View* current = firstResponder();
    if (view == current) return true;
    if (view && (view->window() != this || !view->acceptsFirstResponder() || !showsInWindow(*view)))
        return false;
    ViewPtr shared = view ? sharedOf(*this, view) : nullptr;
    if (view && !shared) return false;
    if (current && !current->resignFirstResponder()) return false;
    firstResponder_.reset();
    if (current) current->display();
    if (!view) return true;
    firstResponder_ = shared;
    if (!view->becomeFirstResponder()) {
        firstResponder_.reset();
        return false;
    }
    view->display();
    return true;
}

std::vector<View*> Window::keyViewLoop() const {
    std::vector<KeyViewPlace> places;
    collectKeyViews(*content_, places);
    std::stable_sort(places.begin(), places.end(), [](const KeyViewPlace& a, const KeyViewPlace& b) {
        return a.rect.minY() < b.rect.minY();
    });
    // Rows: a view whose middle lies above the bottom of the row's first view stands in that row.
    std::vector<View*> loop;
    for (std::size_t i = 0; i < places.size();) {
        const double rowBottom = places[i].rect.maxY();
        std::size_t j = i + 1;
        while (j < places.size() && places[j].rect.minY() + places[j].rect.height() / 2 < rowBottom)
            ++j;
        std::stable_sort(
            places.begin() + static_cast<long>(i), places.begin() + static_cast<long>(j),
            [](const KeyViewPlace& a, const KeyViewPlace& b) { return a.rect.minX() < b.rect.minX(); });
        for (std::size_t k = i; k < j; ++k)
            loop.push_back(places[k].view);
        i = j;
    }
    return loop;
}

bool Window::selectNextKeyView(bool forward) {
    const std::vector<View*> loop = keyViewLoop();
    if (loop.empty()) return false;
    View* current = firstResponder();
    auto at = std::find(loop.begin(), loop.end(), current);
    const std::size_t n = loop.size();
    std::size_t start =
        at == loop.end() ? (forward ? n - 1 : 0) : static_cast<std::size_t>(at - loop.begin());
    for (std::size_t step = 1; step <= n; ++step) {
        View* next = loop[(start + (forward ? step : n - step)) % n];
        if (next == current) return true;
        if (!makeFirstResponder(next)) {
            if (firstResponder() == current && current) return false;  // the focused view kept the focus
            continue;
        }
        // A text field reached with the keyboard has its whole text selected, ready to be typed over.
        if (auto* field = dynamic_cast<TextField*>(next)) field->setAllSelected(true);
        return true;
    }
    return false;
}

void Window::setShowsFocusRing(bool shows) {
    if (showsFocusRing_ == shows) return;
    showsFocusRing_ = shows;
    if (View* v = firstResponder()) v->display();
}

Button* Window::buttonWithKeyEquivalent(const std::string& key) const {
    if (key.empty()) return nullptr;
    return findButton(*content_, key);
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
