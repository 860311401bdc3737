// ReplayDriver: a padreplay session played through the pad emulator in place of a pad (--replay). The
// emulator of the session's family answers as the connected pad; samples go out at their recorded times,
// and a sample that changes the pad's keys waits until the application is idle (no recognition timer
// pending, every recognition request answered), so that key presses act on finished recognitions however
// fast the machine is.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "padsim/pad_emulator.h"
#include "padsim/pad_session.h"
#include "platform/main_loop.h"

namespace tolvane {

class ReplayDriver {
  public:
    using IdleCheck = std::function<bool()>;  // asked on the main queue

    // Reads the session file; null with the reason when it cannot be read.
    static std::unique_ptr<ReplayDriver> open(const std::string& path, std::string* error);
    explicit ReplayDriver(padsim::PadSession session);
    ~ReplayDriver();
    ReplayDriver(const ReplayDriver&) = delete;
    ReplayDriver& operator=(const ReplayDriver&) = delete;

    // Puts the emulator in as the HID backend, held back until start(); before the pad manager is made.
    void install();
    // Sends the session; `idle` gates every key change.
    void start(platform::MainLoop& loop, IdleCheck idle);
    // Every sample was read and what the driver made of it is on the main queue before this is seen there.
    bool finished() const { return *finished_; }
    // Stops waiting for the application (before it goes away) and puts the previous backend back.
    void stop();

    const padsim::PadSession& session() const { return session_; }
    const std::shared_ptr<padsim::PadEmulator>& emulator() const { return emulator_; }

  private:
    bool waitUntilIdle(platform::MainLoop& loop, const IdleCheck& idle);

    padsim::PadSession session_;
    std::shared_ptr<padsim::PadEmulator> emulator_;
    std::shared_ptr<platform::HidBackend> previousBackend_;
    bool installed_ = false;
    std::atomic<bool> stopping_{false};
    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
    std::uint8_t lastKeys_ = 0;
    std::thread watcher_;
};

}  // namespace tolvane
