// ScrollView: scrolling is a move of the bounds origin, kept inside the document.
#include "platform/scroll_view.h"

#include <algorithm>

#include "platform/graphics_context.h"

namespace platform {

void ScrollView::setDocumentView(ViewPtr view) {
    if (document_) document_->removeFromSuperview();
    document_ = std::move(view);
    setBoundsOrigin({0, 0});
    if (document_) {
        document_->setFrameOrigin({0, 0});
        addSubview(document_);
    }
}

void ScrollView::scrollToPoint(Point origin) {
    if (document_) {
        Size doc = document_->frame().size, visible = contentSize();
        origin.x = std::clamp(origin.x, 0.0, std::max(0.0, doc.width - visible.width));
        origin.y = std::clamp(origin.y, 0.0, std::max(0.0, doc.height - visible.height));
    } else {
        origin = {0, 0};
    }
    setBoundsOrigin(origin);
}

void ScrollView::draw(GraphicsContext& g) {
    const Rect b = bounds();
    if (drawsBackground_) g.fillRect(b, background_);
    if (!hasVerticalScroller_ || !document_) return;
    const double docHeight = document_->frame().height(), visible = b.height();
    if (docHeight <= visible) return;
    // The knob's share of the track is the share of the document in sight; it runs from the document's start
    // (the view's minimum y, whichever way y runs) to its end.
    const double knob = std::max(16.0, visible * visible / docHeight);
    const double along = b.minY() / (docHeight - visible) * (visible - knob);
    g.fillRect({b.maxX() - kScrollerWidth, b.minY() + along, kScrollerWidth - 2, knob},
               Color::rgb(0.6, 0.6, 0.6));
}

}  // namespace platform
