// The X11 backends: without a display they fail cleanly; under a private Xvfb (when installed) they serve
// the clipboard, post the translated keys and read the front application.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "child_process.h"
#include "platform/diagnostics.h"
#include "platform/front_application.h"
#include "platform/image.h"
#include "platform/key_events.h"
#include "platform/pasteboard.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace platform;

TEST(X11Backends, FailCleanlyWithoutADisplay) {
    for (const char* display : {static_cast<const char*>(nullptr), ":971"}) {
        testsupport::ScopedEnv env{{"DISPLAY", display ? std::optional<std::string>(display) : std::nullopt}};
        NSErrorPtr e1, e2, e3;
        EXPECT_EQ(makeX11Pasteboard(&e1), nullptr);
        EXPECT_EQ(makeXTestKeyEventSink(&e2), nullptr);
        EXPECT_EQ(makeX11FrontApplication(&e3), nullptr);
        ASSERT_TRUE(e1 && e2 && e3);
        EXPECT_EQ(e1->domain(), "X11");
    }
}

// The helper that starts the private servers reads their line, not their messages on standard error.
TEST(ChildProcess, ReadsTheLineFromItsPipeAndNotWhatTheProgramPrintsAsErrors) {
    desktoptest::ChildProcess child;
    ASSERT_TRUE(child.start({"/bin/sh", "-c", "echo warning >&2; echo 7 >&{fd}"}, 5, 5));
    EXPECT_EQ(child.firstLine(), "7");
}

namespace {

class PrivateDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string xvfb = desktoptest::findOnPath("Xvfb");
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (!server_.start({xvfb, "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "320x240x24"}, 5,
                           20))
            GTEST_SKIP() << "Xvfb did not start";
        env_.set("DISPLAY", ":" + server_.firstLine());
        dpy_ = XOpenDisplay(nullptr);
        ASSERT_NE(dpy_, nullptr);
        win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(dpy_, win_, KeyPressMask | KeyReleaseMask | StructureNotifyMask | PropertyChangeMask);
        XMapWindow(dpy_, win_);
        XEvent ev;
        do
            XNextEvent(dpy_, &ev);
        while (ev.type != MapNotify);
        XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }
    void TearDown() override {
        if (dpy_) XCloseDisplay(dpy_);
    }

    // Waits up to two seconds for an event of `type` (-1: any key event).
    bool nextEvent(int type, XEvent* out) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            while (XPending(dpy_)) {
                XNextEvent(dpy_, out);
                if (out->type == type || (type < 0 && (out->type == KeyPress || out->type == KeyRelease)))
                    return true;
            }
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, 20);
        }
        return false;
    }

    // Asks the clipboard's owner for `target`, as a pasting program does; nullopt when refused.
    std::optional<std::pair<Atom, std::string>> request(const char* target) {
        Atom prop = XInternAtom(dpy_, "HWR_TEST_PASTE", False);
        XConvertSelection(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), XInternAtom(dpy_, target, False), prop,
                          win_, CurrentTime);
        XFlush(dpy_);
        XEvent ev;
        if (!nextEvent(SelectionNotify, &ev) || ev.xselection.property == None) return std::nullopt;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(dpy_, win_, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data);
        std::string bytes;
        if (data)
            bytes.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
        if (data) XFree(data);
        return std::make_pair(type, bytes);
    }

    desktoptest::ChildProcess server_;
    testsupport::ScopedEnv env_;
    Display* dpy_ = nullptr;
    Window win_ = None;
};

}  // namespace

TEST_F(PrivateDisplay, ClipboardServesTextAndPNGToOtherPrograms) {
    NSErrorPtr error;
    auto pb = makeX11Pasteboard(&error);
    ASSERT_TRUE(pb) << error->description();
    pb->declareTypes({kPasteboardTypeString, kPasteboardTypePNG});
    pb->setString("手書き入力");
    pb->setData({0x89, 'P', 'N', 'G', 1, 2, 3}, kPasteboardTypePNG);

    auto text = request("UTF8_STRING");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->first, XInternAtom(dpy_, "UTF8_STRING", False));
    EXPECT_EQ(text->second, "手書き入力");
    EXPECT_FALSE(request("STRING"));  // not Latin-1 text
    auto png = request("image/png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->second.size(), 7u);
    auto targets = request("TARGETS");
    ASSERT_TRUE(targets);
    const Atom* atoms = reinterpret_cast<const Atom*>(targets->second.data());
    std::vector<Atom> list(atoms, atoms + targets->second.size() / sizeof(Atom));
    EXPECT_NE(std::find(list.begin(), list.end(), XInternAtom(dpy_, "image/png", False)), list.end());

    // New content replaces the old; once another program takes the clipboard, nothing is served.
    pb->declareTypes({kPasteboardTypeString});
    pb->setString("plain");
    EXPECT_EQ(request("STRING")->second, "plain");
    EXPECT_FALSE(request("image/png"));
    XSetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), win_, CurrentTime);
    XSync(dpy_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(XGetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False)), win_);
}

// A picture declared as TIFF with PNG beside it, as a pasted memo page is: a program that asks for either
// type gets its bytes, and the list of targets names both.
TEST_F(PrivateDisplay, ClipboardServesAPictureAsTIFFAndAsPNG) {
    NSErrorPtr error;
    auto pb = makeX11Pasteboard(&error);
    ASSERT_TRUE(pb) << error->description();
    auto picture = Image::make({30, 20}, Color::rgb(0.2, 0.6, 0.4));
    const Bytes tiff = picture->tiffData(), png = picture->pngData();
    pb->declareTypes({kPasteboardTypeTIFF, kPasteboardTypePNG});
    pb->setData(tiff, kPasteboardTypeTIFF);
    pb->setData(png, kPasteboardTypePNG);
    for (const auto& [target, bytes] : {std::pair{"image/tiff", tiff}, std::pair{"image/png", png}}) {
        auto got = request(target);
        ASSERT_TRUE(got) << target;
        EXPECT_EQ(got->first, XInternAtom(dpy_, target, False));
        EXPECT_EQ(got->second, std::string(bytes.begin(), bytes.end())) << target;
    }
    auto targets = request("TARGETS");
    ASSERT_TRUE(targets);
    const Atom* atoms = reinterpret_cast<const Atom*>(targets->second.data());
    std::vector<Atom> list(atoms, atoms + targets->second.size() / sizeof(Atom));
    for (const char* target : {"image/tiff", "image/png"})
        EXPECT_NE(std::find(list.begin(), list.end(), XInternAtom(dpy_, target, False)), list.end())
            << target;
    pb->declareTypes({kPasteboardTypePNG});
    pb->setData(png, kPasteboardTypePNG);
    EXPECT_FALSE(request("image/tiff"));  // only what is declared is served
}

TEST_F(PrivateDisplay, KeyEventsArriveAsThePasteChordAndDelete) {
    NSErrorPtr error;
    auto sink = makeXTestKeyEventSink(&error);
    ASSERT_TRUE(sink) << error->description();
    sink->post({kVirtualKeyV, true, kEventFlagMaskCommand, kHIDEventTap, kEventSourceStateCombinedSession});
    sink->post({kVirtualKeyV, false, 0, kHIDEventTap, kEventSourceStateCombinedSession});
    sink->post(
        {kVirtualKeyD, true, kEventFlagMaskControl, kAnnotatedSessionEventTap, kEventSourceStatePrivate});
    sink->post({kVirtualKeyD, false, 0, kAnnotatedSessionEventTap, kEventSourceStatePrivate});
    std::vector<std::string> seen;
    XEvent ev;
    while (seen.size() < 6 && nextEvent(-1, &ev)) {
        KeySym sym = XLookupKeysym(&ev.xkey, 0);
        const char* name = XKeysymToString(sym);
        std::string item = std::string(ev.type == KeyPress ? "+" : "-") + (name ? name : "?");
        if (ev.type == KeyPress && sym == XK_v && (ev.xkey.state & ControlMask)) item += "(ctrl)";
        seen.push_back(item);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"+Control_L", "+v(ctrl)", "-v", "-Control_L", "+Delete", "-Delete"}));
}

TEST_F(PrivateDisplay, FrontApplicationIsTheActiveWindowsClass) {
    NSErrorPtr error;
    auto front = makeX11FrontApplication(&error);
    ASSERT_TRUE(front) << error->description();
    EXPECT_FALSE(front->activeApplication());
    XClassHint hint{const_cast<char*>("memo"), const_cast<char*>("Notewell")};
    XSetClassHint(dpy_, win_, &hint);
    Atom active = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    XChangeProperty(dpy_, DefaultRootWindow(dpy_), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&win_), 1);
    XSync(dpy_, False);
    EXPECT_EQ(front->activeApplication(), (ApplicationIdentity{"memo", "Notewell"}));
    Window gone = win_ + 1000;
    XChangeProperty(dpy_, DefaultRootWindow(dpy_), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&gone), 1);
    XSync(dpy_, False);
    EXPECT_FALSE(front->activeApplication());
}

TEST_F(PrivateDisplay, ALostServerIsReportedAndNothingEndsTheProcess) {
    NSErrorPtr error;
    auto pb = makeX11Pasteboard(&error);
    auto keys = makeXTestKeyEventSink(&error);
    auto front = makeX11FrontApplication(&error);
    ASSERT_TRUE(pb && keys && front);
    // The connections' threads may report at once, and a report already on its way reaches the sink after
    // it is put back: the reports live as long as the last copy of the sink that holds them.
    struct Reports {
        std::mutex mu;
        std::vector<std::string> messages;
    };
    auto reports = std::make_shared<Reports>();
    auto previous = setDiagnosticSink([reports](const std::string& m) {
        std::lock_guard<std::mutex> lock(reports->mu);
        reports->messages.push_back(m);
    });
    XCloseDisplay(dpy_);  // the fixture's own connection would end the process on the lost server
    dpy_ = nullptr;
    server_.killNow();
    keys->post({kVirtualKeyV, true, kEventFlagMaskCommand, kHIDEventTap, kEventSourceNone});
    keys->post({kVirtualKeyV, false, 0, kHIDEventTap, kEventSourceNone});
    pb->declareTypes({kPasteboardTypeString});
    EXPECT_TRUE(pb->setString("still here"));
    EXPECT_EQ(pb->stringForType(), "still here");
    EXPECT_FALSE(front->activeApplication());
    setDiagnosticSink(previous);
    std::lock_guard<std::mutex> lock(reports->mu);
    EXPECT_FALSE(reports->messages.empty());
}
