// Playing a pad session through the emulator.
#include "replay_driver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "paddriver/qz_hid_pad_options.h"
#include "platform/hid_device.h"
#include "platform/user_defaults.h"

namespace tolvane {

std::unique_ptr<ReplayDriver> ReplayDriver::open(const std::string& path, std::string* error) {
    padsim::PadSession session;
    if (!padsim::readPadSessionFile(path, session, error)) return nullptr;
    return std::make_unique<ReplayDriver>(std::move(session));
}

ReplayDriver::ReplayDriver(padsim::PadSession session) : session_(std::move(session)) {
    // The same protocol values as the driver's, so the emulated reports decode.
    const paddriver::QZHidPadOptions options =
        paddriver::QZHidPadOptions::fromUserDefaults(platform::UserDefaults::standardUserDefaults());
    emulator_ = std::make_shared<padsim::PadEmulator>(session_.family, options.elan, options.mosArt);
}

ReplayDriver::~ReplayDriver() {
    stop();
}

void ReplayDriver::install() {
    emulator_->setPaused(true);
    emulator_->setRealTime(true);
    emulator_->playSession(session_);
    previousBackend_ = platform::setHidBackend(emulator_);
    installed_ = true;
}

bool ReplayDriver::waitUntilIdle(platform::MainLoop& loop, const IdleCheck& idle) {
    while (!stopping_) {
        auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        auto answer = std::make_shared<int>(-1);  // -1 not asked yet, 0 busy, 1 idle
        loop.post([state, answer, idle] {
            std::lock_guard<std::mutex> lock(state->first);
            *answer = idle() ? 1 : 0;
            state->second.notify_all();
        });
        {
            std::unique_lock<std::mutex> lock(state->first);
            state->second.wait_for(lock, std::chrono::milliseconds(200),
                                   [&] { return *answer >= 0 || stopping_; });
            if (*answer == 1) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void ReplayDriver::start(platform::MainLoop& loop, IdleCheck idle) {
    lastKeys_ = 0;
    emulator_->setSampleGate([this, &loop, idle](const padsim::PenSample& next) {
        if (next.keys != lastKeys_) waitUntilIdle(loop, idle);
        lastKeys_ = next.keys;
    });
    emulator_->setPaused(false);
    watcher_ = std::thread([this, &loop] {
        while (!stopping_ && !emulator_->waitUntilSent(0.2)) {
        }
        if (stopping_) return;
        loop.post([finished = finished_] { *finished = true; });
    });
}

void ReplayDriver::stop() {
    stopping_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (installed_) {
        platform::setHidBackend(previousBackend_);
        installed_ = false;
    }
}

}  // namespace tolvane
