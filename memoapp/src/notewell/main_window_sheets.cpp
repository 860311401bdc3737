// The typed-memo sheet with its map search, the new-memo menu, and the calendar account's settings sheet.
#include <iostream>

#include "memoapp/hex_color.h"
#include "memoapp/memo_info_window.h"
#include "memoapp/memo_resources.h"
#include "notewell/main_window_controller.h"
#include "platform/desktop_services.h"
#include "platform/http_client.h"
#include "platform/localization.h"
#include "platform/text_layout.h"

namespace notewell {

using memoapp::localized;

namespace {

constexpr std::size_t kTitleLimit = 100, kLocationLimit = 100, kDescriptionLimit = 400;

std::string cut(const std::string& text, std::size_t limit) {
    return platform::utf16Length(text) >= limit ? platform::prefixOfUtf16Units(text, limit) : text;
}

}  // namespace

void MainWindowController::mainToolWriteAPClicked() {
    memoStyleMenu_->popUp(handwritingmodeBtn_.get(), {0, 45});
}

void MainWindowController::keyMemoStyleAction() {
    textMemoTitle_->setStringValue("");
    textMemoLocation_->setStringValue("");
    textMemoDescription_->setString("");
    window_->beginSheet(keyMemoPanel_);
    keyMemoPanel_->makeFirstResponder(textMemoTitle_.get());
    textDoneBtn_->setEnabled(false);
}

void MainWindowController::controlTextDidChange(platform::TextField& field) {
    if (&field == searchField_.get()) {
        if (field.stringValue().empty()) refreshDocumentViewMemos();
        return;
    }
    if (&field == textMemoTitle_.get() || &field == textMemoLocation_.get()) {
        std::size_t limit = &field == textMemoTitle_.get() ? kTitleLimit : kLocationLimit;
        std::string text = field.stringValue();
        std::string kept = cut(text, limit);
        if (kept != text) field.setStringValue(kept);
    }
    textDoneBtn_->setEnabled(!textMemoTitle_->stringValue().empty() ||
                             !textMemoLocation_->stringValue().empty() ||
                             !textMemoDescription_->string().empty());
}

void MainWindowController::textDidChange(platform::TextView& view) {
    std::string text = view.string();
    std::string kept = cut(text, kDescriptionLimit);
    if (kept != text) view.setString(kept);
    view.setFont(platform::Font{"Lucida Grande", 12});
    textDoneBtn_->setEnabled(!textMemoTitle_->stringValue().empty() ||
                             !textMemoLocation_->stringValue().empty() ||
                             !textMemoDescription_->string().empty());
}

void MainWindowController::textMemoDoneBtnClicked() {
    std::string title = textMemoTitle_->stringValue(), location = textMemoLocation_->stringValue(),
                description = textMemoDescription_->string();
    if (title.empty() && location.empty() && description.empty()) {
        std::cerr << "title"
                  << "textMemoDoneBtnClicked"
                  << "\n";
    } else {
        auto memo = std::make_shared<memostore::Memo>();
        memo->setBackgroundColor(memoapp::memoColorOf(memoapp::HexColor::colorWithMemoBackgroundColor(3)));
        memo->setTitle(title);
        memo->setLocation(location);
        memo->setSummary(description);
        if (memoDataManager_->addMemo(memo)) {
            documentView_->addMemo(memo);
            memoDataManager_->updateMemo(memo);
            refreshDocumentViewMemos();
        }
    }
    window_->endSheet(*keyMemoPanel_);
}

void MainWindowController::textMemoCancelBtnClicked() {
    window_->endSheet(*keyMemoPanel_);
}

void MainWindowController::textMemoLocationButtonClocked() {
    std::string location = textMemoLocation_->stringValue();
    if (location.empty()) return;
    std::string baidu =
        services_.defaults->stringForKey(memoapp::kBaiduMapHostKey).value_or(memoapp::kDefaultBaiduMapHost);
    std::string google =
        services_.defaults->stringForKey(memoapp::kGoogleMapHostKey).value_or(memoapp::kDefaultGoogleMapHost);
    std::string address =
        memoapp::mapAddressForLocation(location, memoapp::currentLocaleIdentifier(), baidu, google);
    if (!platform::desktopServices().urlOpener->openURL(address))
        std::cerr << "Failed to open url: " << platform::urlForDisplay(address) << "\n";  // not the location
}

void MainWindowController::mainToolSettingClicked() {
    updateUI();
    window_->beginSheet(settingPanel_);
}

void MainWindowController::settingLoginButtonClicked() {
    if (!calendarSetting_) return;
    if (calendarSetting_->googleCalendarIsAvailable()) {
        calendarSetting_->googleCalendarLogout();
        updateUI();
        return;
    }
    calendarSetting_->setDisplayWindow(settingPanel_.get());
    calendarSetting_->googleCalendarLogin();
}

void MainWindowController::updateUI() {
    if (calendarSetting_ && calendarSetting_->googleCalendarIsAvailable()) {
        settingLoginButton_->setTitle(localized("Logout"));
        userNameLabel_->setStringValue(calendarSetting_->getCurrnetUserData().value_or(""));
    } else {
        settingLoginButton_->setTitle(localized("Login"));
        userNameLabel_->setStringValue("");
    }
}

void MainWindowController::settingCancelButtonClicked() {
    window_->endSheet(*settingPanel_);
}

void MainWindowController::settingDoneButtonClicked() {
    window_->endSheet(*settingPanel_);
}

}  // namespace notewell
