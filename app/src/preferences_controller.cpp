// First-run defaults and the localisation rule.
#include "preferences_controller.h"

#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

PreferencesController::PreferencesController() {
    isAlreadyRun_ = platform::UserDefaults::standardUserDefaults().boolForKey(kKeyNameIsAlreadyRun);
    if (isAlreadyRun_)
        loadPreferences();
    else
        setDefaultPreferences();
}

void PreferencesController::setDefaultPreferences() {
    auto& d = platform::UserDefaults::standardUserDefaults();
    d.setObject(true, kKeyNameIsAlreadyRun);
    d.setObject(true, kKeyNameShowEraseAlert);
    d.setObject(true, kKeyNameTabletCalibration);
    d.setObject(true, kKeyNameInkTextingTool);
    d.setObject(false, kKeyNameSignReminderPanel);
    d.setObject(false, kKeyNameDictLimitedMode);
    d.setObject(true, kKeyNameShowRecogWindow);
    d.setObject(true, kKeyNameShowDictWindow);
    d.setObject(0.7, kKeyNameLatencySlider);
    d.setObject(static_cast<std::int64_t>(LaunchWindowMemo), kKeyNameLaunchWindow);
    d.synchronize();
    setDefaultOutput();
}

void PreferencesController::loadPreferences() {
    setDefaultOutput();
}

void PreferencesController::setDefaultOutput() {
    applyLocalizationRule();
}

bool PreferencesController::preferredLocalizationIsJapanese() {
    const auto preferred = platform::Localization::main()->preferredLocalizations();
    return !preferred.empty() && preferred.front() == "ja";
}

void PreferencesController::applyLocalizationRule() {
    if (preferredLocalizationIsJapanese()) return;
    auto& d = platform::UserDefaults::standardUserDefaults();
    d.setObject(false, kKeyNameShowRecogWindow);
    d.synchronize();
}

}  // namespace tolvane
