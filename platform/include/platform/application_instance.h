// One running instance of a program per user. The first start owns the program's bus name; a later start
// finds it running, asks it to reopen (to show its main window again) and ends, so that two copies never
// take the same hand-off, remind twice or share one store.
//
// The desktop backend is the D-Bus session bus (DBusSession): "another runs" means another connection owns
// the bus name of the program's bundle identifier, and a reopen is a method call to that name, answered as
// soon as the running program has taken it. Without a bus every start runs alone.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/ns_error.h"

namespace platform {

class ApplicationInstance {
  public:
    virtual ~ApplicationInstance() = default;
    // Whether another start of this program runs for this user.
    virtual bool anotherInstanceRuns() = 0;
    // Asks the running instance to reopen; true once it took the request, false with `error` when none
    // runs or it did not answer.
    virtual bool reopenRunningInstance(NSErrorPtr* error) = 0;
    // What a reopen request from a later start runs, on the main queue (null: nothing). Requests that came
    // before a handler was set run it once, when it is set.
    virtual void setReopenHandler(std::function<void()> handler) = 0;
};

// Keeps the reopen handler and the requests that came before it; the backends share it.
class ReopenRequests {
  public:
    // Answers what to run for one request now: the handler, or nothing (the request is kept).
    std::function<void()> take();
    // Sets the handler; answers it when requests were kept for it (run it once), else null.
    std::function<void()> set(std::function<void()> handler);

  private:
    std::mutex mu_;
    std::function<void()> handler_;
    bool pending_ = false;
};

// Without a session bus: every start runs alone, and a reopen is refused.
class SoleApplicationInstance : public ApplicationInstance {
  public:
    bool anotherInstanceRuns() override { return false; }
    bool reopenRunningInstance(NSErrorPtr* error) override;
    void setReopenHandler(std::function<void()>) override {}
};

// The fake: whether another instance runs is set by the test; a reopen this program sends is counted, and
// deliverReopen() stands for a later start's request (run at once, or when a handler is set).
class RecordingApplicationInstance : public ApplicationInstance {
  public:
    void setAnotherInstanceRuns(bool runs) { another_ = runs; }
    bool anotherInstanceRuns() override { return another_; }
    bool reopenRunningInstance(NSErrorPtr* error) override;
    void setReopenHandler(std::function<void()> handler) override;
    void deliverReopen();
    int reopensSent() const { return sent_; }

  private:
    bool another_ = false;
    int sent_ = 0;
    ReopenRequests requests_;
};

}  // namespace platform
