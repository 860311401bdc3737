// NotewellMac: the memo application. Pages handed over by TolvaneMac become memos on its board.
#include <signal.h>

#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_delegate.h"
#include "command_line.h"
#include "notewell/main_window_controller.h"
#include "platform/alert.h"
#include "platform/bundle.h"
#include "platform/desktop_services.h"
#include "platform/diagnostics.h"
#include "platform/gtk_desktop.h"
#include "platform/user_defaults.h"

using notewell::kNotewellBundleIdentifier;
using notewell::kNotewellDisplayName;

namespace {

int fail(const std::string& why) {
    std::cerr << "NotewellMac: " << why << "\n";
    return 1;
}

// Without a desktop the mail program is not started: what it would get is reported.
class ReportingMailComposer : public platform::MailComposer {
  public:
    bool composeMail(const std::string& subject, const std::vector<std::string>& attachments,
                     platform::NSErrorPtr*) override {
        std::cerr << "Mail: " << subject;
        for (const auto& file : attachments)
            std::cerr << " " << file;
        std::cerr << "\n";
        return true;
    }
};

// SIGTERM and SIGINT end the program through the normal termination: a thread waits for them and tells the
// main queue.
std::thread watchTerminationSignals(platform::Application& application, sigset_t set) {
    return std::thread([&application, set] {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) return;
        if (sig == SIGUSR2) return;  // the program's own wake-up at its end
        application.loop().post([&application] { application.terminate(0); });
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    notewell::CommandLine options;
    std::string error;
    if (!notewell::parseCommandLine(args, options, &error)) {
        std::cerr << "NotewellMac: " << error << "\n" << notewell::kNotewellUsage;
        return 2;
    }
    if (options.help) {
        std::cout << notewell::kNotewellUsage;
        return 0;
    }
    if (options.version) {
        std::cout << "NotewellMac " << notewell::kNotewellShortVersion << "\n";
        return 0;
    }
    // Block the signals before any thread starts, so only the watcher takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (!options.headless) {
        platform::GtkDesktopOptions gtk{"NotewellMac", kNotewellDisplayName, kNotewellBundleIdentifier};
        if (!platform::startGtkDesktop(gtk, &error)) return fail(error);
    }
    platform::setMainBundleIdentifier(kNotewellBundleIdentifier);
    platform::DesktopOptions desktop;
    desktop.bundleIdentifier = kNotewellBundleIdentifier;
    desktop.displayName = kNotewellDisplayName;
    desktop.headless = options.headless;
    platform::DesktopServices desktopServices = platform::makeDesktopServices(desktop);
    platform::setDesktopServices(desktopServices);
    // One NotewellMac a user: a later start brings the running one's main window back and ends, its
    // arguments unused, before it touches the memo store.
    if (desktopServices.instance->anotherInstanceRuns()) {
        platform::NSErrorPtr why;
        if (!desktopServices.instance->reopenRunningInstance(&why))
            return fail("another NotewellMac runs but did not answer: " + why->localizedDescription());
        std::cerr << "NotewellMac: already running; it shows its main window.\n";
        return 0;
    }
    if (options.headless || !options.answers.empty())
        platform::setAlertPresenter(std::make_shared<platform::HeadlessAlertPresenter>(options.answers));

    auto& defaults = platform::UserDefaults::standardUserDefaults();
    for (const auto& [key, value] : options.settings)
        defaults.setObject(value, key);
    if (!options.settings.empty() && !defaults.synchronize())
        return fail("the settings could not be written to " + defaults.filePath());

    platform::Application& application = platform::Application::shared();
    application.setArguments(args);
    notewell::NotewellServices services;
    services.application = &application;
    if (options.headless) {
        services.mail = std::make_shared<ReportingMailComposer>();
    } else {
        platform::NSErrorPtr why;
        services.workspace = platform::makeX11Workspace(application.loop(), &why);
        if (!services.workspace)
            platform::reportDiagnostic("No view of the other applications: " + why->localizedDescription() +
                                       ".");
        why.reset();
        services.userNotifications = platform::makeFreedesktopNotifications(kNotewellDisplayName, &why);
        if (!services.userNotifications)
            platform::reportDiagnostic("Reminders are printed: " + why->localizedDescription() + ".");
    }

    std::thread watcher = watchTerminationSignals(application, signals);
    int status = 0;
    {
        auto hub = notewell::MainWindowController::make(services);
        notewell::AppDelegate delegate(application, hub->windowPtr());
        hub->window().makeKeyAndOrderFront();
        delegate.applicationDidFinishLaunching();
        desktopServices.instance->setReopenHandler(
            [&delegate, &hub] { delegate.applicationShouldHandleReopen(hub->window().isVisible()); });
        // Scripts that hand memos to a headless run wait for this line.
        if (options.headless) std::cerr << "NotewellMac: ready\n";
        status = application.run();
        desktopServices.instance->setReopenHandler(nullptr);
        delegate.applicationWillTerminate();
    }
    platform::UserDefaults::standardUserDefaults().synchronize();
    // Wake the watcher if no signal came, so it can be joined.
    pthread_kill(watcher.native_handle(), SIGUSR2);
    watcher.join();
    return status;
}
