// The Settings window from the main window controller's side: showing it with the dictionary window's
// lists, adapting the open windows to what it holds when it closes, and running its imports and deletes
// through the dictionary window.
#include <charconv>

#include "mainwindow/main_window_controller.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

namespace {

bool visibleOrMiniaturized(const platform::Window& w) {
    return w.isVisible() || w.isMiniaturized();
}

// A float's value as the shortest decimal that reads back as that float, so a slider at 0.7 stores 0.7 and
// not the float's binary neighbour of it.
double asStoredFloat(float value) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double out = value;
    std::from_chars(text, written.ptr, out);
    return out;
}

}  // namespace

void MainWindowController::eventWithPreferencePanel() {
    if (!preferencePanelController_) {
        preferencePanelController_ = std::make_unique<PreferencePanelController>();
        preferencePanelController_->setDelegate(this);
    } else {
        // What was stored since the last showing (the window writes only when it closes).
        preferencePanelController_->awakeFromNib();
    }
    preferencePanelController_->setStarDictDataSource(dictionaryPanelController_->getStarDictModelArray());
    preferencePanelController_->setLingoesDataSource(dictionaryPanelController_->getLingoesModelArray());
    preferencePanelController_->reloadStarDictTableView();
    preferencePanelController_->reloadLingoesTableView();
    preferencePanelController_->window().makeKeyAndOrderFront();
}

void MainWindowController::preferencePanelWillClose(PreferencePanelController& panel) {
    auto& d = platform::UserDefaults::standardUserDefaults();
    const bool limited = panel.dictLimitButton().state() == platform::kControlStateOn;
    const bool showDict = panel.dictModeButton().state() == platform::kControlStateOn;
    const bool showRecog = panel.recogModeButton().state() == platform::kControlStateOn;
    d.setObject(limited, kKeyNameDictLimitedMode);
    d.setObject(showDict, kKeyNameShowDictWindow);
    d.setObject(showRecog, kKeyNameShowRecogWindow);
    d.setObject(asStoredFloat(panel.latencySlider().floatValue()), kKeyNameLatencySlider);
    d.synchronize();

    const bool recognitionPanelCurrent =
        visibleOrMiniaturized(*unLimited_.window) || limited_.window->isVisible();
    if (recognitionPanelCurrent) {
        if (showRecog)
            setButtonImage();
        else
            showRequestedDialogWithVisiblePanel(VisiblePanelSign);
    }
    if (dictionaryPanelController_ && visibleOrMiniaturized(dictionaryPanelController_->window())) {
        if (showDict)
            dictionaryPanelController_->refreshUIisClearSearch(true);
        else
            setVisiblePanel(VisiblePanelSign);
        dictionaryPanelController_->limitedButtonState(limited ? 1 : 0);
    }
    if (signPanelCtr_) signPanelCtr_->refreshWriteBtnImage();
}

void MainWindowController::preferencePanelControllerImportLingoes(PreferencePanelController& panel) {
    dictionaryPanelController_->importLingoesForWindow(&panel.window());
}

void MainWindowController::preferencePanelControllerImportStarDict(PreferencePanelController& panel) {
    dictionaryPanelController_->importStarDictForWindow(&panel.window());
}

void MainWindowController::preferencePanelControllerDeleteLingoes(PreferencePanelController&,
                                                                  const dictionary::OptString& dictionaryID) {
    dictionaryPanelController_->deleteLingoesDictionary(dictionaryID);
}

void MainWindowController::preferencePanelControllerDeleteStarDict(
    PreferencePanelController&, const dictionary::OptString& dictionaryID) {
    dictionaryPanelController_->deleteStarDictDictionary(dictionaryID);
}

void MainWindowController::dictionaryPanelControllerReloadStarDict(DictionaryPanelController& dictionary) {
    if (!preferencePanelController_) return;
    preferencePanelController_->setStarDictDataSource(dictionary.getStarDictModelArray());
    preferencePanelController_->reloadStarDictTableView();
}

void MainWindowController::dictionaryPanelControllerReloadLingoes(DictionaryPanelController& dictionary) {
    if (!preferencePanelController_) return;
    preferencePanelController_->setLingoesDataSource(dictionary.getLingoesModelArray());
    preferencePanelController_->reloadLingoesTableView();
}

}  // namespace tolvane
