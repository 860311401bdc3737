// LearnStringWritingWindowController: the modal window in which the user types a string and writes its ink
// on the pad (Add), or writes a learnt string again to verify it (Finish), centred over the window it opens
// from. Pen reports arrive in pad units
// and are kept in the window's own units (its ink area, y down, whole numbers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/bezier_path.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "recognizer_names.h"

namespace tolvane {

class LearnStringWritingWindowController {
  public:
    static constexpr long kConfirmed = 1;
    static constexpr long kCancelled = 0;

    LearnStringWritingWindowController(platform::Application& application, std::int32_t height,
                                       std::int32_t width, bool isVerifyWindow,
                                       const std::string& learnString, platform::Window* parent = nullptr);
    ~LearnStringWritingWindowController();
    LearnStringWritingWindowController(const LearnStringWritingWindowController&) = delete;
    LearnStringWritingWindowController& operator=(const LearnStringWritingWindowController&) = delete;

    // Runs the window modally; kConfirmed or kCancelled.
    long runModal();

    void addPoint(platform::Point padPoint, bool penDown);
    void cleanStroke();
    std::string getLearnString() const { return learnStringTextField_->stringValue(); }
    const StrokeList& getStrokeData() const { return allStrokes_; }

    void addAction();
    void cancelAction();
    void controlTextDidChange();

    platform::Window& window() const { return *window_; }
    platform::TextField& learnStringTextField() const { return *learnStringTextField_; }
    platform::Button& addButton() const { return *addButton_; }
    platform::Button& cancelButton() const { return *cancelButton_; }
    const platform::ImagePtr& strokeImage() const { return strokeImage_; }
    const std::string& writingInkTip() const { return writingInkTipsTextField_->stringValue(); }

  private:
    void awakeFromNib();
    void end(long code);

    platform::Application& application_;
    platform::Window* parent_;  // the window it opens over, centred on it; null for none
    StrokeList allStrokes_;
    Stroke currentStroke_;
    bool preIsPenDown_ = false;
    StrokePoint lastPt_{-1, 0};
    platform::ImagePtr strokeImage_;
    platform::BezierPath currentPath_;
    bool isVerifyWindow_;
    std::int32_t mHeight_, mWidth_;
    std::string learnString_;
    platform::WindowPtr window_;
    std::shared_ptr<platform::TextField> learnStringTextField_, typeStringTipsTextField_,
        writingInkTipsTextField_;
    std::shared_ptr<platform::ImageView> showStrokeView_;
    std::shared_ptr<platform::Button> addButton_, cancelButton_;
    bool ended_ = false;
};

}  // namespace tolvane
