// ImageView: placing the image in the bounds by its scaling rule.
#include "platform/image_view.h"

#include <algorithm>

#include "platform/graphics_context.h"

namespace platform {

Rect ImageView::imageRect() const {
    Rect b = bounds();
    if (!image_) return {};
    Size s = image_->size();
    if (s.width <= 0 || s.height <= 0) return {};
    double sx = 1, sy = 1;
    switch (scaling_) {
        case ImageScaling::AxesIndependently:
            return b;
        case ImageScaling::None:
            break;
        case ImageScaling::ProportionallyDown:
            sx = sy = std::min({1.0, b.width() / s.width, b.height() / s.height});
            break;
        case ImageScaling::ProportionallyUpOrDown:
            sx = sy = std::min(b.width() / s.width, b.height() / s.height);
            break;
    }
    Size d{s.width * sx, s.height * sy};
    return {b.minX() + (b.width() - d.width) / 2, b.minY() + (b.height() - d.height) / 2, d.width, d.height};
}

void ImageView::draw(GraphicsContext& g) {
    if (image_) g.drawImage(*image_, imageRect());
}

}  // namespace platform
