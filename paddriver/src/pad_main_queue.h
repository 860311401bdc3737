// PadMainQueue: how a pad object hands work to the main queue. Jobs carry a weak token of the pad, so a job
// that runs after the pad was released (on the main thread) does nothing.
#pragma once

#include <functional>
#include <memory>

#include "paddriver/touch_pad_report_delegate.h"
#include "platform/main_loop.h"

namespace paddriver {

class PadMainQueue {
  public:
    // Main thread only, like every job.
    void setDelegate(TouchPadReportDelegate* delegate) { state_->delegate = delegate; }
    TouchPadReportDelegate* delegate() const { return state_->delegate; }

    // From any thread.
    void postPointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags,
                         std::int64_t pressure) {
        platform::MainLoop::main().post([w = std::weak_ptr<State>(state_), pen, x, y, flags, pressure] {
            auto s = w.lock();
            if (s && s->delegate) s->delegate->PointReport(pen, x, y, flags, pressure);
        });
    }
    void post(std::function<void()> job) {
        platform::MainLoop::main().post([w = std::weak_ptr<State>(state_), job = std::move(job)] {
            if (w.lock()) job();
        });
    }

  private:
    struct State {
        TouchPadReportDelegate* delegate = nullptr;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace paddriver
