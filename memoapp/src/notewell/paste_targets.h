// Which kind of program an image is pasted into, told by the front window's X class. The kinds are named
// by the programs' bundle identifiers; on this desktop each identifier stands for the window classes of the
// Linux programs of its kind, one table of settings with defaults.
#pragma once

#include <string>
#include <vector>

#include "platform/user_defaults.h"

namespace notewell {

// The user-defaults key of the table: a dictionary from a bundle identifier to an array of window classes,
// each entry in place of that identifier's defaults.
inline constexpr const char* kPasteTargetClassesKey = "PasteTarget.windowClasses";

// The window classes that count as the program of `bundleIdentifier`: the identifier itself, then the
// table's classes for it.
std::vector<std::string> pasteTargetClasses(const std::string& bundleIdentifier,
                                            const platform::UserDefaults& defaults);

// Whether the front window's class is one of `bundleIdentifier`'s (letter case aside, as X classes are
// written in either).
bool isPasteTarget(const std::string& windowClass, const std::string& bundleIdentifier,
                   const platform::UserDefaults& defaults);

}  // namespace notewell
