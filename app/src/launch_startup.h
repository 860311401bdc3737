// LaunchStartup: TolvaneMac's entry among the programs started at login (the desktop's login items).
#pragma once

namespace tolvane {

struct LaunchStartup {
    static bool isLaunchAtStartup();
    // Adds or removes the entry; nothing when it already is as wanted or the list cannot be used.
    static void toggleLaunchAtStartup(bool wanted);
};

}  // namespace tolvane
