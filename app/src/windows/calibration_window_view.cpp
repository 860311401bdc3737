// The calibration window on the window model.
#include "windows/calibration_window_view.h"

#include "platform/localization.h"

namespace tolvane {

CalibrationWindowView::CalibrationWindowView() {
    window_ = platform::Window::make({0, 0, 480, 320});
    window_->center();
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    tip_ = platform::TextField::label({20, 270, 440, 30}, "");
    image_ = std::make_shared<platform::ImageView>(platform::Rect{20, 20, 440, 240});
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
    tip_->setStringValue(controller.calibrationTipsTextField());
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
