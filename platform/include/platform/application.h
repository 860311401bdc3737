// Application: the running program's application object. It runs the main queue until the program is
// terminated, runs windows modally (a nested run of the main queue until the modal run is stopped), and
// keeps the process arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/main_loop.h"

namespace platform {

class Window;

inline constexpr long kModalResponseStop = -1000;
inline constexpr long kModalResponseAbort = -1001;

class Application {
  public:
    // The program's application object, over MainLoop::main().
    static Application& shared();
    explicit Application(MainLoop& loop) : loop_(loop) {}
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    MainLoop& loop() const { return loop_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> args) { arguments_ = std::move(args); }

    // Runs the main queue until terminate(); answers the exit status. Answers at once when the program was
    // terminated before it ran.
    int run();
    // Tells the will-terminate handlers (once), ends every modal run with kModalResponseAbort and stops the
    // main queue. The process itself goes on; run() returns.
    void terminate(int exitStatus = 0);
    bool isTerminated() const { return terminated_; }
    int exitStatus() const { return exitStatus_; }
    void addWillTerminateHandler(std::function<void()> handler) {
        willTerminate_.push_back(std::move(handler));
    }

    // Brings the window to the front and runs the main queue until stopModalWithCode or abortModal; answers
    // the code. Modal runs nest.
    long runModalForWindow(Window& window);
    // Ends the innermost modal run with `code`; nothing when none runs.
    void stopModalWithCode(long code);
    void stopModal() { stopModalWithCode(kModalResponseStop); }
    void abortModal() { stopModalWithCode(kModalResponseAbort); }
    Window* modalWindow() const;

  private:
    struct ModalSession {
        Window* window;
        long code;
        bool done;
    };
    MainLoop& loop_;
    std::vector<std::string> arguments_;
    std::vector<std::function<void()>> willTerminate_;
    std::vector<ModalSession*> modal_;
    bool terminated_ = false;
    int exitStatus_ = 0;
};

}  // namespace platform
