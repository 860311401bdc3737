// Composing button images.
#include "mainwindow/button_images.h"

#include "platform/graphics_context.h"

namespace tolvane {

platform::ImagePtr mergingImagesBackground(const platform::ImagePtr& background,
                                           const platform::ImagePtr& overlay) {
    if (!background && !overlay) return nullptr;
    const platform::Size size = background ? background->size() : overlay->size();
    auto image = platform::Image::make(size);
    image->drawInto([&](platform::GraphicsContext& g) {
        if (background) g.drawImage(*background, {{0, 0}, size}, platform::CompositingOperation::Copy, 1);
        if (overlay) {
            const platform::Size o = overlay->size();
            g.drawImage(*overlay, {{(size.width - o.width) / 2, (size.height - o.height) / 2}, o},
                        platform::CompositingOperation::SourceOver, 1);
        }
    });
    return image;
}

platform::ImagePtr drawFillEllipseImageWithColor(platform::Color color, platform::Size size) {
    auto image = platform::Image::make(size);
    image->drawInto([&](platform::GraphicsContext& g) { g.fillEllipse({{0, 0}, size}, color); });
    return image;
}

}  // namespace tolvane
