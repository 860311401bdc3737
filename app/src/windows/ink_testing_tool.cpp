// The writing guide's window, drawing and buttons.
#include "windows/ink_testing_tool.h"

#include <algorithm>
#include <cmath>

#include "hex_color.h"
#include "platform/graphics_context.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

using platform::localizedString;

namespace {

constexpr double kWidth = 480, kHeight = 400;
// The advice's lowest line stands this high, over the writing area.
constexpr double kLabelBottom = 326;
const platform::Rect kStrokeViewFrame{40, 80, 400, 240};

// Narrowed to single precision, then rounded half away from zero.
double roundedFloat(double v) {
    return std::round(static_cast<float>(v));
}

}  // namespace

void InkTestingBackgroundView::draw(platform::GraphicsContext& g) {
    View::draw(g);
    g.fillRect(bounds(), platform::Color::white());
}

InkTestingTool::InkTestingTool() {
    window_ = platform::Window::make({0, 0, kWidth, kHeight}, platform::kWindowStyleTitled);
    window_->setTitle(localizedString("Ink Testing Tool"));
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    auto& content = window_->contentView();

    // The advice wraps at the guide's width in whatever language it is shown; the window grows by the lines
    // it needs beyond two.
    contentLabel_ = std::make_shared<platform::TextView>(platform::Rect{40, kLabelBottom, 400, 30});
    contentLabel_->setString(
        localizedString("Please make sure to apply enough pressure when writing on the writng pad to ensure "
                        "high recognition accuracy."));
    const double labelHeight = std::max(30.0, contentLabel_->heightForText());
    contentLabel_->setFrameSize({400, labelHeight});
    panelTitle_ = platform::TextField::label({40, kLabelBottom + labelHeight + 4, 400, 24},
                                             localizedString("Writing Guide"));
    window_->setContentSize({kWidth, panelTitle_->frame().maxY() + 16});
    window_->center();
    backgroundView_ = std::make_shared<InkTestingBackgroundView>(kStrokeViewFrame);
    strokeImageView_ = std::make_shared<platform::ImageView>(kStrokeViewFrame);
    strokeImageView_->setImageScaling(platform::ImageScaling::AxesIndependently);
    showButton_ = std::make_shared<platform::Button>(platform::Rect{40, 46, 400, 20},
                                                     localizedString("Do not show next start"));
    showButton_->setButtonType(platform::ButtonType::Switch);
    clearButton_ = std::make_shared<platform::Button>(platform::Rect{40, 10, 190, 28},
                                                      localizedString("Clear and Re-write"));
    startButton_ = std::make_shared<platform::Button>(platform::Rect{250, 10, 190, 28},
                                                      localizedString("Start to Use Program"));
    for (const auto& v :
         std::initializer_list<platform::ViewPtr>{panelTitle_, contentLabel_, backgroundView_,
                                                  strokeImageView_, showButton_, clearButton_, startButton_})
        content.addSubview(v);
    showButton_->setIdentifier("showButton");
    clearButton_->setIdentifier("clearButton");
    startButton_->setIdentifier("startButton");
    startButton_->setAction([this](platform::Control&) { startApplicationButtonAction(); });
    clearButton_->setAction([this](platform::Control&) { onEraseImageButtonAction(); });
    showButton_->setAction([this](platform::Control&) { onShowAtStartButtonAction(); });

    strokeImage_ = platform::Image::make(strokeImageView_->frame().size, platform::Color::clear());
    strokeImageView_->setImage(strokeImage_);
    window_->setBackgroundColor(HexColor::colorWithHexColorString(std::string("63c1cf")));
    showOrHideShowButton();
}

void InkTestingTool::showOrHideShowButton() {
    showButton_->setHidden(
        !platform::UserDefaults::standardUserDefaults().boolForKey(kKeyNameInkTextingTool));
}

void InkTestingTool::setStrokePoint(platform::Point point, bool penDown) {
    const double w = strokeImageView_->frame().width(), h = strokeImageView_->frame().height();
    const platform::Point p{roundedFloat(w / 65535.0 * point.x), roundedFloat(h - h / 65535.0 * point.y)};
    if (penDown && isPenDown_ && !(p == prePoint_)) {
        platform::BezierPath segment;
        segment.setLineWidth(2);
        segment.moveTo(prePoint_);
        segment.lineTo(p);
        strokeImage_->drawInto(
            [&](platform::GraphicsContext& g) { g.strokePath(segment, platform::Color::black()); });
    }
    prePoint_ = p;
    isPenDown_ = penDown;
    currentPath_.removeAllPoints();
    strokeImageView_->display();
}

void InkTestingTool::cleanStrokeImageView() {
    strokeImage_->fill(platform::Color::clear());
    strokeImageView_->display();
}

void InkTestingTool::startApplicationButtonAction() {
    if (delegate_) delegate_->inkTestingToolPanelClose(*this);
    showOrHideShowButton();
}

void InkTestingTool::onEraseImageButtonAction() {
    if (delegate_) delegate_->inkTestingToolPanelErase(*this);
}

void InkTestingTool::onShowAtStartButtonAction() {
    auto& d = platform::UserDefaults::standardUserDefaults();
    d.setObject(showButton_->state() != platform::kControlStateOn, kKeyNameInkTextingTool);
    d.synchronize();
}

}  // namespace tolvane
