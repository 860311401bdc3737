// The dictionary window's stand-in: window, pen strokes, modes and close states.
#include "windows/dictionary_panel_controller.h"

#include <cmath>

#include "platform/localization.h"

namespace tolvane {

using platform::localizedString;

namespace {

// Pad units to recogniser units, as the application's panels scale them.
double scaled(double v, double divisor) {
    return std::round(static_cast<float>(v / divisor));
}

}  // namespace

DictionaryPanelController::DictionaryPanelController() {
    window_ = platform::Window::make({0, 0, 720, 480});
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    window_->setTitle(localizedString("Handwriting Dictionary(Unlimited)"));
    searchField_ = std::make_shared<platform::TextField>(platform::Rect{20, 430, 560, 28});
    searchField_->setIdentifier("searchField");
    searchField_->setAction([this](platform::Control&) { onSearchWordAction(); });
    limitedButton_ = std::make_shared<platform::Button>(platform::Rect{600, 430, 100, 28});
    limitedButton_->setButtonType(platform::ButtonType::PushOnPushOff);
    limitedButton_->setIdentifier("limitedButton");
    window_->contentView().addSubview(searchField_);
    window_->contentView().addSubview(limitedButton_);

    switchModeMenu_ = platform::Menu::make();
    switchModeMenu_->addItem(platform::MenuItem::make(localizedString("Handwriting"),
                                                      [this](platform::MenuItem&) { onClickReocgMode(); }));
    switchModeMenu_->addItem(platform::MenuItem::make(localizedString("Make a memo"),
                                                      [this](platform::MenuItem&) { onClickSignMode(); }));

    window_->setWillCloseHandler([this](platform::Window&) { windowWillClose(); });
    window_->closeButton().setAction([this](platform::Control&) { closeButtonAction(); });
    refreshUIisClearSearch(true);
}

DictionaryPanelController::~DictionaryPanelController() {
    window_->setWillCloseHandler({});
}

void DictionaryPanelController::strokeMovePoint(platform::Point point) {
    const StrokePoint p{scaled(point.x, 65535.0 / 1336), scaled(point.y, 65535.0 / 800)};
    if (strokeArray_.empty() || !(strokeArray_.back() == p)) strokeArray_.push_back(p);
}

void DictionaryPanelController::strokeEndPoint(platform::Point) {
    if (strokeArray_.empty()) return;
    strokes_.push_back(std::move(strokeArray_));
    strokeArray_.clear();
}

void DictionaryPanelController::onClickTTS() {}

void DictionaryPanelController::onClickSwitchLanguage() {}

void DictionaryPanelController::onSearchWordAction() {
    // No page to show yet; an empty search with ink on the pad still lets the ink go.
    if (searchField_->stringValue().empty() && haveRecog_) {
        haveRecog_ = false;
        recognizerCleanStrokes();
        if (delegate_) delegate_->dictionaryPanelControllerErasePadScreen(*this);
    }
}

void DictionaryPanelController::recognizerCleanStrokes() {
    strokes_.clear();
    strokeArray_.clear();
}

void DictionaryPanelController::refreshUIisClearSearch(bool clearSearch) {
    if (haveRecog_) {
        recognizerCleanStrokes();
        haveRecog_ = false;
        if (delegate_) delegate_->dictionaryPanelControllerErasePadScreen(*this);
    }
    if (clearSearch) searchField_->setStringValue("");
    onSearchWordAction();
}

void DictionaryPanelController::limitedButtonState(int state) {
    limitedButton_->setState(state ? platform::kControlStateOn : platform::kControlStateOff);
    applyLimitedState();
}

void DictionaryPanelController::applyLimitedState() {
    window_->setTitle(localizedString(isLimitedMode() ? "Handwriting Dictionary(Limited)"
                                                      : "Handwriting Dictionary(Unlimited)"));
}

void DictionaryPanelController::onClickReocgMode() {
    isChangedMode_ = true;
    if (delegate_) delegate_->dictionaryPanelControllerWindowWillCloseState(*this, 1);
}

void DictionaryPanelController::onClickSignMode() {
    isChangedMode_ = true;
    if (delegate_) delegate_->dictionaryPanelControllerWindowWillCloseState(*this, 2);
}

void DictionaryPanelController::closeButtonAction() {
    if (delegate_) delegate_->dictionaryPanelControllerTerminateApplication(*this);
}

void DictionaryPanelController::windowWillClose() {
    if (isChangedMode_) {
        isChangedMode_ = false;
        return;
    }
    if (delegate_) delegate_->dictionaryPanelControllerWindowWillCloseState(*this, 0);
}

}  // namespace tolvane
