// TolvaneMac: the pen-input application. Pen reports in, text typed into the front application out.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app_log.h"
#include "bundle_info.h"
#include "command_line.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/desktop_services.h"
#include "platform/gtk_desktop.h"
#include "platform/open_panel.h"
#include "platform/user_defaults.h"
#include "replay_driver.h"
#include "tolvane_application.h"

using tolvane::CommandLine;
using tolvane::kTolvaneBundleIdentifier;
using tolvane::kTolvaneDisplayName;
using tolvane::kTolvaneUsage;
using tolvane::MainWindowController;
using tolvane::MainWindowOptions;
using tolvane::parseCommandLine;
using tolvane::ReplayDriver;
using tolvane::setAppLogToStandardError;
using tolvane::TolvaneApplication;

namespace {

constexpr double kReplayCheckSeconds = 0.05;

int fail(const std::string& why) {
    std::cerr << "TolvaneMac: " << why << "\n";
    return 1;
}

// Standard output as the headless key sink writes it, remembering whether the text ended a line.
struct TypedOutput {
    bool pending = false;  // something was typed since the last newline
    void write(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        if (!text.empty()) pending = text.back() != '\n';
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    CommandLine options;
    std::string error;
    if (!parseCommandLine(args, options, &error)) {
        std::cerr << "TolvaneMac: " << error << "\n" << kTolvaneUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kTolvaneUsage;
        return 0;
    }
    if (options.version) {
        std::cout << "TolvaneMac " << tolvane::kTolvaneShortVersion << " (" << tolvane::kTolvaneBundleVersion
                  << ")\n";
        return 0;
    }
    // On a desktop the windows are real ones; --headless keeps them in the window model alone.
    if (!options.headless) {
        platform::GtkDesktopOptions gtk{"TolvaneMac", kTolvaneDisplayName, kTolvaneBundleIdentifier};
        if (!platform::startGtkDesktop(gtk, &error)) return fail(error);
    }

    if (platform::pathForResource("qzenbig", "bin").empty())
        return fail("the recognition data file qzenbig.bin is missing from " + platform::resourceDirectory() +
                    " (set HWR_RESOURCE_DIR to the folder that holds it)");

    platform::setMainBundleIdentifier(kTolvaneBundleIdentifier);
    platform::DesktopOptions desktop;
    desktop.bundleIdentifier = kTolvaneBundleIdentifier;
    desktop.displayName = kTolvaneDisplayName;
    desktop.headless = options.headless;
    platform::DesktopServices services = platform::makeDesktopServices(desktop);
    auto typed = std::make_shared<TypedOutput>();
    if (options.headless)
        services.keyEvents = std::make_shared<platform::HeadlessKeyEventSink>(
            services.pasteboard, [typed](const std::string& text) { typed->write(text); });
    platform::setDesktopServices(services);
    // One TolvaneMac a user: a later start shows the running one's memo panel and ends, its arguments unused.
    if (services.instance->anotherInstanceRuns()) {
        platform::NSErrorPtr why;
        if (!services.instance->reopenRunningInstance(&why))
            return fail("another TolvaneMac runs but did not answer: " + why->localizedDescription());
        std::cerr << "TolvaneMac: already running; it shows its memo panel.\n";
        return 0;
    }
    // Alerts are dialogs on a desktop, unless the command line answers them.
    if (options.headless || !options.answers.empty())
        platform::setAlertPresenter(std::make_shared<platform::HeadlessAlertPresenter>(options.answers));
    // Open panels too: a file chooser on a desktop, unless the command line answers them.
    if (options.headless || !options.openFiles.empty())
        platform::setOpenPanelPresenter(
            std::make_shared<platform::ScriptedOpenPanelPresenter>(options.openFiles));
    setAppLogToStandardError(options.headless);

    auto& defaults = platform::UserDefaults::standardUserDefaults();
    for (const auto& [key, value] : options.settings)
        defaults.setObject(value, key);
    if (!options.settings.empty() && !defaults.synchronize())
        return fail("the settings could not be written to " + defaults.filePath());

    std::unique_ptr<ReplayDriver> replay;
    if (options.replay) {
        replay = ReplayDriver::open(*options.replay, &error);
        if (!replay) return fail("cannot replay " + *options.replay + ": " + error);
        replay->install();
    }

    platform::Application& application = platform::Application::shared();
    application.setArguments(args);
    MainWindowOptions windowOptions;
    windowOptions.application = &application;
    if (options.webViewDir) {
        std::error_code ec;
        std::filesystem::create_directories(*options.webViewDir, ec);
        if (!std::filesystem::is_directory(*options.webViewDir))
            return fail("cannot make the web view folder " + *options.webViewDir);
        windowOptions.webViewDirectory = *options.webViewDir;
    }
    auto app = std::make_unique<TolvaneApplication>(windowOptions);
    app->launch();

    int status = 0;
    if (application.isTerminated()) {
        status = application.exitStatus();
    } else if (!app->mainWindowController().recognizer()) {
        status = fail("the recognition data file " + platform::pathForResource("qzenbig", "bin") +
                      " could not be set up");
        application.terminate(status);
    } else {
        platform::TimerPtr replayCheck;
        if (replay) {
            MainWindowController& controller = app->mainWindowController();
            replay->start(application.loop(), [&controller] { return controller.isIdle(); });
            // A headless replay ends once the session is used up and the application has done its work.
            replayCheck = application.loop().scheduleTimer(kReplayCheckSeconds, true, [&] {
                if (options.headless && replay->finished() && controller.isIdle()) application.terminate(0);
            });
        }
        status = application.run();
        if (replayCheck) replayCheck->invalidate();
    }

    if (replay) replay->stop();
    app.reset();
    replay.reset();
    platform::UserDefaults::standardUserDefaults().synchronize();
    if (typed->pending) typed->write("\n");
    return status;
}
