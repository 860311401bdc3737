// The calibration window's steps and its modal run on the main queue.
#include "paddriver/calibration_window_controller.h"

#include "platform/main_loop.h"

namespace paddriver {

namespace {
// Steps a calibration window through its tips and blocks the caller of runModal until the window
// has ended. Points arrive through nextStep, which either shows the next tip or closes the window,
// and both kinds of closing end in closeWithCode. That method sets ended_, the flag the modal loop
// waits on. The observer and the localizer are shared by all controllers; the observer is held as
// a bare pointer, so it must stay alive until it is replaced or cleared with null.
CalibrationWindowObserver* gObserver = nullptr;

// A function-local static is built on first use, so it works whatever the order of static
// initialization.
std::function<std::string(const std::string&)>& localizer() {
    static std::function<std::string(const std::string&)> fn;
    return fn;
}

std::string localized(const char* text) {
    const auto& fn = localizer();
    return fn ? fn(text) : std::string(text);
}

// A modal run waits for the person at the pad, however long that takes.
constexpr double kModalRunLimitSeconds = 365.0 * 24 * 3600;
}  // namespace

void CalibrationWindowController::setObserver(CalibrationWindowObserver* observer) {
    gObserver = observer;
}

void CalibrationWindowController::setLocalizer(std::function<std::string(const std::string&)> fn) {
    localizer() = std::move(fn);
}

CalibrationWindowController::CalibrationWindowController(TipImages tipImages)
    : imgTips_(std::move(tipImages)) {}

CalibrationWindowController::~CalibrationWindowController() {
    // A window destroyed while visible still tells the observer that it closed.
    if (visible_) closeWithCode(1);
}

void CalibrationWindowController::awakeFromNib() {
    if (!imgTips_.empty()) tipsImageView_ = imgTips_.front();
    windowTitle_ = localized(kCalibrationWindowTitle);
    calibrationTipsTextField_ = localized(kCalibrationFirstTip);
}

std::int32_t CalibrationWindowController::runModal() {
    awakeFromNib();
    visible_ = true;
    running_ = true;
    // Cleared before the observer hears of the opening: if it closes the window from inside that
    // call, ended_ stays true and the wait below can end at once.
    ended_ = false;
    if (gObserver) gObserver->calibrationWindowDidOpen(*this);
    platform::MainLoop::main().runUntil([this] { return ended_; }, kModalRunLimitSeconds);
    running_ = false;
    return code_;
}

// With four images, points one to three show images 1 to 3 and the fourth closes with code 0. With
// none, the first point closes.
bool CalibrationWindowController::nextStep(CalibrationPoint point) {
    if (!visible_) return true;  // a point that was on its way when the window closed
    calibrationPoints_.push_back(point);
    if (calibrationPoints_.size() < imgTips_.size()) {
        calibrationTipsTextField_ = localized(kCalibrationNextTip);
        tipsImageView_ = imgTips_[calibrationPoints_.size()];
        if (gObserver) gObserver->calibrationWindowDidChange(*this);
    } else {
        closeWithCode(0);
    }
    return true;
}

bool CalibrationWindowController::windowShouldClose() {
    closeWithCode(1);
    return true;
}

void CalibrationWindowController::performClose() {
    if (visible_) windowShouldClose();
}

void CalibrationWindowController::closeWithCode(std::int32_t code) {
    // Only the first close counts, so a later one cannot replace its code.
    if (!visible_) return;
    visible_ = false;
    code_ = code;
    ended_ = true;
    if (gObserver) gObserver->calibrationWindowDidClose(*this);
}

}  // namespace paddriver
