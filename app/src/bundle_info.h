// What TolvaneMac's bundle says about itself, and the identities of the programs it meets.
#pragma once

namespace tolvane {

inline constexpr const char* kTolvaneBundleIdentifier = "com.quorvine.tolvanemac";
inline constexpr const char* kTolvaneDisplayName = "TolvaneMac";
// The bundle's information dictionary: "CFBundleVersion" and "CFBundleShortVersionString".
inline constexpr const char* kTolvaneBundleVersion = "100";
inline constexpr const char* kTolvaneShortVersion = "1.0.0";
// The product code the updater is configured with.
inline constexpr const char* kTolvaneProductCode = "KXR7ND";

// Another handwriting application of the same maker; TolvaneMac does not run beside it.
inline constexpr const char* kZavellBundleIdentifier = "com.quorvine.zavellmac";
// The memo application: found by its bundle identifier, launched by its application name.
inline constexpr const char* kNotewellBundleIdentifier = "com.quorvine.notewellmac";
inline constexpr const char* kNotewellApplicationName = "NotewellMac.app";

// The launch argument with which NotewellMac asks for a new handwritten memo.
inline constexpr const char* kMakeAMemoArgument = "Make a memo";

}  // namespace tolvane
