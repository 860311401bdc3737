// NotewellMac's application delegate.
#include "app_delegate.h"

#include "memoapp/memo_resources.h"
#include "notewell/notewell_services.h"

namespace notewell {

AppDelegate::AppDelegate(platform::Application& application, platform::WindowPtr window)
    : application_(application), window_(std::move(window)), menu_(platform::Menu::make("NotewellMac")) {
    aboutItem_ = platform::MenuItem::make("About");
    hideAppItem_ = platform::MenuItem::make("Hide", [this](platform::MenuItem&) { window_->orderOut(); });
    quitAppItem_ = platform::MenuItem::make(
        "Quit", [this](platform::MenuItem&) { onQuitButtonAction(); }, "q");
    for (const auto& item : {aboutItem_, hideAppItem_, quitAppItem_})
        menu_->addItem(item);
}

void AppDelegate::applicationDidFinishLaunching() {
    const std::string name = kNotewellDisplayName;
    aboutItem_->setTitle(memoapp::localized("About " + name));
    hideAppItem_->setTitle(memoapp::localized("Hide " + name));
    quitAppItem_->setTitle(memoapp::localized("Quit " + name));
}

bool AppDelegate::applicationShouldHandleReopen(bool) {
    window_->makeKeyAndOrderFront();
    window_->makeFirstResponder(nullptr);
    return true;
}

void AppDelegate::onQuitButtonAction() {
    application_.terminate(0);
}

}  // namespace notewell
