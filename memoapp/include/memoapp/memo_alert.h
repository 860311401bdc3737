// The reminder alerts: a borderless translucent window over the main window holding a scrolling grid of
// cards, one per due memo (MemoAlertWindowController, MemoAlertContainerView, MemoAlertView). A card shows
// the memo's first page (or its texts), its creation date, page buttons, a close button and "Remind me
// later" with four snooze choices in a popover (RemindView). Dismissing a card reports the memo and the
// RemindIndex upward; the last card gone asks for the window to close.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "memoapp/small_views.h"
#include "memostore/memo.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/main_loop.h"
#include "platform/popover.h"
#include "platform/scroll_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace memoapp {

// Why a card went: its close button, or one of the four snooze choices.
enum RemindIndex : long {
    kRemindClose = 0,
    kRemindTenMinutes = 1,
    kRemindThirtyMinutes = 2,
    kRemindOneHour = 3,
    kRemindTomorrow = 4,
};

class MemoAlertView;
class MemoAlertContainerView;
class MemoAlertWindowController;

class MemoAlertViewDelegate {
  public:
    virtual ~MemoAlertViewDelegate() = default;
    virtual void memoAlertViewRemove(MemoAlertView& card, unsigned long remindIndex) = 0;
};

class MemoAlertContainerViewDelegate {
  public:
    virtual ~MemoAlertContainerViewDelegate() = default;
    virtual void memoAlertContainerViewUpdate(MemoAlertContainerView& container,
                                              const memostore::MemoPtr& memo, unsigned long remindIndex) = 0;
    virtual void memoAlertContainerViewRemoveAllSubView(MemoAlertContainerView& container) = 0;
};

class MemoAlertWindowControllerDelegate {
  public:
    virtual ~MemoAlertWindowControllerDelegate() = default;
    virtual void memoAlertWindowCtrUpdate(MemoAlertWindowController& controller,
                                          const memostore::MemoPtr& memo, unsigned long remindIndex) = 0;
    virtual void memoAlertWindowCtrClose(MemoAlertWindowController& controller) = 0;
};

class RemindView : public FlippedView {
  public:
    RemindView() : FlippedView(platform::Rect{0, 0, 190, 140}) {}
};

class MemoAlertView : public platform::View {
  public:
    static constexpr double kWidth = 312;
    static constexpr double kHeight = 303;

    explicit MemoAlertView(platform::Rect frame);
    bool isFlipped() const override { return true; }

    void setMemo(const memostore::MemoPtr& memo);
    void updateUI();
    platform::ImagePtr getWindowBGImage() const;
    void setDelegate(const std::shared_ptr<MemoAlertViewDelegate>& d) { delegate_ = d; }
    // "Lucida Grande" 14 for Chinese, Japanese and Korean and any other language, 12 for French, German,
    // Italian and Spanish.
    static platform::Font fitFontSize();

    void closeButtonClicked();
    void previousButtonClicked();
    void nextButtonClicked();
    void remindButtonClicked();
    void delayButtonClicked(platform::Control& sender);
    void draw(platform::GraphicsContext& g) override;

    const memostore::MemoPtr& memo() const { return memo_; }
    long memoStrokeIndex() const { return memoStrokeIndex_; }
    platform::ImageView& skImageView() const { return *skImageView_; }
    platform::ImageView& bgImageView() const { return *bgImageView_; }
    platform::ImageView& mulitPageView() const { return *mulitPageView_; }
    platform::Button& closeButton() const { return *closeButton_; }
    platform::Button& previousButton() const { return *previousButton_; }
    platform::Button& nextButton() const { return *nextButton_; }
    platform::Button& remindButton() const { return *remindButton_; }
    platform::Button& tenMinBtn() const { return *tenMinBtn_; }
    platform::Button& thirtyMinBtn() const { return *thirtyMinBtn_; }
    platform::Button& oneHoursBtn() const { return *oneHoursBtn_; }
    platform::Button& tomorrowBtn() const { return *tomorrowBtn_; }
    platform::TextField& titleLabel() const { return *titleLabel_; }
    platform::TextField& locationLabel() const { return *locationLabel_; }
    platform::TextField& descriptionLabel() const { return *descriptionLabel_; }
    platform::TextField& createTimeLabel() const { return *createTimeLabel_; }
    platform::Popover& remindPopover() const { return *remindPopover_; }
    const std::string& pageBadge() const { return pageBadge_; }

  private:
    void showPage(long index);
    void remove(unsigned long index);

    memostore::MemoPtr memo_;
    std::shared_ptr<platform::ImageView> bgImageView_, skImageView_, mulitPageView_;
    std::shared_ptr<RemindView> remindView_;
    std::shared_ptr<platform::Button> closeButton_, previousButton_, nextButton_, remindButton_, tenMinBtn_,
        thirtyMinBtn_, oneHoursBtn_, tomorrowBtn_;
    std::shared_ptr<platform::TextField> titleLabel_, locationLabel_, descriptionLabel_, createTimeLabel_;
    std::map<std::string, std::string> colorDictionary_;
    long memoStrokeIndex_ = 0;
    std::unique_ptr<platform::Popover> remindPopover_;
    std::weak_ptr<MemoAlertViewDelegate> delegate_;
    std::string pageBadge_;
};

using MemoAlertViewPtr = std::shared_ptr<MemoAlertView>;

class MemoAlertContainerView : public platform::View, public MemoAlertViewDelegate {
  public:
    explicit MemoAlertContainerView(platform::Rect frame) : View(frame) {}
    bool isFlipped() const override { return true; }

    void setMemo(const memostore::MemoPtr& memo);
    void updateUI();
    void memoAlertViewRemove(MemoAlertView& card, unsigned long remindIndex) override;
    std::vector<memostore::MemoPtr> getContentViewMemos();
    void setDelegate(const std::shared_ptr<MemoAlertContainerViewDelegate>& d) { delegate_ = d; }
    void draw(platform::GraphicsContext& g) override;

    const std::vector<memostore::MemoPtr>& memos() const { return memos_; }
    const std::vector<MemoAlertViewPtr>& memoViews() const { return memoViews_; }

  private:
    std::vector<memostore::MemoPtr> memos_;
    std::vector<MemoAlertViewPtr> memoViews_;
    std::weak_ptr<MemoAlertContainerViewDelegate> delegate_;
};

class MemoAlertWindowController : public MemoAlertContainerViewDelegate,
                                  public std::enable_shared_from_this<MemoAlertWindowController> {
  public:
    static constexpr double kResizeDelay = 0.5;

    // init: the window of the "MemoAlertWindow" layout, made borderless and translucent.
    static std::shared_ptr<MemoAlertWindowController> make(platform::Rect frame = {0, 0, 1000, 640});
    ~MemoAlertWindowController() override;

    platform::Window& window() const { return *window_; }
    const platform::WindowPtr& windowPtr() const { return window_; }
    void setDelegate(const std::shared_ptr<MemoAlertWindowControllerDelegate>& d) { delegate_ = d; }
    void addMemo(const memostore::MemoPtr& memo);
    void cloeseMemoAlertWindowBtnClicked();
    void memoAlertContainerViewUpdate(MemoAlertContainerView& container, const memostore::MemoPtr& memo,
                                      unsigned long remindIndex) override;
    void memoAlertContainerViewRemoveAllSubView(MemoAlertContainerView& container) override;
    // The window was resized: the grid is laid out again 0.5 s after the last resize.
    void windowDidResize();
    void handleResizeTimer();

    platform::ScrollView& memoScrollView() const { return *memoScrollView_; }
    platform::Button& closeButton() const { return *closeButton_; }
    MemoAlertContainerView& containerView() const { return *containerView_; }
    bool resizePending() const { return resizeTimer_ != nullptr; }

  private:
    explicit MemoAlertWindowController(platform::Rect frame);
    void windowDidResizeTimer();

    platform::WindowPtr window_;
    std::shared_ptr<platform::ScrollView> memoScrollView_;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<MemoAlertContainerView> containerView_;
    platform::TimerPtr resizeTimer_;
    std::weak_ptr<MemoAlertWindowControllerDelegate> delegate_;
};

}  // namespace memoapp
