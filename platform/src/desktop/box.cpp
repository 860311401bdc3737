// Boxes and separator lines.
#include "platform/box.h"

#include "platform/graphics_context.h"

namespace platform {

void Box::setContentView(ViewPtr view) {
    if (content_) content_->removeFromSuperview();
    content_ = std::move(view);
    if (!content_) return;
    content_->setFrameOrigin({0, 0});
    addSubview(content_);
}

bool Box::drawsAsLine() const {
    return title_.empty() &&
           (boxType_ == BoxType::Separator || frame().height() <= 2 || frame().width() <= 2);
}

void Box::draw(GraphicsContext& g) {
    Rect b = bounds();
    const Color dark = Color::rgb(0.62, 0.62, 0.62), light = Color::rgb(1, 1, 1, 0.8);
    if (drawsAsLine()) {
        if (b.width() >= b.height()) {
            g.fillRect({b.minX(), b.minY(), b.width(), 1}, dark);
            if (b.height() >= 2) g.fillRect({b.minX(), b.minY() + 1, b.width(), 1}, light);
        } else {
            g.fillRect({b.minX(), b.minY(), 1, b.height()}, dark);
            if (b.width() >= 2) g.fillRect({b.minX() + 1, b.minY(), 1, b.height()}, light);
        }
        return;
    }
    if (borderType_ != BorderType::None)
        g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}, dark, 1);
}

}  // namespace platform
