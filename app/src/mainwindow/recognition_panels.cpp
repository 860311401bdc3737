// Frames of the recognition panels, the instruction guide and the switch-panel menu.
#include "mainwindow/recognition_panels.h"

namespace tolvane {

namespace {

std::shared_ptr<platform::Button> button(platform::View& parent, const char* identifier,
                                         platform::Rect frame) {
    auto b = std::make_shared<platform::Button>(frame);
    b->setIdentifier(identifier);
    parent.addSubview(b);
    return b;
}

}  // namespace

UnlimitedModePanel makeUnlimitedModePanel() {
    UnlimitedModePanel p;
    p.window = platform::Window::make({0, 0, 560, 250});
    p.window->center();
    auto& c = p.window->contentView();
    p.recogContainerScrollView = std::make_shared<platform::ScrollView>(platform::Rect{10, 150, 350, 90});
    p.recogContainerScrollView->setIdentifier("recogContainerScrollView");
    c.addSubview(p.recogContainerScrollView);
    p.candidateContainerScrollView = std::make_shared<CandidateScrollView>(platform::Rect{40, 100, 440, 42});
    p.candidateContainerScrollView->setIdentifier("candidateContainerScrollView");
    c.addSubview(p.candidateContainerScrollView);
    p.candidateScrollLeftBtn = button(c, "candidateScrollLeftBtn", {10, 100, 28, 42});
    p.candidateScrollRightBtn = button(c, "candidateScrollRightBtn", {482, 100, 28, 42});
    p.symbolContainer = std::make_shared<SymbolContainer>(platform::Rect{10, 54, 540, 38});
    p.symbolContainer->setIdentifier("symbolContainer");
    c.addSubview(p.symbolContainer);
    p.deleteBtn = button(c, "deleteBtn", {370, 205, 36, 36});
    p.spaceBtn = button(c, "spaceBtn", {414, 205, 36, 36});
    p.backspaceBtn = button(c, "backspaceBtn", {458, 205, 36, 36});
    p.wrapBtn = button(c, "wrapBtn", {502, 205, 36, 36});
    p.langbtn = button(c, "langbtn", {370, 160, 80, 32});
    p.symbolBtn = button(c, "symbolBtn", {458, 160, 80, 32});
    p.symbolBtn->setButtonType(platform::ButtonType::PushOnPushOff);
    p.unLimitedModeBtn = button(c, "unLimitedModeBtn", {10, 8, 120, 38});
    p.unLimitedCleanBtn = button(c, "unLimitedCleanBtn", {140, 8, 120, 38});
    p.unLimitedSendBtn = button(c, "unLimitedSendBtn", {270, 8, 120, 38});
    p.unLimitedSwitchPanelBtn = button(c, "unLimitedSwitchPanelBtn", {400, 8, 120, 38});
    return p;
}

LimitedModePanel makeLimitedModePanel() {
    LimitedModePanel p;
    p.window = platform::Window::make({0, 0, 300, 120}, platform::kWindowStyleTitled);
    p.window->center();
    auto& c = p.window->contentView();
    p.limitedModeBtn = button(c, "limitedModeBtn", {10, 10, 130, 38});
    p.closeBtn = button(c, "limitedCloseBtn", {160, 10, 130, 38});
    return p;
}

ReminderPanel makeReminderPanel() {
    ReminderPanel p;
    p.window = platform::Window::make({0, 0, 360, 200}, platform::kWindowStyleTitled);
    p.window->center();
    auto& c = p.window->contentView();
    p.reminderButton = button(c, "reminderButton", {240, 12, 100, 28});
    p.askAgainButton = button(c, "askAgainButton", {20, 16, 200, 20});
    p.askAgainButton->setButtonType(platform::ButtonType::Switch);
    return p;
}

SwitchPanelMenu makeSwitchPanelMenu() {
    SwitchPanelMenu m;
    m.menu = platform::Menu::make();
    m.signModeItem = platform::MenuItem::make("");
    m.dictModeItem = platform::MenuItem::make("");
    m.menu->addItem(m.signModeItem);
    m.menu->addItem(m.dictModeItem);
    return m;
}

}  // namespace tolvane
