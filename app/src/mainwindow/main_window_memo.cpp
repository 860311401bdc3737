// The memo path: pages of the memo panel pasted into the front application or handed to NotewellMac, and
// the memo panel's messages.
#include <chrono>
#include <thread>

#include "bundle_info.h"
#include "mainwindow/main_window_controller.h"
#include "memo_notifications.h"
#include "platform/desktop_services.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

namespace {

platform::Dictionary pagesInfo(const std::vector<std::string>& pages) {
    platform::Array paths(pages.begin(), pages.end());
    return platform::Dictionary{{kFilePathKey, platform::Value(std::move(paths))}};
}

void post(const char* name, const platform::Dictionary& userInfo = {}) {
    platform::desktopServices().notifications->postNotification(name, kTolvaneNotificationObject, userInfo,
                                                                true);
}

}  // namespace

bool MainWindowController::notewellIsRunning() {
    return platform::desktopServices().applications->isApplicationRunning(kNotewellBundleIdentifier);
}

void MainWindowController::makeSureNotewellRuns() {
    if (notewellIsRunning()) return;
    platform::desktopServices().launcher->launchApplication(kNotewellApplicationName, {});
    // NotewellMac needs the time to start observing; whether it started is not known here.
    std::this_thread::sleep_for(std::chrono::duration<double>(options_.notewellLaunchWaitSeconds));
}

void MainWindowController::saveMemoInk() {
    if (!signPanelCtr_->getIsStroke()) return;
    erasePadScreen();
    signPanelCtr_->saveStrokeImageToHistory();
}

void MainWindowController::sendMemoForManagementTag(std::int64_t tag) {
    makeSureNotewellRuns();
    saveMemoInk();
    const auto& pages = signPanelCtr_->getImageFilePaths();
    if (pages.empty() || signPanelCtr_->getIsRecall()) {
        post(kDefaultNotification);
        return;
    }
    if (tag == MemoNotificationEmail) {
        post(kEmailNotification, pagesInfo(pages));
    } else if (tag == MemoNotificationCalendar) {
        post(kCalendarNotification, pagesInfo(pages));
    } else {
        post(kDefaultNotification, pagesInfo(pages));
        signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(true);
        signPanelCtr_->window().miniaturize();
    }
}

void MainWindowController::sendOrRecallSignImage(bool) {
    saveMemoInk();
    if (signPanelCtr_->getImageFilePaths().empty()) {
        signPanelDeminiaturize();
        signPanelCtr_->displayCurrentImageFile();
        return;
    }
    signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(false);
    signPanelCtr_->sendCurrentImageToTargetAndMiniaturize(true);
}

void MainWindowController::sendStrokeImageToActiveAndCleanImage() {
    saveMemoInk();
    signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(false);
    signPanelCtr_->sendCurrentImageToTargetAndMiniaturize(false);
    signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(true);
}

void MainWindowController::sendStrokeImageToActive() {
    saveMemoInk();
    signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(false);
    signPanelCtr_->sendCurrentImageToTargetAndMiniaturize(true);
}

void MainWindowController::receiveNotification(const platform::Notification&) {
    setVisiblePanel(VisiblePanelSign);
}

void MainWindowController::qzSignPanelEraseImage(QZSignPanel&) {
    erasePadScreen();
}

void MainWindowController::qzSignPanelSendSignImage(QZSignPanel&) {
    if (!isPenDown_) sendStrokeImageToActive();
}

void MainWindowController::qzSignPanelSendMemoForManagement(QZSignPanel&) {
    if (!isPenDown_) sendMemoForManagementTag(MemoNotificationDefault);
}

void MainWindowController::qzSignPanelSendToEmail(QZSignPanel&) {
    if (!isPenDown_) sendMemoForManagementTag(MemoNotificationEmail);
}

void MainWindowController::qzSignPanelSendToCalendar(QZSignPanel&) {
    if (!isPenDown_) sendMemoForManagementTag(MemoNotificationCalendar);
}

void MainWindowController::qzSignPanelSendToApplication(QZSignPanel&) {
    makeSureNotewellRuns();
    post(kApplicationNotification, pagesInfo(signPanelCtr_->getImageFilePaths()));
}

void MainWindowController::qzSignPanelTerminateApplication(QZSignPanel&) {
    storeLaunchWindowAndQuit(LaunchWindowMemo);
}

void MainWindowController::qzSignPanelWillCloseState(QZSignPanel&, std::int64_t state) {
    isSignMode_ = false;
    if (state == 1) {
        sendStrokeImageToActiveAndCleanImage();
        displayRecognizeModePanel();
    } else if (state == 2) {
        sendStrokeImageToActiveAndCleanImage();
        setVisiblePanel(VisiblePanelDictionary);
    }
}

}  // namespace tolvane
