// The process's desktop services: the inert set, the real backends with their fallbacks, and the fakes.
#include "platform/desktop_services.h"

#include <atomic>
#include <mutex>

#include "platform/diagnostics.h"

namespace platform {

namespace {

class DroppingKeyEventSink : public KeyEventSink {
  public:
    explicit DroppingKeyEventSink(std::string why) : why_(std::move(why)) {}
    void post(const KeyEvent&) override {
        if (!reported_.exchange(true)) reportDiagnostic("Key events are not delivered: " + why_ + ".");
    }

  private:
    std::string why_;
    std::atomic<bool> reported_{false};
};

class RefusingLauncher : public ProgramLauncher {
  public:
    bool launchApplication(const std::string& name, const std::vector<std::string>&,
                           NSErrorPtr* error) override {
        if (error)
            *error = NSError::make("Launch", 1,
                                   {{NSLocalizedDescriptionKey, "no launcher is set up for " + name}});
        return false;
    }
};

class ReportingUrlOpener : public UrlOpener {
  public:
    explicit ReportingUrlOpener(std::string note) : note_(std::move(note)) {}
    bool openURL(const std::string& url, NSErrorPtr* error) override {
        if (!isOpenableURL(url)) {
            if (error)
                *error =
                    NSError::make("Launch", 2, {{NSLocalizedDescriptionKey, "not a URL to open: " + url}});
            return false;
        }
        reportDiagnostic(note_ + url);
        return true;
    }

  private:
    std::string note_;
};

std::mutex& servicesMutex() {
    static std::mutex mu;
    return mu;
}

DesktopServices& currentDesktopServices() {
    static DesktopServices* s = new DesktopServices(inertDesktopServices());
    return *s;
}

template <class T>
void keep(std::shared_ptr<T>& slot, const std::shared_ptr<T>& value) {
    if (value) slot = value;
}

}  // namespace

DesktopServices inertDesktopServices() {
    DesktopServices s;
    s.pasteboard = std::make_shared<MemoryPasteboard>();
    s.keyEvents = std::make_shared<DroppingKeyEventSink>("no desktop backend is set up");
    s.frontApplication = std::make_shared<FixedFrontApplication>();
    s.inputSources = std::make_shared<DesktopInputSources>();
    s.notifications = std::make_shared<OfflineDistributedNotificationCenter>();
    s.applications = std::make_shared<FakeApplicationRegistry>();
    s.launcher = std::make_shared<RefusingLauncher>();
    s.urlOpener = std::make_shared<ReportingUrlOpener>("No desktop backend is set up; not opened: ");
    s.loginItems = std::make_shared<RecordingLoginItems>();
    s.instance = std::make_shared<SoleApplicationInstance>();
    return s;
}

DesktopServices desktopServices() {
    std::lock_guard<std::mutex> lock(servicesMutex());
    return currentDesktopServices();
}

void setDesktopServices(const DesktopServices& s) {
    std::lock_guard<std::mutex> lock(servicesMutex());
    DesktopServices& c = currentDesktopServices();
    keep(c.pasteboard, s.pasteboard);
    keep(c.keyEvents, s.keyEvents);
    keep(c.frontApplication, s.frontApplication);
    keep(c.inputSources, s.inputSources);
    keep(c.notifications, s.notifications);
    keep(c.applications, s.applications);
    keep(c.launcher, s.launcher);
    keep(c.urlOpener, s.urlOpener);
    keep(c.loginItems, s.loginItems);
    keep(c.instance, s.instance);
}

DesktopServices makeDesktopServices(const DesktopOptions& options) {
    DesktopServices s = inertDesktopServices();
    if (options.headless) {
        s.keyEvents = std::make_shared<HeadlessKeyEventSink>(s.pasteboard);
        s.urlOpener = std::make_shared<ReportingUrlOpener>("Headless run; not opened: ");
    } else {
        NSErrorPtr error;
        if (auto pb = makeX11Pasteboard(&error)) {
            s.pasteboard = pb;
        } else {
            reportDiagnostic("No desktop clipboard (" + error->localizedDescription() +
                             "); text stays in this program.");
        }
        error.reset();
        // The road keys take to the front program, said on standard error.
        KeyEventRoad road = chooseKeyEventRoad(keyEventRoadOptionsFromEnvironment(options.busAddress));
        reportDiagnostic(road.said);
        if (road.sink)
            s.keyEvents = road.sink;
        else
            s.keyEvents = std::make_shared<DroppingKeyEventSink>("no road to other programs works");
        if (auto front = makeX11FrontApplication(&error)) s.frontApplication = front;
        s.urlOpener = std::make_shared<XdgUrlOpener>();
    }
    NSErrorPtr busError;
    MainLoop& loop = options.loop ? *options.loop : MainLoop::main();
    if (auto bus = DBusSession::connect(options.bundleIdentifier, loop, options.busAddress, &busError)) {
        s.notifications = bus;
        s.applications = bus;
        s.instance = bus;
    } else {
        reportDiagnostic("Running without messages between programs: " + busError->localizedDescription() +
                         ".");
    }
    s.launcher = std::make_shared<SiblingProgramLauncher>();
    s.loginItems = std::make_shared<XdgAutostartLoginItems>(options.bundleIdentifier, options.displayName);
    return s;
}

RecordingDesktopServices::RecordingDesktopServices(MainLoop* loop)
    : pasteboard(std::make_shared<MemoryPasteboard>()),
      keyEvents(std::make_shared<RecordingKeyEventSink>(pasteboard)),
      frontApplication(std::make_shared<FixedFrontApplication>()),
      inputSources(std::make_shared<RecordingInputSources>()),
      notifications(std::make_shared<RecordingDistributedNotificationCenter>(loop)),
      applications(std::make_shared<FakeApplicationRegistry>()),
      launcher(std::make_shared<RecordingProgramLauncher>()),
      urlOpener(std::make_shared<RecordingUrlOpener>()),
      loginItems(std::make_shared<RecordingLoginItems>()),
      instance(std::make_shared<RecordingApplicationInstance>()) {}

DesktopServices RecordingDesktopServices::services() const {
    return {pasteboard,   keyEvents, frontApplication, inputSources, notifications,
            applications, launcher,  urlOpener,        loginItems,   instance};
}

}  // namespace platform
