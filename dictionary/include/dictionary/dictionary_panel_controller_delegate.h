// DictionaryPanelControllerDelegate: what the handwriting-dictionary window asks of the application that
// shows it. Every message has an empty default, so an application implements only the ones it acts on.
#pragma once

#include <cstdint>

namespace dictionary {

class DictionaryPanelController;

class DictionaryPanelControllerDelegate {
  public:
    virtual ~DictionaryPanelControllerDelegate() = default;
    // Recognised strokes are to disappear from the pad's display.
    virtual void dictionaryPanelControllerErasePadScreen(DictionaryPanelController&) {}
    // The list of imported StarDict or Lingoes dictionaries changed.
    virtual void dictionaryPanelControllerReloadStarDict(DictionaryPanelController&) {}
    virtual void dictionaryPanelControllerReloadLingoes(DictionaryPanelController&) {}
    virtual void dictionaryPanelControllerSwitchLimited(DictionaryPanelController&) {}
    // The window's close button was pressed: closing the dictionary quits the application.
    virtual void dictionaryPanelControllerTerminateApplication(DictionaryPanelController&) {}
    // 0: the window closes for another reason; 1: the handwriting panel was chosen; 2: the memo panel.
    virtual void dictionaryPanelControllerWindowWillCloseState(DictionaryPanelController&, std::uint64_t) {}
};

}  // namespace dictionary
