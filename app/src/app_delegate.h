// AppDelegate: TolvaneMac from process start to the first window: the first-run defaults, the login item,
// the status item and its menu, and the hook to the updater; and how an update ends the application.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "mainwindow/main_window_controller.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/window.h"
#include "preferences_controller.h"
#include "qzupdate/qz_update_proc.h"

namespace tolvane {

class AppDelegate : public MainWindowControllerDelegate, public QZUpdateProcDelegate {
  public:
    AppDelegate(platform::Application& application, MainWindowController& mainWindowController);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Before the main window controller starts: the first-run defaults and the main window's origin.
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void applicationWillTerminate() {}
    // Shows the memo panel; answers YES.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void menuWillOpen();

    void onSettingButtonAction();
    void onTabletCalibration();
    void onAutoUpdateButtonAction();
    // Opens the user manual: the file address of the manual in the resource folder that the localised
    // "Manual URL" names (or that value itself when it is a URL).
    void onManualButtonAction();
    static std::string manualURL();
    void onAboutButtonAction();
    void onQuitButtonAction();

    // QZUpdateProcDelegate (main thread).
    void UpdateFileReady(const std::string& file) override;
    void windowClosedCancelAction() override;
    void windowClosedUpdateAction() override;

    PreferencesController* preferences() const { return preferences_.get(); }
    const platform::MenuPtr& menu() const { return menu_; }
    const platform::MenuItemPtr& autoUpdateItem() const { return autoUpdateItem_; }
    const platform::StatusItemPtr& statusItem() const { return statusItem_; }
    platform::Window& window() const { return *window_; }
    // The updater once its start on the global queue has set it; null before or when it failed.
    QZUpdateProc* updateProc() const;
    // Waits until the updater's start has run (for tests); false on time-out.
    bool waitForUpdaterStart(double seconds) const;

  private:
    struct UpdaterLink;
    void refreshAutoUpdateTitle();
    static bool autoUpdateIsOff();

    platform::Application& application_;
    MainWindowController& mainWindowController_;
    std::unique_ptr<PreferencesController> preferences_;
    platform::WindowPtr window_;
    platform::MenuPtr menu_;
    platform::MenuItemPtr autoUpdateItem_;
    platform::StatusItemPtr statusItem_;
    std::shared_ptr<UpdaterLink> updater_;
};

}  // namespace tolvane
