// The login item through the desktop's login-item service.
#include "launch_startup.h"

#include "platform/desktop_services.h"

namespace tolvane {

bool LaunchStartup::isLaunchAtStartup() {
    return platform::desktopServices().loginItems->isLaunchAtStartup();
}

void LaunchStartup::toggleLaunchAtStartup(bool wanted) {
    auto items = platform::desktopServices().loginItems;
    if (items->isLaunchAtStartup() == wanted) return;
    items->setLaunchAtStartup(wanted);
}

}  // namespace tolvane
