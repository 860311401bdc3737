// InkTestingTool: the writing guide shown at start until the user turns it off. The pad's ink is drawn
// into a picture while the user writes; buttons clear it, start the program, and skip the guide next time.
#pragma once

#include <memory>

#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace tolvane {

class InkTestingTool;

class InkTestingToolDelegate {
  public:
    virtual ~InkTestingToolDelegate() = default;
    virtual void inkTestingToolPanelClose(InkTestingTool&) {}
    virtual void inkTestingToolPanelErase(InkTestingTool&) {}
};

// Draws normally, then fills the area with white.
class InkTestingBackgroundView : public platform::View {
  public:
    using View::View;
    void draw(platform::GraphicsContext& g) override;
};

class InkTestingTool {
  public:
    // init and awakeFromNib: the window and its parts.
    InkTestingTool();

    void setDelegate(InkTestingToolDelegate* delegate) { delegate_ = delegate; }
    platform::Window& window() const { return *window_; }

    // A pen report in pad units (0..65535) with the pen state.
    void setStrokePoint(platform::Point point, bool penDown);
    void cleanStrokeImageView();

    void startApplicationButtonAction();
    void onEraseImageButtonAction();
    void onShowAtStartButtonAction();

    platform::Button& showButton() const { return *showButton_; }
    platform::Button& clearButton() const { return *clearButton_; }
    platform::Button& startButton() const { return *startButton_; }
    const platform::ImagePtr& strokeImage() const { return strokeImage_; }
    platform::ImageView& strokeImageView() const { return *strokeImageView_; }
    platform::Point prePoint() const { return prePoint_; }

  private:
    void showOrHideShowButton();

    bool isPenDown_ = false;
    InkTestingToolDelegate* delegate_ = nullptr;
    platform::WindowPtr window_;
    std::shared_ptr<platform::Button> showButton_, clearButton_, startButton_;
    std::shared_ptr<platform::ImageView> strokeImageView_;
    std::shared_ptr<InkTestingBackgroundView> backgroundView_;
    std::shared_ptr<platform::TextField> panelTitle_;
    std::shared_ptr<platform::TextView> contentLabel_;  // wrapped by word in the guide's width
    platform::BezierPath currentPath_;
    platform::ImagePtr strokeImage_;
    platform::Point prePoint_;
};

}  // namespace tolvane
