// ImageView: a view that shows an image, scaled into its bounds and centred.
#pragma once

#include "platform/view.h"

namespace platform {

enum class ImageScaling {
    ProportionallyDown,  // shrink to fit, keeping the aspect ratio; never enlarge
    AxesIndependently,   // fill the bounds
    None,                // natural size
    ProportionallyUpOrDown,
};

class ImageView : public View {
  public:
    explicit ImageView(Rect frame = {}) : View(frame) {}
    ImagePtr image() const { return image_; }
    void setImage(ImagePtr image) {
        image_ = std::move(image);
        display();
    }
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling s) { scaling_ = s; }

    // Where the image is drawn for the current bounds.
    Rect imageRect() const;
    void draw(GraphicsContext& g) override;

  private:
    ImagePtr image_;
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
};

}  // namespace platform
