// QZSignPanel: the memo panel. The application draws the pad's ink into it; the panel keeps the ink as
// pages saved as PNG files (sign_page_files.h), pastes the current page into the front application as an
// image, shows an earlier page again, and starts new pages. Its own buttons reach the application through
// QZSignPanelDelegate. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/window.h"
#include "qzsignpanel/qz_sign_panel_delegate.h"

namespace tolvane {

class QZSignPanel {
  public:
    static constexpr double kInkLineWidth = 3;

    QZSignPanel();
    ~QZSignPanel();
    QZSignPanel(const QZSignPanel&) = delete;
    QZSignPanel& operator=(const QZSignPanel&) = delete;

    void setDelegate(QZSignPanelDelegate* delegate) { delegate_ = delegate; }
    platform::Window& window() const { return *window_; }
    const platform::WindowPtr& windowPtr() const { return window_; }

    // Ink in pad units (0..65535 on both axes).
    void setInkImageBeginPoint(platform::Point point);
    void setInkImageMovePoint(platform::Point point);
    void setInkImageEndPoint(platform::Point point);

    // The page holds strokes not yet saved.
    bool getIsStroke() const { return isStroke_; }
    // Saves the page as a new file at the end of the page list.
    void saveStrokeImageToHistory();
    const std::vector<std::string>& getImageFilePaths() const { return pages_; }
    // The page shown is an earlier page shown again.
    bool getIsRecall() const { return isRecall_; }
    // Clears the ink; with YES the page list is emptied too (the files stay).
    void cleanStrokeImageViewIsRemoveFilePath(bool removeFilePaths);
    // Shows the last saved page again.
    void displayCurrentImageFile();
    // Pastes the last saved page into the front application; YES also miniaturises the panel.
    void sendCurrentImageToTargetAndMiniaturize(bool miniaturize);
    // The panel's erase button: clears the ink and asks for the pad's display to be erased.
    void cleanStrokeButtonClicked();
    // Starts a new page, saving the ink of the current one.
    void multiPagCountImageWithStroke();
    void refreshWriteBtnImage();
    bool snapshotIsVisible() const { return false; }

    // The panel's own controls, by identifier ("sendButton", "memoButton", ...).
    platform::Button* button(const std::string& identifier) const;
    const platform::ImagePtr& inkImage() const { return inkImage_; }

  private:
    platform::Point viewPoint(platform::Point padPoint) const;
    void drawSegmentTo(platform::Point p);
    void clearInk();
    void addButton(const std::string& identifier, const std::string& title, platform::Rect frame,
                   std::function<void()> action);
    void changeMode(std::int64_t state);

    QZSignPanelDelegate* delegate_ = nullptr;
    platform::WindowPtr window_;
    std::shared_ptr<platform::ImageView> inkView_;
    platform::ImagePtr inkImage_;
    std::map<std::string, std::shared_ptr<platform::Button>> buttons_;
    std::vector<std::string> pages_;
    platform::Point lastPoint_;
    bool isStroke_ = false;
    bool isRecall_ = false;
    bool changingMode_ = false;
    bool closing_ = false;
};

}  // namespace tolvane
