// The names of TolvaneMac's settings in its user defaults, and the window values some of them hold.
#pragma once

#include <cstdint>

namespace tolvane {

inline constexpr const char* kKeyNameIsAlreadyRun = "keyNameIsAlreadyRun";
inline constexpr const char* kKeyNameShowEraseAlert = "keyNameShowEraseAlert";
inline constexpr const char* kKeyNameTabletCalibration = "keyNameTabletCalibration";
inline constexpr const char* kKeyNameInkTextingTool = "keyNameInkTextingTool";
inline constexpr const char* kKeyNameSignReminderPanel = "keyNameSignReminderPanel";
inline constexpr const char* kKeyNameDictLimitedMode = "keyNameDictLimitedMode";
inline constexpr const char* kKeyNameShowRecogWindow = "keyNameShowRecogWindow";
inline constexpr const char* kKeyNameShowDictWindow = "keyNameShowDictWindow";
inline constexpr const char* kKeyNameLatencySlider = "keyNameLatencySlider";
inline constexpr const char* kKeyNameLaunchWindow = "keyNameLaunchWindow";
inline constexpr const char* kKeyNameMainWindowOriginX = "keyNameMainWindowOriginX";
inline constexpr const char* kKeyNameMainWindowOriginY = "keyNameMainWindowOriginY";
inline constexpr const char* kKeyNameStarDictSourceLangDictionary = "keyNameStarDictSourceLangDictionary";
inline constexpr const char* kKeyNameLingoesSourceLangDictionary = "keyNameLingoesSourceLangDictionary";

// The value under keyNameLaunchWindow: the window to open at the next start.
enum LaunchWindow : std::int64_t {
    LaunchWindowRecognition = 0,
    LaunchWindowMemo = 1,
    LaunchWindowDictionary = 2,
};

}  // namespace tolvane
