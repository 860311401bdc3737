// Reminders: the 3-second check for due reminders, their cards and user notifications, and remind later.
#include "memoapp/memo_resources.h"
#include "notewell/main_window_controller.h"

namespace notewell {

using memoapp::localized;

void MainWindowController::timerEvent() {
    platform::Date now = services_.now();
    std::vector<memostore::MemoPtr> memos = memoDataManager_->getMemos();
    for (const memostore::MemoPtr& memo : memos) {
        std::optional<platform::Date> when = memo->NotifyTime();
        if (!memo->UseNotify() || !when || when->secondsSince1970 > now.secondsSince1970) continue;
        if (!window_->isVisible()) window_->makeKeyAndOrderFront();
        platform::Window& alert = memoAlertWindowCtr_->window();
        if (!alert.isVisible()) {
            window_->removeChildWindow(memoInfoWindowCtr_->window());
            window_->removeChildWindow(overlayWindow_->window());
            memoInfoWindowCtr_->window().orderOut();
            overlayWindow_->window().orderOut();
            memoInfoWindowCtr_->windowDefaultIsResetFrame(true);
            resetMemoAlertWindowFrame();
            window_->addChildWindow(memoAlertWindowCtr_->windowPtr());
            alert.orderFront();
        }
        memoAlertWindowCtr_->addMemo(memo);
        memo->setUseNotify(false);
        memoDataManager_->updateMemo(memo);
        documentView_->updateUIAnimator(false);
        refreshDashboardWindowWithMemo(memo);
        setUserNotificationWithMemo(memo);
    }
}

void MainWindowController::setUserNotificationWithMemo(const memostore::MemoPtr& memo) {
    platform::UserNotification n;
    std::string title = memoapp::textOf(memo->Title()), location = memoapp::textOf(memo->Location()),
                summary = memoapp::textOf(memo->Summary());
    if (!title.empty())
        n.title = localized("Event Title") + " " + title;
    else if (!location.empty())
        n.subtitle = localized("Location") + " " + location;
    else if (!summary.empty())
        n.informativeText = localized("Description") + " " + summary;
    else
        n.title = localized("Untitled");
    if (memoapp::pageFileExists(*memo, 0)) n.contentImagePath = memo->getImagePathWithIndex(0);
    services_.userNotifications->deliverNotification(n);
}

void MainWindowController::refreshDashboardWindowWithMemo(const memostore::MemoPtr& memo) {
    std::string id = memo->GUID().UUIDString();
    for (const auto& c : dashboardWCtrs_)
        if (auto note = c->note(); note && note->GUID().UUIDString() == id) c->refreshWindowWithMemo(memo);
}

void MainWindowController::memoAlertWindowCtrClose(memoapp::MemoAlertWindowController& controller) {
    window_->removeChildWindow(controller.window());
    controller.window().orderOut();
}

void MainWindowController::memoAlertWindowCtrUpdate(memoapp::MemoAlertWindowController&,
                                                    const memostore::MemoPtr& memo,
                                                    unsigned long remindIndex) {
    platform::Date now = services_.now();
    static constexpr double kIntervals[] = {0, 600, 1800, 3600, 86400};
    if (remindIndex < 1 || remindIndex > 4 || !memo) return;
    for (const memostore::MemoPtr& stored : memoDataManager_->getMemos()) {
        if (stored != memo) continue;
        stored->setUseNotify(true);
        stored->setNotifyTime(platform::Date{now.secondsSince1970 + kIntervals[remindIndex]});
        memoDataManager_->updateMemo(stored);
        documentView_->updateUIAnimator(false);
        refreshDashboardWindowWithMemo(stored);
        return;
    }
}

}  // namespace notewell
