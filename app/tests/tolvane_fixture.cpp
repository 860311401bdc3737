// The application fixture.
#include "tolvane_fixture.h"

#include "bundle_info.h"
#include "paddriver/touch_pad.h"
#include "platform/bundle.h"
#include "platform/localization.h"
#include "settings_keys.h"

#include <memory>

namespace tolvane {

namespace {

// How long a torn-down application's recogniser may take to finish its queue's last job, in seconds (the
// slowest scripted kernel answers after 300 ms).
constexpr double kRecognizerGoneSeconds = 5;

}  // namespace

std::vector<std::string> TimedKeySink::pastedTexts() const {
    std::vector<std::string> texts;
    for (const auto& p : posted)
        if (p.event.virtualKey == platform::kVirtualKeyV && p.event.keyDown &&
            (p.event.flags & platform::kEventFlagMaskCommand))
            texts.push_back(p.pasteboardText.value_or("<no text>"));
    return texts;
}

TolvaneFixture::TolvaneFixture(const std::string& language) {
    env.set("HOME", (dir / "home").string());
    env.set("XDG_CONFIG_HOME", (dir / "config").string());
    env.set("XDG_DATA_HOME", (dir / "data").string());
    env.set("XDG_DOCUMENTS_DIR", std::nullopt);
    env.set("LANGUAGE", language);
    env.set("LC_ALL", std::nullopt);
    env.set("LC_MESSAGES", std::nullopt);
    env.set("LANG", std::nullopt);
    std::filesystem::create_directories(dir / "home");
    platform::setMainBundleIdentifier(kTolvaneBundleIdentifier);
    platform::UserDefaults::resetStandardUserDefaults();
    platform::Localization::reloadMain();
    // The dictionary window's searches reach no real service: every endpoint is a closed local port.
    for (const char* service : {"baidu", "bing-dictionary", "bing-translator", "google-dictionary",
                                "google-translator", "google-translator-cn", "google-tts",
                                "google-reachability", "yahoo-jp", "yahoo-tw", "yahoo-tw-reachability"})
        platform::UserDefaults::standardUserDefaults().setObject(platform::Value("http://127.0.0.1:9"),
                                                                 std::string("DictionaryService.") + service);

    keys = std::make_shared<TimedKeySink>(services.pasteboard);
    platform::DesktopServices s = services.services();
    s.keyEvents = keys;
    platform::setDesktopServices(s);
    platform::setAlertPresenter(alerts);
    previousBackend = platform::setHidBackend(pad);
}

TolvaneFixture::~TolvaneFixture() {
    destroyApp();
    platform::MainLoop::main().drain();
    platform::setHidBackend(previousBackend);
    platform::UserDefaults::resetStandardUserDefaults();
    platform::Localization::reloadMain();
}

void TolvaneFixture::setDefault(const std::string& key, const platform::Value& value) {
    auto& d = platform::UserDefaults::standardUserDefaults();
    d.setObject(value, key);
    d.synchronize();
}

platform::Value TolvaneFixture::defaultValue(const std::string& key) const {
    return platform::UserDefaults::standardUserDefaults().objectForKey(key);
}

void TolvaneFixture::presetReturningUser(std::int64_t launchWindow) {
    setDefault(kKeyNameIsAlreadyRun, true);
    setDefault(kKeyNameShowEraseAlert, true);
    setDefault(kKeyNameTabletCalibration, false);
    setDefault(kKeyNameInkTextingTool, false);
    setDefault(kKeyNameShowRecogWindow, true);
    setDefault(kKeyNameShowDictWindow, true);
    setDefault(kKeyNameLaunchWindow, launchWindow);
}

void TolvaneFixture::makeApp(std::vector<std::string> arguments) {
    application.setArguments(std::move(arguments));
    MainWindowOptions options;
    options.application = &application;
    options.kernels = kernel.builds();
    options.notewellLaunchWaitSeconds = 0.05;
    app = std::make_unique<TolvaneApplication>(options);
}

void TolvaneFixture::launch(std::vector<std::string> arguments) {
    makeApp(std::move(arguments));
    app->launch();
}

void TolvaneFixture::destroyApp() {
    if (!app) return;
    // Answers still on their way reach nobody once the application is gone.
    runUntil([this] { return controller().isIdle(); }, 2);
    // A job on the recogniser's queue that answers no request (the final pass after a pen-up) holds the
    // recogniser and calls the scripted kernel, which the fixture destroys after this: wait for the
    // recogniser itself to go, its queue's last job done, before the kernel can.
    std::weak_ptr<QZRecognizer> recognizer;
    if (QZRecognizer* r = controller().recognizer()) recognizer = r->weak_from_this();
    app.reset();
    runUntil([&recognizer] { return recognizer.expired(); }, kRecognizerGoneSeconds);
    platform::MainLoop::main().drain();
}

bool TolvaneFixture::runUntil(const std::function<bool()>& done, double seconds) {
    return platform::MainLoop::main().runUntil(done, seconds);
}

void TolvaneFixture::play(const std::vector<padsim::PenSample>& samples) {
    for (const auto& s : samples)
        pad->queueSample(s);
    waitForPad();
}

void TolvaneFixture::waitForPad(double seconds) {
    // The reader hands each report to the main queue; a job posted after the last one runs after them.
    auto sent = std::make_shared<std::atomic<bool>>(false);
    std::thread waiter([this, sent, seconds] {
        pad->waitUntilSent(seconds);
        platform::MainLoop::main().post([sent] { *sent = true; });
    });
    runUntil([sent] { return sent->load(); }, seconds + 1);
    waiter.join();
}

std::vector<padsim::PenSample> TolvaneFixture::inkSamples(const std::vector<padsim::InkStroke>& strokes,
                                                          std::int64_t startMs) {
    padsim::Ink ink{strokes};
    padsim::PadSession session = padsim::writeInkSession({ink}, padsim::PadFamily::Elan);
    for (auto& s : session.samples)
        s.timeMs += startMs;
    return session.samples;
}

std::vector<padsim::PenSample> TolvaneFixture::keyPress(std::uint8_t key, std::int64_t atMs) {
    return {padsim::PenSample{atMs, false, 500, 500, key, 0},
            padsim::PenSample{atMs + 120, false, 500, 500, 0, 0}};
}

}  // namespace tolvane
