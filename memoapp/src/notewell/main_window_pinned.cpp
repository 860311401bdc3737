// Desktop-pinned memo windows, the memo detail panel's reports and the zoom overlay: the hub's side.
#include <cmath>

#include "memoapp/memo_resources.h"
#include "memoapp/memo_view.h"
#include "notewell/main_window_controller.h"
#include "platform/screen.h"

namespace notewell {

namespace {

constexpr double kCascadeStep = 30;

bool pinnedIsSameMemo(const memostore::MemoPtr& a, const memostore::MemoPtr& b) {
    return a && b && a->GUID().UUIDString() == b->GUID().UUIDString();
}

}  // namespace

bool MainWindowController::existedDashboardWC(const memoapp::DashboardWindowController& controller) const {
    for (const auto& c : dashboardWCtrs_)
        if (pinnedIsSameMemo(c->note(), controller.note())) return true;
    return false;
}

void MainWindowController::createNewDashboardCtrWithMemo(const memostore::MemoPtr& memo) {
    if (!memo || !memo->IsPinnerOnDesktop()) return;
    auto controller = memoapp::DashboardWindowController::make();
    controller->setDelegate(self());
    controller->setNote(memo);
    if (existedDashboardWC(*controller)) {
        controller->setDelegate(nullptr);
        return;
    }
    controller->window().setFrameOrigin({0, 0});
    controller->window().makeKeyAndOrderFront();
    memostore::MemoPoint p = memo->PinnerPoint();
    controller->window().setFrame({{p.x, p.y}, controller->window().frame().size});
    controller->setIsArchive(true);
    dashboardWCtrs_.push_back(controller);
}

void MainWindowController::memoInfoWindowControllerDesktop(memoapp::MemoInfoWindowController& panel,
                                                           const memostore::MemoPtr& memo) {
    if (!memo) return;
    auto controller = memoapp::DashboardWindowController::make();
    controller->setDelegate(self());
    controller->setNote(memo);
    if (existedDashboardWC(*controller)) {
        controller->setDelegate(nullptr);
        return;
    }
    platform::Window& win = controller->window();
    platform::Rect p = panel.window().frame();
    platform::Size size = win.frame().size;
    win.setFrameOrigin({p.origin.x, std::trunc(p.size.height - size.height) + p.origin.y});
    win.makeKeyAndOrderFront();
    platform::Rect v = platform::mainScreenVisibleFrame();
    platform::Point target{v.origin.x, v.origin.y + v.size.height - size.height};
    if (!dashboardWCtrs_.empty()) {
        platform::Rect last = dashboardWCtrs_.back()->window().frame();
        double y = std::trunc(last.size.height - size.height) + last.origin.y - kCascadeStep;
        if (y > v.origin.y) target = {v.origin.x, y};
    }
    win.setFrame({target, size});
    controller->setIsArchive(true);
    dashboardWCtrs_.push_back(controller);
    memo->setIsPinnerOnDesktop(true);
    memo->setPinnerPoint({target.x, target.y});
    memoDataManager_->updateMemo(memo);
}

void MainWindowController::dashboardWindowCtrSelect(memoapp::DashboardWindowController& controller,
                                                    platform::Rect frame) {
    for (const auto& c : dashboardWCtrs_) {
        memostore::MemoPtr memo = c->note();
        if (!pinnedIsSameMemo(memo, controller.note())) continue;
        memo->setPinnerPoint({frame.origin.x, frame.origin.y});
        memoDataManager_->updateMemo(memo);
    }
}

void MainWindowController::dashboardWindowCtrClosed(memoapp::DashboardWindowController& controller,
                                                    platform::Rect) {
    if (dashboardWCtrs_.empty()) return;
    auto found = dashboardWCtrs_.end();
    for (auto it = dashboardWCtrs_.begin(); it != dashboardWCtrs_.end(); ++it)
        if (pinnedIsSameMemo((*it)->note(), controller.note())) found = it;
    if (found == dashboardWCtrs_.end()) return;
    if (memostore::MemoPtr memo = (*found)->note()) {
        memo->setIsPinnerOnDesktop(false);
        memo->setPinnerPoint({0, 0});
        memoDataManager_->updateMemo(memo);
    }
    memoInfoWindowCtr_->setDesktopBtnImage();
    documentView_->updateUIAnimator(false);
    dashboardWCtrs_.erase(found);
}

void MainWindowController::memoInfoWindowControllerClosed(memoapp::MemoInfoWindowController& panel,
                                                          const memostore::MemoPtr& memo) {
    if (!memo) return;
    if (!memoapp::pageFileExists(*memo, 0) && memoapp::textOf(memo->Title()).empty() &&
        memoapp::textOf(memo->Location()).empty() && memoapp::textOf(memo->Summary()).empty()) {
        removeDesktopMemo(memo);
        memoDataManager_->removeMemo(memo);
        documentView_->removeMemo(memo);
        setMainToolBarButtonEnabled(false);
    }
    if (memo->isArchive()) memoNotifyAndDesktopCancel(memo);
    memoDataManager_->updateMemo(memo);
    if (selectedMemoView_) {
        selectedMemoView_->setMemoViewMemo(memo);
    }
    documentView_->updateUIAnimator(true);
    refreshDashboardWindowWithMemo(memo);
    window_->removeChildWindow(panel.window());
    window_->removeChildWindow(overlayWindow_->window());
    panel.window().orderOut();
    overlayWindow_->window().orderOut();
    panel.windowDefaultIsResetFrame(true);
    if (tabGroupController_->isEdited())
        refreshDocumentViewMemos();
    else
        updateArchiveUIWithMemo(memo);
}

void MainWindowController::memoInfoWindowControllerUpdate(memoapp::MemoInfoWindowController&,
                                                          const memostore::MemoPtr& memo) {
    if (memo) memoDataManager_->updateMemo(memo);
}

void MainWindowController::memoInfoWindowControllerDelete(memoapp::MemoInfoWindowController&,
                                                          const memostore::MemoPtr& memo) {
    if (!memo) return;
    removeDesktopMemo(memo);
    memoDataManager_->removeMemo(memo);
    documentView_->removeMemo(memo);
    setMainToolBarButtonEnabled(false);
}

void MainWindowController::memoInfoWindowControllerZoomIn(memoapp::MemoInfoWindowController& panel,
                                                          const memostore::MemoPtr& memo) {
    overlayWindow_->zoomView().setHidden(false);
    refreshZoomView();
    overlayWindow_->setNote(memo);
    panel.window().orderOut();
}

void MainWindowController::memoInfoWindowControllerArchive(memoapp::MemoInfoWindowController&,
                                                           const memostore::MemoPtr& memo) {
    setMemoIsArchive(memo, true);
}

void MainWindowController::memoInfoWindowControllerUnArchive(memoapp::MemoInfoWindowController&,
                                                             const memostore::MemoPtr& memo) {
    setMemoIsArchive(memo, false);
}

void MainWindowController::overlayWindowZoomViewClosed(memoapp::OverlayWindow&) {
    overlayWindow_->zoomView().setHidden(true);
    resetMemoOverlayWindow();
    window_->addChildWindow(memoInfoWindowCtr_->windowPtr());
    memoInfoWindowCtr_->window().orderFront();
}

}  // namespace notewell
