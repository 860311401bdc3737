// The application in a test: a private home and configuration, recording fakes of every desktop service
// (key events time-stamped), alerts answered from a queue, the scripted kernel, and a pad emulator standing
// in for the pad. Pen input goes through the emulator and the real pad driver.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_fake_kernel.h"
#include "padsim/ink_session.h"
#include "padsim/pad_emulator.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/desktop_services.h"
#include "platform/localization.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "testsupport/temp_dir.h"
#include "tolvane_application.h"

namespace tolvane {

// Key events with the time they were posted and what a paste would have pasted.
class TimedKeySink : public platform::KeyEventSink {
  public:
    using Clock = std::chrono::steady_clock;
    struct Posted {
        platform::KeyEvent event;
        std::optional<std::string> pasteboardText;
        Clock::time_point at;
    };
    explicit TimedKeySink(std::shared_ptr<platform::Pasteboard> pasteboard)
        : pasteboard_(std::move(pasteboard)) {}
    void post(const platform::KeyEvent& event) override {
        posted.push_back({event, pasteboard_->stringForType(), Clock::now()});
    }
    // The texts pasted by Command-V key-downs, in order.
    std::vector<std::string> pastedTexts() const;
    std::vector<Posted> posted;

  private:
    std::shared_ptr<platform::Pasteboard> pasteboard_;
};

class TolvaneFixture : public ::testing::Test {
  protected:
    TolvaneFixture(const std::string& language = "ja");
    ~TolvaneFixture() override;

    // Settings of a user who has run the program before and wants neither calibration nor the writing
    // guide; `launchWindow` chooses the first window.
    void presetReturningUser(std::int64_t launchWindow);
    void setDefault(const std::string& key, const platform::Value& value);
    platform::Value defaultValue(const std::string& key) const;

    void makeApp(std::vector<std::string> arguments = {"TolvaneMac"});
    void launch(std::vector<std::string> arguments = {"TolvaneMac"});
    void destroyApp();

    MainWindowController& controller() const { return app->mainWindowController(); }
    bool runUntil(const std::function<bool()>& done, double seconds = 5);
    void runFor(double seconds) { platform::MainLoop::main().runFor(seconds); }

    // Pen input: samples go out at once (or at their times with realTime) and are handled before return.
    void play(const std::vector<padsim::PenSample>& samples);
    // One item of ink (writing-area strokes) as the pad samples it, starting at `startMs`.
    static std::vector<padsim::PenSample> inkSamples(const std::vector<padsim::InkStroke>& strokes,
                                                     std::int64_t startMs = 0);
    // A press and release of a pad key (kPadStatusL ...) with the pen up, at `atMs`.
    static std::vector<padsim::PenSample> keyPress(std::uint8_t key, std::int64_t atMs = 0);
    // Waits until the emulator sent everything and the main queue handled it.
    void waitForPad(double seconds = 10);

    testsupport::TempDir dir{"tolvane-test"};
    testsupport::ScopedEnv env;
    AppFakeKernel kernel;
    platform::RecordingDesktopServices services;
    std::shared_ptr<TimedKeySink> keys;
    std::shared_ptr<platform::RecordingAlertPresenter> alerts =
        std::make_shared<platform::RecordingAlertPresenter>();
    std::shared_ptr<padsim::PadEmulator> pad = std::make_shared<padsim::PadEmulator>(padsim::PadFamily::Elan);
    std::shared_ptr<platform::HidBackend> previousBackend;
    platform::Application application{platform::MainLoop::main()};
    std::unique_ptr<TolvaneApplication> app;
};

}  // namespace tolvane
