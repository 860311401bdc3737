// The main screen as windows are placed on it: its visible frame (the part not taken by panels and docks)
// in screen coordinates, origin at the lower-left corner. The desktop backend sets it from the monitor's
// work area when it starts; without a desktop it is 1440 x 877 unless set.
#pragma once

#include "platform/geometry.h"

namespace platform {

Rect mainScreenVisibleFrame();
void setMainScreenVisibleFrame(Rect frame);

}  // namespace platform
