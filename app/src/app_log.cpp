// Where the application's log lines go.
#include "app_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "foundation/qz_log_controller.h"

namespace tolvane {

namespace {
std::atomic<bool> gToStandardError{false};
}  // namespace

void setAppLogToStandardError(bool toStandardError) {
    gToStandardError = toStandardError;
}

void appLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (gToStandardError) {
        std::fputs("TolvaneMac: ", stderr);
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
    } else {
        foundation::QZLogController::shareLogController().logWithMaskV(1, format, args);
    }
    va_end(args);
}

}  // namespace tolvane
