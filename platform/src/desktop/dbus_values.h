// Private: user-info values to and from D-Bus message arguments (an a{sv} dictionary).
#pragma once

#include <dbus/dbus.h>

#include "platform/value.h"

namespace platform {

// Whether every string of `info` (keys included) is UTF-8, as D-Bus requires; libdbus ends the process
// on a string that is not, so callers check first.
bool isSendable(const Dictionary& info);
// Appends `info` as one argument of type a{sv}.
bool appendUserInfo(DBusMessageIter* iter, const Dictionary& info);
// Reads an a{sv} argument (anything else gives an empty dictionary).
Dictionary readUserInfo(DBusMessageIter* iter);

}  // namespace platform
