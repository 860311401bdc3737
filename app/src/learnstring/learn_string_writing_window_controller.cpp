// The learn-string writing window: typed string, ink, and its modal run.
#include "learnstring/learn_string_writing_window_controller.h"

#include <algorithm>

#include "platform/graphics_context.h"
#include "platform/localization.h"

namespace tolvane {

using platform::localizedString;

LearnStringWritingWindowController::LearnStringWritingWindowController(
    platform::Application& application, std::int32_t height, std::int32_t width, bool isVerifyWindow,
    const std::string& learnString, platform::Window* parent)
    : application_(application),
      parent_(parent),
      isVerifyWindow_(isVerifyWindow),
      mHeight_(height),
      mWidth_(width),
      learnString_(learnString) {
    currentPath_.setLineWidth(5);
    currentPath_.setLineCapStyle(platform::LineCapStyle::Round);
    currentPath_.setLineJoinStyle(platform::LineJoinStyle::Round);
    awakeFromNib();
}

LearnStringWritingWindowController::~LearnStringWritingWindowController() {
    window_->setWillCloseHandler({});
    if (window_->parentWindow()) window_->parentWindow()->removeChildWindow(*window_);
}

void LearnStringWritingWindowController::awakeFromNib() {
    const double w = std::max<std::int32_t>(mWidth_, 1), h = std::max<std::int32_t>(mHeight_, 1);
    window_ = platform::Window::make({0, 0, w + 40, h + 140},
                                     platform::kWindowStyleTitled | platform::kWindowStyleClosable);
    // Over the middle of the window it opens from; placed by the desktop when it has none.
    if (parent_) parent_->addChildWindow(window_);
    window_->center();
    window_->setTitle(localizedString("Input tool"));
    typeStringTipsTextField_ =
        platform::TextField::label({20, h + 104, w, 24}, localizedString("The string you with to learn:"));
    learnStringTextField_ = std::make_shared<platform::TextField>(platform::Rect{20, h + 76, w, 26});
    learnStringTextField_->setIdentifier("learnStringTextField");
    writingInkTipsTextField_ = platform::TextField::label({20, h + 48, w, 24}, "");
    showStrokeView_ = std::make_shared<platform::ImageView>(platform::Rect{20, 48, w, h});
    showStrokeView_->setImageScaling(platform::ImageScaling::AxesIndependently);
    addButton_ = std::make_shared<platform::Button>(platform::Rect{w - 180, 10, 90, 28});
    cancelButton_ =
        std::make_shared<platform::Button>(platform::Rect{w - 80, 10, 90, 28}, localizedString("Cancel"));
    for (const auto& v : std::initializer_list<platform::ViewPtr>{
             typeStringTipsTextField_, learnStringTextField_, writingInkTipsTextField_, showStrokeView_,
             addButton_, cancelButton_})
        window_->contentView().addSubview(v);

    if (isVerifyWindow_) {
        learnStringTextField_->setStringValue(learnString_);
        learnStringTextField_->setEnabled(false);
        writingInkTipsTextField_->setStringValue(localizedString("Input your way of writing, Write again:"));
        addButton_->setTitle(localizedString("Finish"));
    } else {
        writingInkTipsTextField_->setStringValue(localizedString("input your way of writing:"));
        addButton_->setTitle(localizedString("Add"));
    }
    addButton_->setEnabled(false);
    // Return presses Add (Finish) once it is enabled, Escape Cancel.
    addButton_->setKeyEquivalent("\r");
    cancelButton_->setKeyEquivalent("\x1b");
    addButton_->setAction([this](platform::Control&) { addAction(); });
    cancelButton_->setAction([this](platform::Control&) { cancelAction(); });
    learnStringTextField_->setTextDidChangeHandler([this](platform::TextField&) { controlTextDidChange(); });
    window_->setWillCloseHandler([this](platform::Window&) { end(kCancelled); });

    strokeImage_ = platform::Image::make({w, h}, platform::Color::white());
    showStrokeView_->setImage(strokeImage_);
}

long LearnStringWritingWindowController::runModal() {
    ended_ = false;
    return application_.runModalForWindow(*window_);
}

void LearnStringWritingWindowController::end(long code) {
    if (ended_) return;
    ended_ = true;
    application_.stopModalWithCode(code);
    window_->close();
    if (window_->parentWindow()) window_->parentWindow()->removeChildWindow(*window_);
}

void LearnStringWritingWindowController::addPoint(platform::Point padPoint, bool penDown) {
    const double x = mWidth_ / 65535.0 * padPoint.x, y = mHeight_ / 65535.0 * padPoint.y;
    const StrokePoint point{static_cast<double>(static_cast<std::int16_t>(static_cast<std::int32_t>(x))),
                            static_cast<double>(static_cast<std::int16_t>(static_cast<std::int32_t>(y)))};
    if (penDown) {
        const platform::Point drawn{x, mHeight_ - y};
        if (!preIsPenDown_) {
            currentPath_.removeAllPoints();
            currentPath_.moveTo(drawn);
        } else {
            currentPath_.lineTo(drawn);
            strokeImage_->drawInto(
                [&](platform::GraphicsContext& g) { g.strokePath(currentPath_, platform::Color::black()); });
        }
    }
    showStrokeView_->display();
    if (!learnStringTextField_->stringValue().empty()) addButton_->setEnabled(true);

    // A lift while the pen was already up ends no stroke: it would leave a stray one-point stroke in the ink.
    if (!penDown && !preIsPenDown_) return;
    if (point.x != lastPt_.x || point.y != lastPt_.y) currentStroke_.push_back(point);
    if (penDown) {
        lastPt_ = point;
    } else {
        allStrokes_.push_back(std::move(currentStroke_));
        currentStroke_.clear();
        lastPt_ = StrokePoint{-2, -2};
    }
    preIsPenDown_ = penDown;
}

void LearnStringWritingWindowController::cleanStroke() {
    currentPath_.removeAllPoints();
    allStrokes_.clear();
    currentStroke_.clear();
    strokeImage_->fill(platform::Color::white());
    showStrokeView_->display();
    addButton_->setEnabled(false);
}

void LearnStringWritingWindowController::addAction() {
    end(kConfirmed);
}

void LearnStringWritingWindowController::cancelAction() {
    end(kCancelled);
}

void LearnStringWritingWindowController::controlTextDidChange() {
    addButton_->setEnabled(!allStrokes_.empty() && !learnStringTextField_->stringValue().empty());
}

}  // namespace tolvane
