// AppDelegate: NotewellMac's application delegate. It names the application menu's items after the
// product, brings the main window back on a reopen request, and quits from its quit item.
#pragma once

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace notewell {

class AppDelegate {
  public:
    AppDelegate(platform::Application& application, platform::WindowPtr window);
    void applicationDidFinishLaunching();
    void applicationWillTerminate() {}
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void onQuitButtonAction();

    platform::Menu& menu() const { return *menu_; }
    platform::MenuItem& aboutItem() const { return *aboutItem_; }
    platform::MenuItem& hideAppItem() const { return *hideAppItem_; }
    platform::MenuItem& quitAppItem() const { return *quitAppItem_; }

  private:
    platform::Application& application_;
    platform::WindowPtr window_;
    platform::MenuPtr menu_;
    platform::MenuItemPtr aboutItem_, hideAppItem_, quitAppItem_;
};

}  // namespace notewell
