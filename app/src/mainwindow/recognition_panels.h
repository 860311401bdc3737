// The windows that the application's interface file holds beside the main window controller: the
// unlimited-mode and limited-mode recognition panels with their buttons, rows and symbol keyboard, the
// switch-panel menu and the instruction guide. Made here with their frames; the main window controller
// gives them their texts, images and actions.
#pragma once

#include <memory>

#include "platform/button.h"
#include "platform/menu.h"
#include "platform/scroll_view.h"
#include "platform/window.h"
#include "rows/row_buttons.h"
#include "symbols/symbol_container.h"

namespace tolvane {

struct UnlimitedModePanel {
    platform::WindowPtr window;
    std::shared_ptr<platform::Button> deleteBtn, spaceBtn, backspaceBtn, wrapBtn;
    std::shared_ptr<platform::Button> unLimitedModeBtn, unLimitedCleanBtn, unLimitedSendBtn,
        unLimitedSwitchPanelBtn;
    std::shared_ptr<platform::Button> langbtn, symbolBtn;
    std::shared_ptr<platform::Button> candidateScrollLeftBtn, candidateScrollRightBtn;
    std::shared_ptr<platform::ScrollView> recogContainerScrollView;
    std::shared_ptr<CandidateScrollView> candidateContainerScrollView;
    std::shared_ptr<SymbolContainer> symbolContainer;
};

struct LimitedModePanel {
    platform::WindowPtr window;
    std::shared_ptr<platform::Button> limitedModeBtn, closeBtn;
};

struct ReminderPanel {
    platform::WindowPtr window;
    std::shared_ptr<platform::Button> reminderButton, askAgainButton;
};

struct SwitchPanelMenu {
    platform::MenuPtr menu;
    platform::MenuItemPtr signModeItem, dictModeItem;
};

UnlimitedModePanel makeUnlimitedModePanel();
LimitedModePanel makeLimitedModePanel();
ReminderPanel makeReminderPanel();
SwitchPanelMenu makeSwitchPanelMenu();

}  // namespace tolvane
