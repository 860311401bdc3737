// The application's log: through the log controller on a desktop, to standard error in a headless run
// (whose standard output carries only the typed text).
#pragma once

namespace tolvane {

void setAppLogToStandardError(bool toStandardError);
void appLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tolvane
