// The application delegate: start-up, the status menu, the login item and the updater.
#include "app_delegate.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>

#include "app_log.h"
#include "bundle_info.h"
#include "foundation/qz_log_controller.h"
#include "foundation/qz_path_controller.h"
#include "launch_startup.h"
#include "memo_notifications.h"
#include "platform/bundle.h"
#include "platform/desktop_services.h"
#include "platform/http_client.h"
#include "platform/localization.h"
#include "platform/serial_queue.h"
#include "platform/url_opener.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

using platform::localizedString;

// Trace lines of the delegate's steps: written only when the log controller's mask asks for this bit (it does
// not by default), so a headless run's standard error carries no debugging.
constexpr std::uint32_t kDebugLogMask = 0x80000000u;

// What the updater's start on the global queue shares with the delegate, which may be gone by the time the
// start has run or the updater calls back.
struct AppDelegate::UpdaterLink : QZUpdateProcDelegate {
    std::mutex mu;
    std::condition_variable cv;
    bool started = false;
    QZUpdateProc* proc = nullptr;
    AppDelegate* owner = nullptr;

    void forward(const std::function<void(AppDelegate&)>& call) {
        AppDelegate* o;
        {
            std::lock_guard<std::mutex> lock(mu);
            o = owner;
        }
        if (o) call(*o);
    }
    void UpdateFileReady(const std::string& file) override {
        forward([&](AppDelegate& d) { d.UpdateFileReady(file); });
    }
    void windowClosedCancelAction() override {
        forward([](AppDelegate& d) { d.windowClosedCancelAction(); });
    }
    void windowClosedUpdateAction() override {
        forward([](AppDelegate& d) { d.windowClosedUpdateAction(); });
    }
};

AppDelegate::AppDelegate(platform::Application& application, MainWindowController& mainWindowController)
    : application_(application),
      mainWindowController_(mainWindowController),
      window_(platform::Window::make({0, 0, 1, 1}, platform::kWindowStyleBorderless)),
      updater_(std::make_shared<UpdaterLink>()) {
    updater_->owner = this;
}

AppDelegate::~AppDelegate() {
    QZUpdateProc* proc;
    {
        std::lock_guard<std::mutex> lock(updater_->mu);
        updater_->owner = nullptr;
        proc = updater_->proc;
    }
    // The updater outlives the delegate and its link, so it must forget the link; a start still on its
    // way finds the owner gone and does not hand the link over.
    if (proc) proc->forgetDelegate(updater_.get());
}

void AppDelegate::awakeFromNib() {
    foundation::QZLog::logWithMask(kDebugLogMask, "%s", __func__);
    preferences_ = std::make_unique<PreferencesController>();
    mainWindowController_.setDelegate(this);
    if (preferences_->isAlreadyRun()) {
        auto& d = platform::UserDefaults::standardUserDefaults();
        window_->setFrameOrigin(
            {static_cast<double>(static_cast<float>(d.doubleForKey(kKeyNameMainWindowOriginX))),
             static_cast<double>(static_cast<float>(d.doubleForKey(kKeyNameMainWindowOriginY)))});
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    LaunchStartup::toggleLaunchAtStartup(true);
    if (!menu_) menu_ = platform::Menu::make();
    autoUpdateItem_ =
        platform::MenuItem::make("", [this](platform::MenuItem&) { onAutoUpdateButtonAction(); });
    refreshAutoUpdateTitle();
    auto item = [this](const char* title, void (AppDelegate::*action)()) {
        return platform::MenuItem::make(localizedString(title),
                                        [this, action](platform::MenuItem&) { (this->*action)(); });
    };
    menu_->addItem(item("Settings", &AppDelegate::onSettingButtonAction));
    menu_->addItem(item("Tablet calibration", &AppDelegate::onTabletCalibration));
    menu_->addItem(autoUpdateItem_);
    menu_->addItem(platform::MenuItem::separator());
    menu_->addItem(item("User Manual", &AppDelegate::onManualButtonAction));
    menu_->addItem(item("About", &AppDelegate::onAboutButtonAction));

    statusItem_ = platform::StatusBar::system().statusItemWithLength(platform::kSquareStatusItemLength);
    statusItem_->setMenu(menu_);
    menu_->setWillOpenHandler([this](platform::Menu&) { menuWillOpen(); });
    auto icon = platform::Image::named("main.ico");
    if (icon) icon->setSize({18, 18});
    statusItem_->setImage(icon);

    std::shared_ptr<UpdaterLink> link = updater_;
    platform::dispatchGlobalAsync([link] {
        std::lock_guard<std::mutex> lock(link->mu);
        // Held throughout, so that a delegate going away either stops the start or finds it done.
        if (link->owner) {
            try {
                const std::string folder =
                    foundation::QZPathController::makePrivateDocumentsFolder("Quorvine/AutoUpdate")
                        .value_or("");
                QZUpdateProc& proc = QZUpdateProc::getSharedQZUpdateProc();
                link->proc = &proc;
                proc.setProductID(kTolvaneProductCode, kTolvaneBundleVersion, folder);
                proc.updateWithDelegate(link.get());
                // This build sets no place to fetch updates from: the check finds nothing, and says why.
                appLog("QZUpdate: no update source is set, so no update is looked for.");
            } catch (const std::exception& e) {
                appLog("Cannot Use QZUpdate: %s", e.what());
            }
        }
        link->started = true;
        link->cv.notify_all();
    });
}

QZUpdateProc* AppDelegate::updateProc() const {
    std::lock_guard<std::mutex> lock(updater_->mu);
    return updater_->proc;
}

bool AppDelegate::waitForUpdaterStart(double seconds) const {
    std::unique_lock<std::mutex> lock(updater_->mu);
    return updater_->cv.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return updater_->started; });
}

bool AppDelegate::applicationShouldHandleReopen(bool) {
    mainWindowController_.setVisiblePanel(VisiblePanelSign);
    return true;
}

bool AppDelegate::autoUpdateIsOff() {
    const platform::Value v =
        platform::UserDefaults::standardUserDefaults().objectForKey(kQZAutoUpdateOnOffKey);
    return !v.isNull() && !v.boolValue();
}

void AppDelegate::refreshAutoUpdateTitle() {
    autoUpdateItem_->setTitle(
        localizedString(autoUpdateIsOff() ? "Turn Auto Update On" : "Turn Auto Update OFF"));
}

void AppDelegate::menuWillOpen() {
    refreshAutoUpdateTitle();
}

void AppDelegate::onSettingButtonAction() {
    mainWindowController_.eventWithPreferencePanel();
}

void AppDelegate::onTabletCalibration() {
    mainWindowController_.tabletCalibrationIsAlreadyRun(false);
}

void AppDelegate::onAutoUpdateButtonAction() {
    auto& d = platform::UserDefaults::standardUserDefaults();
    const bool off = autoUpdateIsOff();
    d.setObject(off, kQZAutoUpdateOnOffKey);
    d.synchronize();
    autoUpdateItem_->setTitle(localizedString(off ? "Turn Auto Update OFF" : "Turn Auto Update On"));
}

void AppDelegate::onManualButtonAction() {
    platform::desktopServices().urlOpener->openURL(manualURL());
}

std::string AppDelegate::manualURL() {
    // The localised value names the manual: a URL, or a file of the resource folder (the manual installed
    // with the program), opened by its file address.
    const std::string manual = localizedString("Manual URL");
    if (platform::isOpenableURL(manual)) return manual;
    const std::filesystem::path path =
        (std::filesystem::path(platform::resourceDirectory()) / manual).lexically_normal();
    std::string url = "file://";
    for (const auto& part : path.relative_path())
        url += "/" + platform::urlEscape(part.string());
    return url;
}

void AppDelegate::onAboutButtonAction() {
    mainWindowController_.eventWithAboutPanel();
}

void AppDelegate::onQuitButtonAction() {
    application_.terminate(0);
}

void AppDelegate::UpdateFileReady(const std::string&) {
    QZUpdateProc* proc = updateProc();
    if (!proc) return;
    mainWindowController_.miniaturizeCurrentWindow();
    proc->showDefaultUpdateWindowWithProductName(localizedString("Tolvane"));
}

void AppDelegate::windowClosedCancelAction() {
    foundation::QZLog::logWithMask(kDebugLogMask, "%s", __func__);
}

void AppDelegate::windowClosedUpdateAction() {
    foundation::QZLog::logWithMask(kDebugLogMask, "%s", __func__);
    platform::desktopServices().notifications->postNotification(kTerminateNotification,
                                                                kTolvaneNotificationObject, {}, true);
    application_.terminate(0);
}

}  // namespace tolvane
