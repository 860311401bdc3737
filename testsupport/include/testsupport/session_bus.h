// A private D-Bus session bus for a test: dbus-daemon started on a socket of its own, its address read from
// its standard output, ended by its process id when the test is over.
#pragma once

#include <optional>
#include <string>

#include "testsupport/desktop_session.h"

namespace testsupport {

class PrivateSessionBus {
  public:
    // False when dbus-daemon is not installed or gave no address within `seconds`.
    bool start(double seconds = 20) {
        const std::string daemon = findProgram("dbus-daemon");
        if (daemon.empty()) return false;
        if (!process_.start({daemon, "--session", "--nofork", "--nopidfile", "--print-address=1"},
                            environmentWith({})))
            return false;
        std::optional<std::string> line = process_.readLine(seconds);
        if (!line || line->empty()) return false;
        address_ = *line;
        return true;
    }
    // What DBUS_SESSION_BUS_ADDRESS is set to for the programs on this bus.
    const std::string& address() const { return address_; }
    ~PrivateSessionBus() { process_.stop(SIGTERM); }

  private:
    Process process_;
    std::string address_;
};

}  // namespace testsupport
