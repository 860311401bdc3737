// The detail panel's two sheets: the text sheet (title, location and description, cut to their limits,
// with a map lookup of the location) and the reminder sheet (the reminder switch and its date and time).
#include <cstdlib>

#include "memoapp/memo_info_window.h"
#include "memoapp/memo_resources.h"
#include "platform/desktop_services.h"
#include "platform/diagnostics.h"
#include "platform/http_client.h"
#include "platform/text_layout.h"
#include "platform/user_defaults.h"

namespace memoapp {

namespace {

std::shared_ptr<platform::TextField> sheetLabel(platform::Rect frame) {
    auto label = platform::TextField::label(frame, "");
    label->setFont({"Lucida Grande", 12});
    return label;
}

std::shared_ptr<platform::Button> sheetPushButton(platform::Rect frame) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setButtonType(platform::ButtonType::MomentaryPushIn);
    return button;
}

// The locale's identifier as the environment names it ("zh_TW.UTF-8" is "zh_TW"): LC_ALL, else
// LC_MESSAGES, else LANG.
std::string localeIdentifier() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    return name;
}

std::string hostSetting(const char* key, const char* fallback) {
    auto host = platform::UserDefaults::standardUserDefaults().stringForKey(key);
    return host && !host->empty() ? *host : std::string(fallback);
}

bool isChineseMainland(const std::string& id) {
    return id == "zh_CN" || id == "zh-Hans_CN" || id == "zh-Hant_CN" ||
           (id.size() >= 2 && id.compare(id.size() - 2, 2, "CN") == 0);
}

}  // namespace

std::string currentLocaleIdentifier() {
    return localeIdentifier();
}

std::string mapAddressForLocation(const std::string& location, const std::string& locale,
                                  const std::string& baiduHost, const std::string& googleHost) {
    const std::string value = platform::urlEscape(location);
    if (isChineseMainland(locale))
        return "http://" + baiduHost + "/geocoder?address=" + value + "&output=html&src=ADDRMAP";
    return "http://" + googleHost + "/maps?q=" + value;
}

// The text sheet of the "MemoInfoWindow" layout: three captions over two fields and a text view, the map
// button beside the location, Cancel and OK at the bottom.
void MemoInfoWindowController::loadTextPanel() {
    textPanel_ = platform::Window::make({0, 0, 300, 262}, platform::kWindowStyleBorderless);
    textPanel_->setTitle(windowTitle("Memo text"));
    textPanel_->setContentView(std::make_shared<FlippedView>(platform::Rect{0, 0, 300, 262}));
    platform::View& c = textPanel_->contentView();
    infoTitleLabel_ = sheetLabel({10, 10, 280, 17});
    textPanelTitleField_ = std::make_shared<platform::TextField>(platform::Rect{10, 29, 280, 22});
    inforLocationLabel_ = sheetLabel({10, 59, 280, 17});
    textPanelLocationField_ = std::make_shared<platform::TextField>(platform::Rect{10, 78, 244, 22});
    infoLocBtn_ = std::make_shared<platform::Button>(platform::Rect{260, 74, 30, 30});
    infoLocBtn_->setBordered(false);
    infoLocBtn_->setButtonType(platform::ButtonType::MomentaryChange);
    infoLocBtn_->setImagePosition(platform::ImagePosition::ImageOnly);
    infoDescriptionLabel_ = sheetLabel({10, 108, 280, 17});
    textPanelSummaryTextView_ = std::make_shared<platform::TextView>(platform::Rect{10, 127, 280, 90});
    textPanelSummaryTextView_->setEditable(true);
    infoCancelBtn_ = sheetPushButton({120, 226, 80, 26});
    infoDoneBtn_ = sheetPushButton({210, 226, 80, 26});
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             infoTitleLabel_, textPanelTitleField_, inforLocationLabel_, textPanelLocationField_, infoLocBtn_,
             infoDescriptionLabel_, textPanelSummaryTextView_, infoCancelBtn_, infoDoneBtn_})
        c.addSubview(v);
}

// The reminder sheet: the switch, the start time and its picker, Cancel and OK.
void MemoInfoWindowController::loadAlarmPanel() {
    alarmSettingPanel_ = platform::Window::make({0, 0, 300, 128}, platform::kWindowStyleBorderless);
    alarmSettingPanel_->setTitle(windowTitle("Reminder time"));
    alarmSettingPanel_->setContentView(std::make_shared<FlippedView>(platform::Rect{0, 0, 300, 128}));
    platform::View& c = alarmSettingPanel_->contentView();
    alarmButton_ = std::make_shared<platform::Button>(platform::Rect{10, 10, 200, 20});
    alarmButton_->setButtonType(platform::ButtonType::OnOff);
    alertTimeLabel_ = sheetLabel({10, 46, 80, 17});
    pickerDate_ = std::make_shared<platform::DatePicker>(platform::Rect{90, 42, 200, 24});
    alarmCancelBtn_ = sheetPushButton({120, 92, 80, 26});
    alarmDoneBtn_ = sheetPushButton({210, 92, 80, 26});
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             alarmButton_, alertTimeLabel_, pickerDate_, alarmCancelBtn_, alarmDoneBtn_})
        c.addSubview(v);
}

void MemoInfoWindowController::setSheetTexts() {
    infoTitleLabel_->setStringValue(localized("Event Title"));
    inforLocationLabel_->setStringValue(localized("Location"));
    infoDescriptionLabel_->setStringValue(localized("Description"));
    infoDoneBtn_->setTitle(localized("OK"));
    infoCancelBtn_->setTitle(localized("Cancel"));
    // Return presses OK and Escape Cancel, in both sheets.
    infoDoneBtn_->setKeyEquivalent("\r");
    infoCancelBtn_->setKeyEquivalent("\x1b");
    alarmButton_->setTitle(localized("Alarm"));
    alertTimeLabel_->setStringValue(localized("Start Time"));
    alarmDoneBtn_->setTitle(localized("OK"));
    alarmCancelBtn_->setTitle(localized("Cancel"));
    alarmDoneBtn_->setKeyEquivalent("\r");
    alarmCancelBtn_->setKeyEquivalent("\x1b");
}

void MemoInfoWindowController::memoToolBarAddTextButtonClicked() {
    if (!currentMemo_ || window_->attachedSheet()) return;
    if (auto t = textOf(currentMemo_->Title()); !t.empty()) textPanelTitleField_->setStringValue(t);
    if (auto l = textOf(currentMemo_->Location()); !l.empty()) textPanelLocationField_->setStringValue(l);
    if (auto s = textOf(currentMemo_->Summary()); !s.empty()) textPanelSummaryTextView_->setString(s);
    infoDoneBtn_->setEnabled(true);
    window_->beginSheet(textPanel_);
    textPanel_->makeFirstResponder(textPanelTitleField_.get());
}

void MemoInfoWindowController::updateTextPanelDoneButton() {
    infoDoneBtn_->setEnabled(!textPanelTitleField_->stringValue().empty() ||
                             !textPanelLocationField_->stringValue().empty() ||
                             !textPanelSummaryTextView_->string().empty());
}

void MemoInfoWindowController::controlTextDidChange(platform::TextField& field) {
    const std::size_t limit = &field == textPanelTitleField_.get() ? kTitleLimit : kLocationLimit;
    if (platform::utf16Length(field.stringValue()) >= limit)
        field.setStringValue(platform::prefixOfUtf16Units(field.stringValue(), limit));
    updateTextPanelDoneButton();
}

void MemoInfoWindowController::textDidChange(platform::TextView& view) {
    if (platform::utf16Length(view.string()) >= kSummaryLimit)
        view.setString(platform::prefixOfUtf16Units(view.string(), kSummaryLimit));
    view.setFont({"Lucida Grande", 12});
    updateTextPanelDoneButton();
}

void MemoInfoWindowController::textPanelLocationButtonClocked() {
    const std::string location = textPanelLocationField_->stringValue();
    if (location.empty()) return;
    const std::string address = mapAddressForLocation(location, localeIdentifier(),
                                                      hostSetting(kBaiduMapHostKey, kDefaultBaiduMapHost),
                                                      hostSetting(kGoogleMapHostKey, kDefaultGoogleMapHost));
    auto opener = platform::desktopServices().urlOpener;
    // The query holds the location the user typed: the message names the service alone.
    if (!opener || !opener->openURL(address))
        platform::reportDiagnostic("Failed to open url: " + platform::urlForDisplay(address));
}

void MemoInfoWindowController::resetTextPanel() {
    textPanelTitleField_->setStringValue("");
    textPanelLocationField_->setStringValue("");
    textPanelSummaryTextView_->setString("");
    textPanel_->makeFirstResponder(textPanelTitleField_.get());
}

void MemoInfoWindowController::textPanelDoneButtonClicked() {
    auto self = shared_from_this();
    if (currentMemo_) {
        currentMemo_->setTitle(textPanelTitleField_->stringValue());
        currentMemo_->setLocation(textPanelLocationField_->stringValue());
        currentMemo_->setSummary(std::string(textPanelSummaryTextView_->string()));
        windowDefaultIsResetFrame(false);
        displayPanelWithMemo(currentMemo_);
    }
    resetTextPanel();
    window_->endSheet(*textPanel_);
    setTextButtonImage();
    if (auto d = delegate()) d->memoInfoWindowControllerUpdate(*this, currentMemo_);
}

void MemoInfoWindowController::textPanelCancelButtonClicked() {
    resetTextPanel();
    window_->endSheet(*textPanel_);
}

void MemoInfoWindowController::setAlarmPanelEnable(bool enable) {
    alarmButton_->setState(enable ? 1 : 0);
    pickerDate_->setEnabled(enable);
}

void MemoInfoWindowController::memoToolBarClockButtonClicked() {
    if (!currentMemo_ || window_->attachedSheet()) return;
    alarmPreviousState_ = alarmButton_->state() == 1;
    pickerDate_->setDateValue(platform::Date::now());
    window_->beginSheet(alarmSettingPanel_);
}

void MemoInfoWindowController::alarmPanelCheckButtonClicked() {
    pickerDate_->setEnabled(alarmButton_->state() == 1);
}

void MemoInfoWindowController::alarmPanelDoneButtonClicked() {
    if (currentMemo_) {
        currentMemo_->setNotifyTime(pickerDate_->dateValue());
        windowDefaultIsResetFrame(false);
        displayPanelWithMemo(currentMemo_);
    }
    window_->endSheet(*alarmSettingPanel_);
    setAlarmButtonImage();
}

void MemoInfoWindowController::alarmPanelCancelButtonClicked() {
    alarmButton_->setState(alarmPreviousState_ ? 1 : 0);
    pickerDate_->setEnabled(alarmPreviousState_);
    window_->endSheet(*alarmSettingPanel_);
    setAlarmButtonImage();
}

}  // namespace memoapp
