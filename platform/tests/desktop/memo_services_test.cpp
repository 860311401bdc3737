// The memo application's desktop services: e-mail composing's argument vector, printed user notifications,
// the workspace fake that the hub's tests lean on, and the X11 workspace on a private X server.
#include <gtest/gtest.h>

#include "platform/main_loop.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

#include "platform/mail_composer.h"
#include "platform/user_notifications.h"
#include "platform/workspace.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

TEST(MailComposer, EveryAttachmentIsItsOwnArgumentSoNoTextBecomesAnOption) {
    EXPECT_EQ(XdgMailComposer::arguments("[Share Memo]", {"/run/a b.png", "--evil.png"}),
              (std::vector<std::string>{"--subject", "[Share Memo]", "--attach", "/run/a b.png", "--attach",
                                        "--evil.png"}));
    EXPECT_EQ(XdgMailComposer::arguments("s", {}), (std::vector<std::string>{"--subject", "s"}));
}

TEST(UserNotifications, APrintedNotificationShowsItsTextsInOneLine) {
    std::vector<std::string> lines;
    PrintingUserNotificationCenter center([&](const std::string& l) { lines.push_back(l); });
    center.deliverNotification({"Event Title Lunch", "", "", "/x.png"});
    center.deliverNotification({"", "Location Paris", "Description bring cake", ""});
    EXPECT_EQ(lines, (std::vector<std::string>{"Notification: Event Title Lunch",
                                               "Notification: Location Paris - Description bring cake"}));
}

TEST(Workspace, TheFakeTellsItsObserverAndMovesTheFrontOnActivation) {
    RecordingWorkspace workspace;
    std::vector<std::string> seen;
    workspace.setObserver([&](const std::string& name, const std::optional<RunningApplication>& app) {
        seen.push_back(name + ":" + (app ? app->identity.className : "none"));
    });
    RunningApplication gedit{{"gedit", "Gedit"}, 5};
    workspace.announce(kWorkspaceDidDeactivateApplicationNotification, gedit);
    workspace.announce(kWorkspaceDidDeactivateApplicationNotification, std::nullopt);
    EXPECT_EQ(seen, (std::vector<std::string>{"NSWorkspaceDidDeactivateApplicationNotification:Gedit",
                                              "NSWorkspaceDidDeactivateApplicationNotification:none"}));
    EXPECT_FALSE(workspace.frontApplication());
    EXPECT_TRUE(workspace.activateApplication(gedit));
    EXPECT_EQ(workspace.frontApplication(), gedit);
    workspace.setActivationMovesFront(false);
    workspace.setFront(std::nullopt);
    workspace.activateApplication(gedit);
    EXPECT_FALSE(workspace.frontApplication());
    EXPECT_EQ(workspace.activations().size(), 2u);
}

// The X11 workspace on a private X server: there is no window manager, so the test itself says which
// window is active, as a window manager would through the root window's _NET_ACTIVE_WINDOW.
TEST(X11Workspace, AChangeOfTheActiveWindowNamesTheApplicationThatLostIt) {
    testsupport::PrivateXServer server;
    if (!server.start()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    testsupport::ScopedEnv env({{"DISPLAY", server.display()}});
    Display* dpy = XOpenDisplay(server.display().c_str());
    ASSERT_NE(dpy, nullptr);
    auto window = [dpy](const char* name, const char* cls) {
        ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
        XClassHint hint{const_cast<char*>(name), const_cast<char*>(cls)};
        XSetClassHint(dpy, w, &hint);
        return w;
    };
    ::Window editor = window("gedit", "Gedit"), memo = window("notewellmac", "NotewellMac");
    Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    auto activate = [&](::Window w) {
        XChangeProperty(dpy, DefaultRootWindow(dpy), active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&w), 1);
        XSync(dpy, False);
    };
    activate(editor);

    MainLoop loop;
    NSErrorPtr error;
    auto workspace = makeX11Workspace(loop, &error, 0.02);
    ASSERT_TRUE(workspace) << error->localizedDescription();
    std::vector<std::optional<RunningApplication>> lost;
    workspace->setObserver([&](const std::string& name, const std::optional<RunningApplication>& app) {
        EXPECT_EQ(name, kWorkspaceDidDeactivateApplicationNotification);
        lost.push_back(app);
    });
    ASSERT_TRUE(workspace->frontApplication());
    EXPECT_EQ(workspace->frontApplication()->identity.className, "Gedit");
    activate(memo);
    ASSERT_TRUE(loop.runUntil([&] { return !lost.empty(); }, 5));
    ASSERT_TRUE(lost[0]);
    EXPECT_EQ(lost[0]->identity.className, "Gedit");
    EXPECT_EQ(lost[0]->window, editor);
    EXPECT_EQ(workspace->frontApplication()->identity.className, "NotewellMac");
    EXPECT_TRUE(workspace->activateApplication(*lost[0]));
    EXPECT_FALSE(workspace->activateApplication(RunningApplication{{"x", "X"}, 0}));
    XCloseDisplay(dpy);
}

}  // namespace
}  // namespace platform
