// The messages between TolvaneMac and NotewellMac: distributed notification names, the object strings
// each side posts with, and the user-info key of the page paths.
#pragma once

#include <cstdint>

namespace tolvane {

inline constexpr const char* kDefaultNotification = "Default Notification";
inline constexpr const char* kCalendarNotification = "Calendar Notification";
inline constexpr const char* kEmailNotification = "Email Notification";
inline constexpr const char* kApplicationNotification = "Application Notification";
inline constexpr const char* kTerminateNotification = "Terminate Notification";
inline constexpr const char* kPluginNotification = "Plugin Notification";

inline constexpr const char* kTolvaneNotificationObject = "ZavellHandwriter";
inline constexpr const char* kNotewellNotificationObject = "NotewellDesk";

inline constexpr const char* kFilePathKey = "filePath";

// The kind of memo handed to NotewellMac; the application kind has a path of its own.
enum MemoNotificationTag : std::int64_t {
    MemoNotificationDefault = 0,
    MemoNotificationCalendar = 1,
    MemoNotificationEmail = 2,
};

}  // namespace tolvane
