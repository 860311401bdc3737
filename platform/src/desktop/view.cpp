// View tree bookkeeping and rendering. A view's user space is reached from its superview's by moving to the
// frame origin, turning y over when the two differ in direction, then moving by the bounds origin.
#include "platform/view.h"

#include <algorithm>
#include <cmath>

#include "cairo_access.h"
#include "platform/window_presenter.h"
#include "view_render.h"

namespace platform {

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    for (auto& v : subviews_)
        v->superview_ = nullptr;
}

void View::setFrame(Rect frame) {
    Size old = frame_.size;
    frame_ = frame;
    if (!(old == frame.size)) resizeSubviews(old);
    display();
}

namespace {

// One axis of the autoresizing rule: the change `delta` goes to the flexible parts, shared evenly.
void resizeAxis(double& origin, double& length, double delta, bool minFlexible, bool sizeFlexible,
                bool maxFlexible) {
    int parts = int(minFlexible) + int(sizeFlexible) + int(maxFlexible);
    if (parts == 0) return;
    double share = delta / parts;
    if (minFlexible) origin += share;
    if (sizeFlexible) length = std::max(0.0, length + share);
}

}  // namespace

void View::resizeSubviews(Size oldSize) {
    double dw = frame_.size.width - oldSize.width, dh = frame_.size.height - oldSize.height;
    for (auto& child : subviews_) {
        unsigned m = child->autoresizing_;
        if (m == kViewNotSizable) continue;
        Rect f = child->frame_;
        resizeAxis(f.origin.x, f.size.width, dw, m & kViewMinXMargin, m & kViewWidthSizable,
                   m & kViewMaxXMargin);
        // The "min" margin lies at the smaller y: the bottom in a view that is not flipped, the top
        // otherwise.
        resizeAxis(f.origin.y, f.size.height, dh, m & kViewMinYMargin, m & kViewHeightSizable,
                   m & kViewMaxYMargin);
        child->setFrame(f);
    }
}

void ViewAnimator::setFrame(Rect frame) {
    view_.setFrame(frame);
}

void ViewAnimator::setFrameOrigin(Point origin) {
    view_.setFrameOrigin(origin);
}

void View::setNeedsDisplay(bool flag) {
    needsDisplay_ = flag;
    if (!flag) return;
    WindowPresenter* presenter = windowPresenter();
    if (!presenter) return;
    Window* w = window();
    if (w && w->isVisible()) presenter->windowDidChange(*w, WindowChange::Content);
}

void View::display() {
    ++displayRequests_;
    setNeedsDisplay(true);
}

void View::setBoundsOrigin(Point origin) {
    boundsOrigin_ = origin;
    display();
}

void View::setHidden(bool hidden) {
    hidden_ = hidden;
    display();
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    return v->window_;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

void View::addSubview(const ViewPtr& view) {
    if (!view || view.get() == this) return;
    ViewPtr keep = view;  // the old superview may hold the only other reference
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(view);
    display();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    superview_ = nullptr;
    auto& list = parent->subviews_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const ViewPtr& v) { return v.get() == this; }),
               list.end());
    parent->display();
}

void View::removeAllSubviews() {
    auto old = std::move(subviews_);
    subviews_.clear();
    for (auto& v : old)
        v->superview_ = nullptr;
    display();
}

View* View::findViewWithIdentifier(const std::string& id) {
    if (identifier_ == id) return this;
    for (auto& v : subviews_)
        if (View* found = v->findViewWithIdentifier(id)) return found;
    return nullptr;
}

void View::draw(GraphicsContext&) {}

View* View::hitTest(Point point, bool superviewFlipped, Point* localPoint) {
    if (hidden_ || !frame_.contains(point)) return nullptr;
    // The steps of the drawing transform, undone: frame origin, direction, bounds origin.
    Point local{point.x - frame_.minX(), point.y - frame_.minY()};
    if (isFlipped() != superviewFlipped) local.y = frame_.height() - local.y;
    local.x += boundsOrigin_.x;
    local.y += boundsOrigin_.y;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (View* hit = (*it)->hitTest(local, isFlipped(), localPoint)) return hit;
    if (localPoint) *localPoint = local;
    return this;
}

Point View::convertToWindowPicture(Point point) const {
    const View* v = this;
    Point p = point;
    while (v) {
        // The drawing transform of one view: bounds origin, direction, frame origin.
        const View* parent = v->superview_;
        bool parentFlipped = parent ? parent->isFlipped() : true;
        p.x -= v->boundsOrigin_.x;
        p.y -= v->boundsOrigin_.y;
        if (v->isFlipped() != parentFlipped) p.y = v->frame_.height() - p.y;
        p.x += v->frame_.minX();
        p.y += v->frame_.minY();
        if (!parent && !v->window_) return point;
        v = parent;
    }
    return p;
}

Point View::convertFromWindowPicture(Point point) const {
    std::vector<const View*> chain;  // from the content view down to this one
    for (const View* v = this; v; v = v->superview_)
        chain.insert(chain.begin(), v);
    if (!chain.front()->window_) return point;
    Point p = point;
    bool parentFlipped = true;
    for (const View* v : chain) {
        p = {p.x - v->frame_.minX(), p.y - v->frame_.minY()};
        if (v->isFlipped() != parentFlipped) p.y = v->frame_.height() - p.y;
        p = {p.x + v->boundsOrigin_.x, p.y + v->boundsOrigin_.y};
        parentFlipped = v->isFlipped();
    }
    return p;
}

void renderViewTree(View& view, cairo_t* cr) {
    if (view.isHidden()) return;
    Rect f = view.frame();
    cairo_save(cr);
    cairo_rectangle(cr, f.minX(), f.minY(), f.width(), f.height());
    cairo_clip(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool parentFlipped = m.yy > 0;
    cairo_translate(cr, f.minX(), f.minY());
    if (view.isFlipped() != parentFlipped) {
        cairo_translate(cr, 0, f.height());
        cairo_scale(cr, 1, -1);
    }
    Rect b = view.bounds();
    cairo_translate(cr, -b.minX(), -b.minY());
    withContext(cr, [&](GraphicsContext& g) { view.draw(g); });
    auto children = view.subviews();  // drawing must not be upset by a view that changes the tree
    for (auto& child : children)
        renderViewTree(*child, cr);
    cairo_restore(cr);
    view.setNeedsDisplay(false);
}

ImagePtr View::renderImage() {
    ImagePtr image = Image::make(frame_.size);
    cairo_t* cr = cairo_create(surfaceOf(*image));
    cairo_translate(cr, -frame_.minX(), -frame_.minY());  // the device stands in for a flipped superview
    renderViewTree(*this, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surfaceOf(*image));
    return image;
}

}  // namespace platform
