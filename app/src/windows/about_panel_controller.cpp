// The About window's texts and the support e-mail.
#include "windows/about_panel_controller.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "bundle_info.h"
#include "platform/desktop_services.h"
#include "platform/http_client.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"

namespace tolvane {

using platform::localizedString;

namespace {

// The support addresses by region of the locale: build settings (HWR_SUPPORT_MAIL_* in app/CMakeLists.txt).
constexpr const char* kSupportChina = HWR_SUPPORT_MAIL_CHINA;
constexpr const char* kSupportHeadOffice = HWR_SUPPORT_MAIL_HEAD_OFFICE;
constexpr const char* kSupportHongKong = HWR_SUPPORT_MAIL_HONG_KONG;
constexpr const char* kSupportSingapore = HWR_SUPPORT_MAIL_SINGAPORE;
constexpr const char* kSupportInternational = HWR_SUPPORT_MAIL_INTERNATIONAL;

std::string nowFormatted() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

}  // namespace

AboutPanelController::AboutPanelController(platform::Application& application, CPSystemInformation::Info info)
    : application_(application), info_(std::move(info)) {
    window_ = platform::Window::make({0, 0, 420, 360});
    window_->center();
    window_->setTitle(localizedString("About"));
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    zavellLabel_ = platform::TextField::label(
        {20, 320, 380, 24}, localizedString("Tolvane") + " v" + std::string(kTolvaneShortVersion));
    // The report scrolls when it is longer than its place, as on a small screen or with long system names.
    hardwareInfoScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect{20, 56, 380, 256});
    hardwareInfoScrollView_->setDrawsBackground(false);
    hardwareInfoScrollView_->setHasVerticalScroller(true);
    hardwareInfoTextView_ = std::make_shared<platform::TextView>(
        platform::Rect{0, 0, 380 - platform::ScrollView::kScrollerWidth, 256});
    hardwareInfoTextView_->setFlipped(true);
    hardwareInfoScrollView_->setDocumentView(hardwareInfoTextView_);
    errorReportButton_ = std::make_shared<platform::Button>(platform::Rect{20, 14, 180, 28},
                                                            localizedString("Report the error"));
    closeButton_ =
        std::make_shared<platform::Button>(platform::Rect{220, 14, 180, 28}, localizedString("Close"));
    errorReportButton_->setAction([this](platform::Control&) { contactUs(); });
    closeButton_->setAction([this](platform::Control&) { onCloseButtonAction(); });
    for (const auto& v : std::initializer_list<platform::ViewPtr>{zavellLabel_, hardwareInfoScrollView_,
                                                                  errorReportButton_, closeButton_})
        window_->contentView().addSubview(v);
    refreshHardwareInfo();
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        kUserDefaultsDidChangeNotification, {},
        [this](const platform::Notification& n) { userDefaultChangedNotification(n); });
}

AboutPanelController::~AboutPanelController() {
    platform::NotificationCenter::defaultCenter().removeObserver(observer_);
}

void AboutPanelController::refreshHardwareInfo() {
    hardwareInfoTextView_->setString(deviceInfomationFromUserDefaults() + operatingSystemVersion() +
                                     cpuInfo() + memoryInfo());
    hardwareInfoTextView_->setFrameSize(
        {hardwareInfoTextView_->frame().width(),
         std::max(hardwareInfoScrollView_->frame().height(), hardwareInfoTextView_->heightForText())});
    hardwareInfoScrollView_->scrollToPoint({0, 0});
}

std::string AboutPanelController::deviceInfomationFromUserDefaults() const {
    const std::string name = localizedString("Tolvane");
    if (name.empty()) return "[Application Info]\nNO DEVICE CONNECT\n\n";
    return "[Application Info]\nApplicationName = " + name +
           "\nApplicationVersion = " + std::string(kTolvaneShortVersion) + "\n\n";
}

std::string AboutPanelController::operatingSystemVersion() const {
    std::string text;
    for (const auto& [key, value] : info_.operatingSystemRelease())
        text += key + " = " + value + "\n";
    const auto languages = platform::preferredLanguagesFromEnvironment();
    text += std::string("AppleLanguage") + " = " + (languages.empty() ? "" : languages.front()) + "\n\n";
    return "[System Version]\n" + text;
}

std::string AboutPanelController::cpuInfo() const {
    std::string text = "[CPU Info]\nProcessorName = " + CPSystemInformation::brandString(info_) + "\n";
    const std::string machine = CPSystemInformation::machineType(info_);
    if (!machine.empty()) text += "Machine Type = " + machine + "\n";
    text += "Clock = " + std::to_string(CPSystemInformation::processorClockSpeedInMHz(info_)) + "MHz";
    return text + "\n\n";
}

std::string AboutPanelController::memoryInfo() const {
    return "[Memory Info]\nphysicalMemory = " + std::to_string(CPSystemInformation::physicalMemory(info_)) +
           "B\n\n";
}

std::string AboutPanelController::emailAddress(const std::string& localeIdentifier) {
    const std::string region =
        localeIdentifier.size() < 2 ? "" : localeIdentifier.substr(localeIdentifier.size() - 2);
    if (region == "CN") return kSupportChina;
    if (region == "TW" || region == "JP" || region == "KR") return kSupportHeadOffice;
    if (region == "HK") return kSupportHongKong;
    if (region == "SG") return kSupportSingapore;
    return kSupportInternational;
}

std::string AboutPanelController::emailAddress() const {
    return emailAddress(platform::currentLocaleIdentifier());
}

void AboutPanelController::contactUs() {
    const std::string subject =
        localizedString("Tolvane") + "-Technology Support Request (" + nowFormatted() + ")";
    const std::string url = "mailto:" + emailAddress() + "?cc=&subject=" + platform::urlEscape(subject) +
                            "&body=" + platform::urlEscape(hardwareInfo());
    platform::desktopServices().urlOpener->openURL(url);
    window_->orderOut();
    application_.stopModalWithCode(0);
}

void AboutPanelController::onCloseButtonAction() {
    window_->close();
}

}  // namespace tolvane
