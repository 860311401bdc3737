// DashboardWindowController: a memo pinned to the desktop, in a borderless window of its own painted in
// the memo's colour with a darker band across its top: one page at a time with page buttons, the memo's
// texts, reminder and creation lines, a zoom button between a default and a large image size, and a close
// button that unpins the memo. Moves and key changes are reported to the delegate once the creator has
// placed the window (isArchive YES); closing reports the frame, then the controller lets itself go.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "memoapp/small_views.h"
#include "memostore/memo.h"
#include "platform/box.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace memoapp {

class DashboardWindowController;

class DashboardWindowControllerDelegate {
  public:
    virtual ~DashboardWindowControllerDelegate() = default;
    virtual void dashboardWindowCtrSelect(DashboardWindowController& controller, platform::Rect frame) = 0;
    virtual void dashboardWindowCtrClosed(DashboardWindowController& controller, platform::Rect frame) = 0;
};

class DashboardWindowController : public std::enable_shared_from_this<DashboardWindowController> {
  public:
    // init: the "DashboardWindow" layout, the labels and page badge, the band colours; non-opaque.
    static std::shared_ptr<DashboardWindowController> make();
    ~DashboardWindowController();

    platform::Window& window() const { return *window_; }
    const platform::WindowPtr& windowPtr() const { return window_; }
    void setDelegate(const std::shared_ptr<DashboardWindowControllerDelegate>& d) { delegate_ = d; }
    void setNote(const memostore::MemoPtr& memo);
    void refreshWindowWithMemo(const memostore::MemoPtr& memo);
    void setIsArchive(bool a) { isArchive_ = a; }
    bool isArchive() const { return isArchive_; }

    void previousButtonAction() { memoMultiPagepreviousPage(); }
    void nextButtonAction() { memoMultiPageNextPage(); }
    void onZoomInBtnClicked();
    void onCloseWindowBtnClicked();
    void windowDidMove();
    void windowDidBecomeKey();
    void windowDidResize() { updateUI(); }
    bool keyDown(int keyCode);

    memostore::MemoPtr note() const { return note_.lock(); }
    long memoPathIndex() const { return memoPathIndex_; }
    platform::Size maxImageViewSize() const { return maxImageViewSize_; }
    platform::Size defImageViewSize() const { return defImageViewSize_; }
    platform::ImageView& memoImageView() const { return *memoImageView_; }
    platform::Box& horLine() const { return *horLine_; }
    platform::Button& zoomInBtn() const { return *zoomInBtn_; }
    platform::Button& previousBtn() const { return *previousBtn_; }
    platform::Button& nextBtn() const { return *nextBtn_; }
    platform::Button& closeBtn() const { return *closeBtn_; }
    platform::ImageView& mulitPageView() const { return *mulitPageView_; }
    platform::TextField& memoTitle() const { return *memoTitle_; }
    platform::TextField& memoLocation() const { return *memoLocation_; }
    platform::TextField& memoSummary() const { return *memoSummary_; }
    platform::TextField& memoNotify() const { return *memoNotify_; }
    platform::TextField& memoCreateTime() const { return *memoCreateTime_; }
    const std::string& pageBadge() const { return pageBadge_; }

    // The sizes of the layout (named after their twins in the detail panel).
    platform::Size getMemoImageSize() const;
    static platform::Size handleMaxImageViewSize(platform::Size largest, platform::Size minimum);
    platform::Size getWindowSizeWithImageViewSize(platform::Size imageViewSize) const;
    double getTextFieldSizeWithString(const std::string& text) const;
    platform::ImagePtr getWindowBGImage() const;

  private:
    DashboardWindowController();
    void updateUI();
    void removeTextFields();
    void setPageBtnState();
    void memoMultiPageNextPage();
    void memoMultiPagepreviousPage();
    void showPage(long index);
    platform::Color mappingColorWithColor(const memostore::MemoColor& colour) const;
    void setBadge(const std::string& name);

    bool isArchive_ = false;
    std::weak_ptr<memostore::Memo> note_;
    platform::WindowPtr window_;
    std::shared_ptr<MoveImageView> memoImageView_;
    std::shared_ptr<platform::Box> horLine_;
    std::shared_ptr<platform::Button> zoomInBtn_, previousBtn_, nextBtn_, closeBtn_;
    long memoPathIndex_ = 0;
    std::shared_ptr<platform::ImageView> mulitPageView_;
    std::map<std::string, std::string> colorDictionary_;
    std::shared_ptr<platform::TextField> memoTitle_, memoSummary_, memoLocation_, memoNotify_,
        memoCreateTime_;
    std::weak_ptr<DashboardWindowControllerDelegate> delegate_;
    platform::Size maxImageViewSize_, defImageViewSize_{280, 150};
    std::string pageBadge_;
    std::shared_ptr<DashboardWindowController> closing_;  // keeps the controller through its close
};

}  // namespace memoapp
