// PreferencesController: writes TolvaneMac's first-run defaults once per user and applies, at every launch,
// the rule that the recognition panels are offered in the Japanese localisation only.
#pragma once

namespace tolvane {

class PreferencesController {
  public:
    // Reads keyNameIsAlreadyRun, then writes the defaults (first run) or loads the settings.
    PreferencesController();

    bool isAlreadyRun() const { return isAlreadyRun_; }
    void setIsAlreadyRun(bool flag) { isAlreadyRun_ = flag; }

    void setDefaultPreferences();
    void loadPreferences();
    // The localisation rule: outside "ja", keyNameShowRecogWindow is stored as NO.
    void setDefaultOutput();

    // Whether the first of the program's preferred localisations is "ja".
    static bool preferredLocalizationIsJapanese();
    // The localisation rule on its own, as the launch choice applies it again.
    static void applyLocalizationRule();

  private:
    bool isAlreadyRun_ = false;
};

}  // namespace tolvane
