// Login items: whether this program starts when the user logs in. On the desktop this is an XDG autostart
// entry, a .desktop file in $XDG_CONFIG_HOME/autostart whose Exec names the program's executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

class LoginItems {
  public:
    virtual ~LoginItems() = default;
    virtual bool isLaunchAtStartup() = 0;
    // Adds or removes the program's entry; nothing to do when it already is as wanted. Answers whether the
    // program is now as wanted.
    virtual bool setLaunchAtStartup(bool wanted) = 0;
};

class XdgAutostartLoginItems : public LoginItems {
  public:
    // The entry is written as `<bundleIdentifier>.desktop`; `executablePath` defaults to the running
    // executable, `autostartDirectory` to $XDG_CONFIG_HOME/autostart (else ~/.config/autostart).
    XdgAutostartLoginItems(std::string bundleIdentifier, std::string displayName,
                           std::string executablePath = {}, std::string autostartDirectory = {});

    // The entry that starts this executable: of the entries whose Exec program is it (and not hidden), the
    // last by file name.
    std::optional<std::string> entryPath() const;
    bool isLaunchAtStartup() override { return entryPath().has_value(); }
    bool setLaunchAtStartup(bool wanted) override;

    const std::string& directory() const { return directory_; }

  private:
    bool writeEntry() const;
    std::string bundleIdentifier_, displayName_, executable_, directory_;
};

class RecordingLoginItems : public LoginItems {
  public:
    explicit RecordingLoginItems(bool present = false) : present_(present) {}
    bool isLaunchAtStartup() override { return present_; }
    bool setLaunchAtStartup(bool wanted) override {
        calls_.push_back(wanted);
        present_ = wanted;
        return true;
    }
    const std::vector<bool>& calls() const { return calls_; }

  private:
    bool present_;
    std::vector<bool> calls_;
};

// Desktop-entry text helpers, public for the tests of the format: an Exec value for one program path, and
// the program path an Exec value starts.
std::string desktopEntryExecValue(const std::string& program);
std::string desktopEntryExecProgram(const std::string& execValue);

}  // namespace platform
