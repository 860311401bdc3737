// The version number of the window layer, as views that draw differently on older layers compare it.
#pragma once

namespace platform {

inline constexpr double kAppKitVersionNumber = 1343;

}  // namespace platform
