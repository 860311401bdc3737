#include "platform/window.h"

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/screen.h"

using namespace platform;

TEST(Window, VisibilityFollowsShowingMiniaturisingAndClosing) {
    auto a = Window::make({0, 0, 100, 100}), b = Window::make({0, 0, 100, 100});
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->frontOrder(), 0);
    int willClose = 0;
    a->setWillCloseHandler([&](Window&) { ++willClose; });
    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    EXPECT_GT(b->frontOrder(), a->frontOrder());
    a->miniaturize();
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(a->isMiniaturized());
    a->deminiaturize();
    EXPECT_TRUE(a->isVisible());
    EXPECT_GT(a->frontOrder(), b->frontOrder());
    a->miniaturize();
    a->close();  // a miniaturised window closes too
    EXPECT_FALSE(a->isVisible() || a->isMiniaturized());
    a->close();
    EXPECT_EQ(willClose, 1);
    a->miniaturize();  // a closed window cannot be miniaturised
    EXPECT_FALSE(a->isMiniaturized());
}

TEST(Window, TheCloseBoxAsksFirstAndCanBeTakenOver) {
    auto w = Window::make({0, 0, 50, 50});
    w->makeKeyAndOrderFront();
    bool allow = false;
    w->setShouldCloseHandler([&](Window&) { return allow; });
    w->performClose();
    EXPECT_TRUE(w->isVisible());
    allow = true;
    w->performClose();
    EXPECT_FALSE(w->isVisible());
    w->makeKeyAndOrderFront();
    int quits = 0;
    w->closeButton().setAction([&](Control&) { ++quits; });
    w->performClose();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(windowLevelForKey(kModalPanelWindowLevelKey), kModalPanelWindowLevel);
}

TEST(Window, CentringLeavesAWindowToTheDesktopOrPutsItOverItsParent) {
    const Rect before = mainScreenVisibleFrame();
    setMainScreenVisibleFrame({0, 40, 1280, 960});  // a panel 40 high along the bottom
    // Across the screen's middle, a third of the spare height above it and two thirds below (model frames
    // run up from the screen's bottom).
    WindowPtr w = Window::make({0, 0, 400, 300});
    w->center();
    EXPECT_EQ(w->frame(), (Rect{440, 40 + 440, 400, 300}));
    // That place stands only until the window manager gives it one; a size keeps it so, an origin of the
    // program's own does not.
    EXPECT_TRUE(w->desktopPlaces());
    w->setContentSize({420, 300});
    EXPECT_TRUE(w->desktopPlaces());
    w->setFrameOrigin({10, 10});
    EXPECT_FALSE(w->desktopPlaces());
    // A child window over its parent's middle, wherever the parent is: the program places it.
    WindowPtr parent = Window::make({100, 100, 600, 500});
    WindowPtr child = Window::make({0, 0, 200, 100});
    parent->addChildWindow(child);
    child->center();
    EXPECT_EQ(child->frame(), (Rect{300, 300, 200, 100}));
    EXPECT_FALSE(child->desktopPlaces());
    // A window centred first and made a child afterwards is the program's to place too.
    WindowPtr later = Window::make({0, 0, 100, 100});
    later->center();
    parent->addChildWindow(later);
    EXPECT_FALSE(later->desktopPlaces());
    setMainScreenVisibleFrame(before);
}

TEST(Application, ModalRunsEndWithTheirCodeAndNest) {
    MainLoop loop;
    Application app(loop);
    auto outer = Window::make({0, 0, 10, 10}), inner = Window::make({0, 0, 10, 10});
    long innerCode = 0;
    loop.post([&] {
        EXPECT_EQ(app.modalWindow(), outer.get());
        loop.post([&] { app.stopModalWithCode(7); });
        innerCode = app.runModalForWindow(*inner);
        EXPECT_EQ(app.modalWindow(), outer.get());
        app.stopModalWithCode(1);
    });
    EXPECT_EQ(app.runModalForWindow(*outer), 1);
    EXPECT_EQ(innerCode, 7);
    EXPECT_TRUE(outer->isVisible());
    EXPECT_EQ(app.modalWindow(), nullptr);
    app.stopModalWithCode(3);  // no modal run: nothing to end
}

TEST(Application, TerminateEndsModalRunsAndTheRun) {
    MainLoop loop;
    Application app(loop);
    int handlers = 0;
    app.addWillTerminateHandler([&] { ++handlers; });
    auto w = Window::make({0, 0, 10, 10});
    loop.post([&] { app.terminate(3); });
    EXPECT_EQ(app.runModalForWindow(*w), kModalResponseAbort);
    EXPECT_EQ(app.run(), 3);
    app.terminate(4);
    EXPECT_EQ(handlers, 1);
    EXPECT_EQ(app.exitStatus(), 3);
    EXPECT_EQ(app.runModalForWindow(*w), kModalResponseAbort);
}

TEST(Application, TerminatingBeforeTheRunMakesRunReturnAtOnce) {
    MainLoop loop;
    Application app(loop);
    bool ran = false;
    loop.scheduleTimer(5, false, [&] { ran = true; });
    app.terminate(2);
    EXPECT_EQ(app.run(), 2);
    EXPECT_FALSE(ran);
}
