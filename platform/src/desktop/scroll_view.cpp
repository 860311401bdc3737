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
    if (drawsBackground_) g.fillRect(bounds(), background_);
}

}  // namespace platform
