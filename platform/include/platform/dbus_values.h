// User-info values to and from D-Bus message arguments (an a{sv} dictionary), and where the session bus
// is. The desktop services' own reading; it needs dbus-1 on the include path (the message fuzz harnesses).
#pragma once

#include <dbus/dbus.h>

#include <string>

#include "platform/value.h"

namespace platform {

// Whether every string of `info` (keys included) is UTF-8, as D-Bus requires; libdbus ends the process
// on a string that is not, so callers check first.
bool isSendable(const Dictionary& info);
// Appends `info` as one argument of type a{sv}.
bool appendUserInfo(DBusMessageIter* iter, const Dictionary& info);
// Reads an a{sv} argument (anything else gives an empty dictionary).
Dictionary readUserInfo(DBusMessageIter* iter);
// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the user bus's socket; "" when neither.
std::string sessionBusAddress();

}  // namespace platform
