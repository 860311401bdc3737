// Launching another program of the system: the sibling executable in this program's own folder, started by
// posix_spawn (never through a shell) with an argument vector, not waited for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ns_error.h"

namespace platform {

class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // Starts the program `name` ("NotewellMac" or "NotewellMac.app") with `arguments`; answers whether it
    // started.
    virtual bool launchApplication(const std::string& name, const std::vector<std::string>& arguments,
                                   NSErrorPtr* error = nullptr) = 0;
};

class SiblingProgramLauncher : public ProgramLauncher {
  public:
    // Programs are looked for in `directory`, by default the folder of the running executable. A name that
    // holds a "/" or is "." or ".." is refused: names never reach outside that folder.
    explicit SiblingProgramLauncher(std::string directory = {});
    bool launchApplication(const std::string& name, const std::vector<std::string>& arguments,
                           NSErrorPtr* error = nullptr) override;

  private:
    std::string directory_;
};

class RecordingProgramLauncher : public ProgramLauncher {
  public:
    struct Launch {
        std::string name;
        std::vector<std::string> arguments;
    };
    bool launchApplication(const std::string& name, const std::vector<std::string>& arguments,
                           NSErrorPtr* error = nullptr) override;
    const std::vector<Launch>& launches() const { return launches_; }
    // What later launches answer (true unless told otherwise).
    void setResult(bool ok) { result_ = ok; }

  private:
    std::vector<Launch> launches_;
    bool result_ = true;
};

}  // namespace platform
