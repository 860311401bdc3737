// Switching between the windows, the erase question, and the buttons of the recognition panels.
#include "mainwindow/main_window_controller.h"
#include "platform/alert.h"
#include "platform/desktop_services.h"
#include "platform/key_events.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"
#include "tolvane/send_word_controller.h"

namespace tolvane {

using platform::localizedString;

namespace {

bool visibleOrMiniaturized(const platform::Window& w) {
    return w.isVisible() || w.isMiniaturized();
}

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standardUserDefaults();
}

}  // namespace

void MainWindowController::setVisiblePanel(int panel) {
    isSignMode_ = false;
    isDictMode_ = false;
    if (visibleOrMiniaturized(signPanelCtr_->window())) signPanelCtr_->window().close();
    if (visibleOrMiniaturized(*unLimited_.window)) {
        previousMode_ = kPreviousModeUnlimited;
        unLimited_.window->close();
    }
    if (visibleOrMiniaturized(*limited_.window)) {
        previousMode_ = kPreviousModeLimited;
        limited_.window->close();
    }
    if (visibleOrMiniaturized(dictionaryPanelController_->window()))
        dictionaryPanelController_->window().close();
    switch (panel) {
        case VisiblePanelSign:
            isSignMode_ = true;
            signPanelCtr_->window().makeKeyAndOrderFront();
            signPanelCtr_->refreshWriteBtnImage();
            break;
        case VisiblePanelLimited:
            limited_.window->makeKeyAndOrderFront();
            break;
        case VisiblePanelUnlimited:
            unLimited_.window->makeKeyAndOrderFront();
            setButtonImage();
            break;
        case VisiblePanelDictionary:
            isDictMode_ = true;
            dictionaryPanelController_->window().makeKeyAndOrderFront();
            dictionaryPanelController_->refreshUIisClearSearch(true);
            break;
        default:
            break;
    }
}

void MainWindowController::displayRecognizeModePanel() {
    if (previousMode_ == kPreviousModeUnlimited)
        setVisiblePanel(VisiblePanelUnlimited);
    else if (previousMode_ == kPreviousModeLimited)
        setVisiblePanel(VisiblePanelLimited);
}

void MainWindowController::showRequestedDialogWithVisiblePanel(int panel) {
    if (recogContainer_->getContainerWorld().empty()) {
        setVisiblePanel(panel);
        return;
    }
    if (defaults().boolForKey(kKeyNameShowEraseAlert)) {
        platform::Alert alert;
        alert.setAlertStyle(platform::AlertStyle::Informational);
        alert.setMessageText(localizedString("The action will erase recognized results. Continue?"));
        alert.addButtonWithTitle(localizedString("No"));
        alert.addButtonWithTitle(localizedString("Yes"));
        alert.addButtonWithTitle(localizedString("Don't ask me again."));
        const long answer = alert.runModal();
        if (answer == platform::kAlertThirdButtonReturn) {
            defaults().setObject(false, kKeyNameShowEraseAlert);
            defaults().synchronize();
        } else if (answer != platform::kAlertSecondButtonReturn) {
            return;
        }
    }
    mainWindowCleanAllContainer();
    setVisiblePanel(panel);
}

void MainWindowController::mainWindowCleanAllContainer() {
    if (recognizer_) recognizer_->cleanStrokes();
    recogContainer_->cleanContainer();
    candidateContainer_->cleanContainer();
    erasePadScreen();
}

void MainWindowController::miniaturizeCurrentWindow() {
    if (signPanelCtr_->window().isVisible()) signPanelCtr_->window().miniaturize();
    if (unLimited_.window->isVisible()) unLimited_.window->miniaturize();
    if (limited_.window->isVisible()) limited_.window->miniaturize();
}

void MainWindowController::signPanelDeminiaturize() {
    if (!signPanelCtr_->window().isMiniaturizable() || signPanelCtr_->snapshotIsVisible()) return;
    // Requests are carried out one at a time, in order; the window itself changes on the main queue.
    std::weak_ptr<platform::Window> window = signPanelCtr_->windowPtr();
    drawingQueue_->async([window] {
        platform::MainLoop::main().post([window] {
            if (auto w = window.lock()) w->deminiaturize();
        });
    });
}

void MainWindowController::unLimitedModeBtnClicked() {
    showRequestedDialogWithVisiblePanel(VisiblePanelLimited);
}

void MainWindowController::limitedModeBtnClicked() {
    setVisiblePanel(VisiblePanelUnlimited);
}

void MainWindowController::limitedCloseBtnClicked() {
    setVisiblePanel(VisiblePanelSign);
    signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(true);
}

void MainWindowController::closeButtonAction() {
    storeLaunchWindowAndQuit(LaunchWindowRecognition);
}

void MainWindowController::unLimitedCleanBtnClicked() {
    mainWindowCleanAllContainer();
}

void MainWindowController::unLimitedSendBtnClicked() {
    sendWordToTarget();
    mainWindowCleanAllContainer();
}

void MainWindowController::onSwitchWindowButtonAction() {
    if (!defaults().boolForKey(kKeyNameShowDictWindow)) {
        showRequestedDialogWithVisiblePanel(VisiblePanelSign);
        return;
    }
    switchMenu_.menu->popUp(unLimited_.unLimitedSwitchPanelBtn.get(), {0, 30});
}

void MainWindowController::onSignButtonClick() {
    showRequestedDialogWithVisiblePanel(VisiblePanelSign);
}

void MainWindowController::onDictionaryButtonClick() {
    showRequestedDialogWithVisiblePanel(VisiblePanelDictionary);
}

void MainWindowController::onFullHalfButtonAction() {
    platform::Button& b = *unLimited_.symbolBtn;
    const bool on = b.state() == platform::kControlStateOn;
    unLimited_.symbolContainer->setIsFullSymbol(on);
    b.setImage(platform::Image::named(on ? "ic_全_n" : "ic_半_n"));
    b.setAlternateImage(platform::Image::named(on ? "ic_半_n" : "ic_全_n"));
}

void MainWindowController::deleteBtnClicked() {
    auto sources = platform::desktopServices().inputSources;
    auto current = sources->currentKeyboardInputSource();
    if (!current || current->languages.empty() || current->languages.front() != "en") {
        if (auto english = sources->inputSourceForLanguage("en")) sources->select(english->id);
    }
    SendWordController::pushKeyWithControl(platform::kVirtualKeyD);
}

void MainWindowController::spaceBtnClicked() {
    SendWordController::pushKey(platform::kVirtualKeySpace);
}

void MainWindowController::backspaceBtnClicked() {
    SendWordController::pushKey(platform::kVirtualKeyDelete);
}

void MainWindowController::wrapBtnClicked() {
    SendWordController::pushKey(platform::kVirtualKeyReturn);
}

void MainWindowController::candidateContainerScrollToLeft() {
    auto& sv = *unLimited_.candidateContainerScrollView;
    const platform::Point o = sv.documentVisibleRect().origin;
    sv.scrollToPoint({o.x - 50, o.y});
}

void MainWindowController::candidateContainerScrollToRight() {
    auto& sv = *unLimited_.candidateContainerScrollView;
    const platform::Point o = sv.documentVisibleRect().origin;
    sv.scrollToPoint({o.x + 50, o.y});
}

}  // namespace tolvane
