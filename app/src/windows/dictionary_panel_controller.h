// DictionaryPanelController: the handwriting-dictionary window as the application shows and routes it. This
// is a stand-in until the dictionary itself lands: it has the window, search field, switch menu, modes and
// close states that the application uses, collects the pen's strokes in recogniser units and clears them,
// but recognises and looks up nothing (its search shows an empty page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/menu.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "recognizer_names.h"

namespace tolvane {

class DictionaryPanelController;

class DictionaryPanelControllerDelegate {
  public:
    virtual ~DictionaryPanelControllerDelegate() = default;
    virtual void dictionaryPanelControllerErasePadScreen(DictionaryPanelController&) {}
    virtual void dictionaryPanelControllerReloadStarDict(DictionaryPanelController&) {}
    virtual void dictionaryPanelControllerReloadLingoes(DictionaryPanelController&) {}
    virtual void dictionaryPanelControllerSwitchLimited(DictionaryPanelController&) {}
    virtual void dictionaryPanelControllerTerminateApplication(DictionaryPanelController&) {}
    // 0: the window closes for another reason; 1: the handwriting panel was chosen; 2: the memo panel.
    virtual void dictionaryPanelControllerWindowWillCloseState(DictionaryPanelController&, std::uint64_t) {}
};

// A dictionary the user imported (display name and identifier); the stand-in has none.
struct BaseSpecialDictionaryModel {
    std::string displayName;
    std::string dictionaryID;
};

class DictionaryPanelController {
  public:
    DictionaryPanelController();
    ~DictionaryPanelController();
    DictionaryPanelController(const DictionaryPanelController&) = delete;
    DictionaryPanelController& operator=(const DictionaryPanelController&) = delete;

    void setDelegate(DictionaryPanelControllerDelegate* delegate) { delegate_ = delegate; }
    platform::Window& window() const { return *window_; }

    // Pen points in pad units while the pen touches, and the pen's lift.
    void strokeMovePoint(platform::Point point);
    void strokeEndPoint(platform::Point point);

    void onClickTTS();
    void onClickSwitchLanguage();
    void onSearchWordAction();
    platform::TextField& searchField() const { return *searchField_; }
    bool haveRecog() const { return haveRecog_; }
    void setHaveRecog(bool flag) { haveRecog_ = flag; }
    void recognizerCleanStrokes();
    void refreshUIisClearSearch(bool clearSearch);
    void limitedButtonState(int state);

    std::vector<BaseSpecialDictionaryModel> getStarDictModelArray() const { return {}; }
    std::vector<BaseSpecialDictionaryModel> getLingoesModelArray() const { return {}; }

    // The switch-mode menu's items and the window's close button.
    void onClickReocgMode();
    void onClickSignMode();
    void closeButtonAction();

    // What the stand-in collected: strokes handed on at each lift, in recogniser units.
    const StrokeList& strokes() const { return strokes_; }
    bool isLimitedMode() const { return limitedButton_->state() == platform::kControlStateOn; }
    const platform::MenuPtr& switchModeMenu() const { return switchModeMenu_; }

  private:
    void applyLimitedState();
    void windowWillClose();

    bool haveRecog_ = false;
    bool isChangedMode_ = false;
    DictionaryPanelControllerDelegate* delegate_ = nullptr;
    platform::WindowPtr window_;
    std::shared_ptr<platform::TextField> searchField_;
    std::shared_ptr<platform::Button> limitedButton_;
    platform::MenuPtr switchModeMenu_;
    Stroke strokeArray_;
    StrokeList strokes_;
};

}  // namespace tolvane
