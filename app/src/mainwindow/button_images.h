// The panel buttons' images: an icon drawn centred over a background, and filled ellipses as backgrounds.
#pragma once

#include "platform/color.h"
#include "platform/image.h"

namespace tolvane {

// The background copied at full opacity over the whole image, then the icon drawn over it, centred. The
// image has the background's size (the icon's when there is no background); null when both are missing.
platform::ImagePtr mergingImagesBackground(const platform::ImagePtr& background,
                                           const platform::ImagePtr& overlay);

// An ellipse filling an image of the size.
platform::ImagePtr drawFillEllipseImageWithColor(platform::Color color, platform::Size size);

}  // namespace tolvane
