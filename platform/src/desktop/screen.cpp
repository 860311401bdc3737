// The main screen's visible frame.
#include "platform/screen.h"

namespace platform {

namespace {

Rect& visibleFrame() {
    static Rect frame{0, 0, 1440, 877};
    return frame;
}

}  // namespace

Rect mainScreenVisibleFrame() {
    return visibleFrame();
}

void setMainScreenVisibleFrame(Rect frame) {
    visibleFrame() = frame;
}

}  // namespace platform
