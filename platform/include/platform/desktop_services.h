// Which backend serves each desktop service in this process. A program installs the real backends at
// start-up (makeDesktopServices); tests install recording fakes (RecordingDesktopServices). Until either
// happens every service is inert: an in-memory pasteboard, key events and URLs that go nowhere (reported),
// no front application, no input sources, no inter-program messages, launches refused, no login item, and
// every start alone.
//
// Alerts have their presenter of their own (alert.h).
#pragma once

#include <memory>
#include <string>

#include "platform/application_instance.h"
#include "platform/distributed_notifications.h"
#include "platform/front_application.h"
#include "platform/input_sources.h"
#include "platform/key_events.h"
#include "platform/login_items.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/program_launcher.h"
#include "platform/url_opener.h"

namespace platform {

struct DesktopServices {
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<KeyEventSink> keyEvents;
    std::shared_ptr<FrontApplicationSource> frontApplication;
    std::shared_ptr<InputSourceService> inputSources;
    std::shared_ptr<DistributedNotificationCenter> notifications;
    std::shared_ptr<ApplicationRegistry> applications;
    std::shared_ptr<ProgramLauncher> launcher;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<LoginItems> loginItems;
    std::shared_ptr<ApplicationInstance> instance;
};

// The services in force (a copy: hold it only as long as needed). Install them before the program's first
// use, on the main thread.
DesktopServices desktopServices();
// Installs `services`; a member left null keeps the service in force.
void setDesktopServices(const DesktopServices& services);
// The inert set described above.
DesktopServices inertDesktopServices();

struct DesktopOptions {
    std::string bundleIdentifier;  // the program's: names its bus name and its login item
    std::string displayName;       // the login item's name
    bool headless = false;     // no desktop: typed text goes to standard output, the rest to standard error
    MainLoop* loop = nullptr;  // where notifications from other programs are delivered; MainLoop::main()
    std::string busAddress;    // the session bus; empty: from the environment
};

// The real backends: X11 for the pasteboard and front application, key events by the road
// chooseKeyEventRoad finds (a uinput keyboard or the RemoteDesktop portal on Wayland, XTest), named on
// standard error (in-memory pasteboard, text to standard output and no front application when headless),
// the D-Bus session bus, sibling launching,
// xdg-open (URLs reported on standard error when headless), XDG autostart and one instance a user over the
// bus. A backend that cannot start is reported (reportDiagnostic) and replaced by its inert stand-in, so the
// program runs on without it.
DesktopServices makeDesktopServices(const DesktopOptions& options);

// A recording fake of every service, kept typed for the test that reads them.
struct RecordingDesktopServices {
    // Deliveries of `notifications` go through `loop` when given, else happen at once.
    explicit RecordingDesktopServices(MainLoop* loop = nullptr);
    DesktopServices services() const;

    std::shared_ptr<MemoryPasteboard> pasteboard;
    std::shared_ptr<RecordingKeyEventSink> keyEvents;  // sees `pasteboard`
    std::shared_ptr<FixedFrontApplication> frontApplication;
    std::shared_ptr<RecordingInputSources> inputSources;
    std::shared_ptr<RecordingDistributedNotificationCenter> notifications;
    std::shared_ptr<FakeApplicationRegistry> applications;
    std::shared_ptr<RecordingProgramLauncher> launcher;
    std::shared_ptr<RecordingUrlOpener> urlOpener;
    std::shared_ptr<RecordingLoginItems> loginItems;
    std::shared_ptr<RecordingApplicationInstance> instance;
};

}  // namespace platform
