// The calibration window on the window model.
#include "windows/calibration_window_view.h"

#include <algorithm>

#include "platform/localization.h"

namespace tolvane {

namespace {

// The window's width, the tip image's place, and where the tip stands over it: at least one line high,
// 20 points under the window's top.
constexpr double kCalibrationWidth = 480;
const platform::Rect kCalibrationImageFrame{20, 20, 440, 240};
constexpr double kTipBottom = 270, kTipLeastHeight = 30, kCalibrationTopMargin = 20;

}  // namespace

CalibrationWindowView::CalibrationWindowView() {
    window_ = platform::Window::make(
        {0, 0, kCalibrationWidth, kTipBottom + kTipLeastHeight + kCalibrationTopMargin});
    window_->center();
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    // The tip wraps at the window's width in whatever language it is shown.
    tip_ = std::make_shared<platform::TextView>(platform::Rect{
        kCalibrationImageFrame.minX(), kTipBottom, kCalibrationImageFrame.width(), kTipLeastHeight});
    image_ = std::make_shared<platform::ImageView>(kCalibrationImageFrame);
    window_->contentView().addSubview(tip_);
    window_->contentView().addSubview(image_);
    window_->closeButton().setAction([this](platform::Control&) {
        if (controller_) controller_->performClose();
    });
}

CalibrationWindowView::~CalibrationWindowView() {
    paddriver::CalibrationWindowController::setObserver(nullptr);
}

void CalibrationWindowView::install() {
    paddriver::CalibrationWindowController::setObserver(this);
    paddriver::CalibrationWindowController::setLocalizer(
        [](const std::string& text) { return platform::localizedString(text); });
}

void CalibrationWindowView::show(paddriver::CalibrationWindowController& controller) {
    window_->setTitle(controller.windowTitle());
    tip_->setString(controller.calibrationTipsTextField());
    // The window grows by the lines the tip needs beyond one; once shown, its top stays where it is.
    const double tipHeight = std::max(kTipLeastHeight, tip_->heightForText());
    tip_->setFrameSize({kCalibrationImageFrame.width(), tipHeight});
    const double height = kTipBottom + tipHeight + kCalibrationTopMargin;
    const platform::Rect f = window_->frame();
    if (height != f.height()) {
        if (window_->isVisible()) {
            window_->setFrame({f.minX(), f.maxY() - height, f.width(), height});
        } else {
            window_->setContentSize({f.width(), height});
            window_->center();
        }
    }
    const platform::Value& tip = controller.tipsImageView();
    image_->setImage(tip.string() ? platform::Image::named(*tip.string()) : nullptr);
}

void CalibrationWindowView::calibrationWindowDidOpen(paddriver::CalibrationWindowController& controller) {
    controller_ = &controller;
    ++openings_;
    show(controller);
    window_->makeKeyAndOrderFront();
}

void CalibrationWindowView::calibrationWindowDidChange(paddriver::CalibrationWindowController& controller) {
    show(controller);
}

void CalibrationWindowView::calibrationWindowDidClose(paddriver::CalibrationWindowController&) {
    controller_ = nullptr;
    window_->orderOut();
}

}  // namespace tolvane
