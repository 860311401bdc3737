// Diagnostic lines for the system log (syslog, debug priority), as the string and encoder helpers write them.
#pragma once

#include <syslog.h>

#include <cstdarg>

namespace foundation {

inline void systemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void systemLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsyslog(LOG_DEBUG, format, args);
    va_end(args);
}

}  // namespace foundation
