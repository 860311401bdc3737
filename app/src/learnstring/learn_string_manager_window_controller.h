// LearnStringManagerWindowController: the modal window in which the user manages learn strings of the plain
// kernel: the list of learnt strings, adding one (type it, write it, write it again to verify), deleting
// and editing one, and replaying a string's ink. The ink of every string is kept in the ink file beside
// the learn file, one group per learn record, in record order.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "learnstring/learn_string_writing_window_controller.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/serial_queue.h"
#include "platform/table_view.h"
#include "platform/window.h"
#include "qzrecognizer/kernel_entry_points.h"
#include "qzrecognizer/learn_string_window.h"
#include "recognizer_names.h"

namespace tolvane {

class LearnStringManagerWindowController : public platform::TableViewDataSource,
                                           public recognizer::LearnStringWindow {
  public:
    static constexpr const char* kColumn = "learnString";
    static constexpr const char* kPlayInkQueueLabel = "QZRecognizer_PlayInk";

    // initWithHWData:recogConfig: over the plain kernel's handle.
    LearnStringManagerWindowController(platform::Application& application,
                                       const recognizer::KernelEntryPoints& kernel, HWRData* hwData,
                                       const RecogConfig& recogConfig);
    ~LearnStringManagerWindowController() override;
    LearnStringManagerWindowController(const LearnStringManagerWindowController&) = delete;
    LearnStringManagerWindowController& operator=(const LearnStringManagerWindowController&) = delete;

    void setHardwareActionDelegate(HardwareActionDelegate* delegate) { mHardwareAction_ = delegate; }
    long runModal() override;
    void close();

    // Passed on to the writing window while one is open.
    void addPoint(platform::Point padPoint, bool penDown) override;
    void cleanStroke() override;

    void addAction();
    void removeAction();
    void playInkAction();
    void learnStringTableViewRowSelectedAction();

    // Table data source.
    long numberOfRows(const platform::TableView& table) override;
    platform::Value objectValue(const platform::TableView& table, const std::string& column,
                                long row) override;
    void setObjectValue(platform::TableView& table, const platform::Value& value, const std::string& column,
                        long row) override;

    bool verifyLearnString(const std::string& learnString);
    void drawPoint(std::int64_t row);
    bool writeLearnBuffer() const;
    void saveLearnString2File();

    platform::Window& window() const { return *window_; }
    platform::TableView& learnStringTableView() const { return *table_; }
    platform::Button& addButton() const { return *addButton_; }
    platform::Button& removeButton() const { return *removeButton_; }
    platform::Button& playInkButton() const { return *playInkButton_; }
    const LearnInkList& showStrokes() const { return showStrokes_; }
    const platform::ImagePtr& currentStrokeImage() const { return currentStrokeImage_; }
    // The writing window while one is open (add or verify).
    LearnStringWritingWindowController* writingWindow() const { return lrnStrAddController_.get(); }
    std::int64_t currentSelectedIndex() const { return currentSelectedIndex_; }
    // Waits until queued ink replays have finished drawing (tests).
    void waitForPlayInk() { playInkDispatcher_->waitUntilEmpty(); }
    // Frames of ink replays shown so far.
    int playInkFrameCount() const { return playInkFrames_; }

  private:
    void awakeFromNib();
    std::string inkFilePath() const;
    std::vector<std::uint16_t> kernelCodes(const std::string& text) const;
    platform::ImagePtr backgroundImage() const;
    void disableButton();
    void enableButton();
    void eraseHardware();

    platform::Application& application_;
    const recognizer::KernelEntryPoints& kernel_;
    HWRData* mHwData_;
    RecogConfig recogConfig_;
    std::unique_ptr<LearnStringWritingWindowController> lrnStrAddController_;
    std::int64_t currentSelectedIndex_ = -1;
    LearnInkList showStrokes_;
    bool destroying_ = false;
    HardwareActionDelegate* mHardwareAction_ = nullptr;
    platform::ImagePtr currentStrokeImage_;
    int playInkFrames_ = 0;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<platform::SerialQueue> playInkDispatcher_;

    platform::WindowPtr window_;
    std::shared_ptr<platform::Button> playInkButton_, removeButton_, addButton_;
    std::shared_ptr<platform::ImageView> strokeImageView_;
    std::shared_ptr<platform::TableView> table_;
};

}  // namespace tolvane
