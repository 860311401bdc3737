// The GTK backend under a private X server: model windows become real windows where the model puts them,
// drawn as the model draws; the pointer and keys of the X server reach the model's views; the desktop's
// moves and close box come back to the model; an alert is a dialog answered by a click; without a tray the
// status menu is a window of its own, which goes when a tray host comes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include "../desktop/child_process.h"
#include "../desktop/editing_cases.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/editable_text.h"
#include "platform/gtk_desktop.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/text_field.h"
#include "platform/web_view.h"
#include "platform/window.h"

#include <gtk/gtk.h>
// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

using namespace platform;

namespace {

class FillView : public View {
  public:
    FillView(Rect frame, Color c) : View(frame), color_(c) {}
    void draw(GraphicsContext& g) override { g.fillRect(bounds(), color_); }

  private:
    Color color_;
};

class GtkDesktop : public testsupport::GtkDesktopTest<> {
  protected:
    GtkDesktop() : GtkDesktopTest({"gtk-test", "Test Program", "org.example.gtktest"}) {}
    void SetUp() override {
        if (wantsBus()) {
            std::string daemon = desktoptest::findOnPath("dbus-daemon");
            ASSERT_FALSE(daemon.empty()) << "dbus-daemon is not installed";
            ASSERT_TRUE(
                bus_.start({daemon, "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, 5, 20));
        }
        GtkDesktopTest::SetUp();
    }
    virtual bool wantsBus() const { return false; }
    std::string sessionBusAddress() override {
        return wantsBus() ? bus_.firstLine() : GtkDesktopTest::sessionBusAddress();
    }

    // Where a GTK widget of this process is on the screen (its centre, in root coordinates).
    static Point centreOnScreen(GtkWidget* widget) {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        int ox = 0, oy = 0, wx = 0, wy = 0;
        gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(widget)), &ox, &oy);
        gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &wx, &wy);
        return {static_cast<double>(ox + wx + a.width / 2), static_cast<double>(oy + wy + a.height / 2)};
    }
    // The alert's modal message dialog while it is on the screen; null before and after.
    static GtkDialog* shownAlertDialog() {
        GtkDialog* found = nullptr;
        GList* all = gtk_window_list_toplevels();
        for (GList* l = all; l && !found; l = l->next)
            if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)) &&
                gtk_window_get_modal(GTK_WINDOW(l->data)))
                found = GTK_DIALOG(l->data);
        g_list_free(all);
        return found;
    }
    void clickOnScreen(Point p) {
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(static_cast<int>(p.x)),
                             std::to_string(static_cast<int>(p.y)), "click", "1"}));
    }
    ImagePtr capture(::Window w) {
        return screenshot(w, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    desktoptest::ChildProcess bus_;
};

TEST_F(GtkDesktop, AWindowIsShownWhereTheModelPutsItAndDrawnAsTheModelDrawsIt) {
    WindowPtr window = platform::Window::make({100, 200, 240, 120});
    window->setTitle("Model window");
    window->setBackgroundColor(Color::white());
    window->contentView().addSubview(std::make_shared<FillView>(Rect{10, 10, 50, 30}, Color::rgb(1, 0, 0)));
    window->contentView().addSubview(std::make_shared<Button>(Rect{100, 60, 120, 40}, "Button"));
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Model window");
    ASSERT_NE(x, 0u);

    // Frames count from the bottom of the screen (768 high): the window's top is 768 - 200 - 120 down.
    int rx = 0, ry = 0;
    ::Window child;
    XTranslateCoordinates(dpy_, x, DefaultRootWindow(dpy_), 0, 0, &rx, &ry, &child);
    EXPECT_EQ(rx, 100);
    EXPECT_EQ(ry, 448);

    // What the X server shows is the model's own picture.
    ImagePtr expected = window->renderImage(), shown;
    int differing = -1;
    runUntil([&] {
        shown = capture(x);
        if (!shown || shown->pixelAt(20, 100) != expected->pixelAt(20, 100)) return false;
        differing = 0;
        for (int py = 0; py < 120; ++py)
            for (int px = 0; px < 240; ++px)
                differing += shown->pixelAt(px, py) != expected->pixelAt(px, py);
        return differing == 0;
    });
    EXPECT_EQ(differing, 0);

    // The desktop moves it: the model learns the new frame.
    XMoveWindow(dpy_, x, 300, 100);
    XFlush(dpy_);
    EXPECT_TRUE(runUntil([&] {
        return window->frame().origin == Point{300, 768 - 100 - 120};
    })) << window->frame().minX()
        << "," << window->frame().minY();

    window->orderOut();
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Model window") == 0; }));

    // Larger than the screen: kept on it, and the model told the frame it got.
    WindowPtr big = platform::Window::make({-50, 0, 2000, 900});
    big->setTitle("Big window");
    big->makeKeyAndOrderFront();
    ::Window bx = waitForWindow("Big window");
    ASSERT_NE(bx, 0u);
    XWindowAttributes a;
    XGetWindowAttributes(dpy_, bx, &a);
    XTranslateCoordinates(dpy_, bx, DefaultRootWindow(dpy_), 0, 0, &rx, &ry, &child);
    EXPECT_GE(rx, 0);
    EXPECT_GE(ry, 0);
    EXPECT_LE(rx + a.width, 1024);
    EXPECT_LE(ry + a.height, 768);
    EXPECT_EQ(big->frame(), (Rect{0, 0, 1024, 768}));
}

TEST_F(GtkDesktop, ThePointerAndKeysOfTheDesktopReachTheModelsViews) {
    WindowPtr window = platform::Window::make({0, 0, 300, 120});
    window->setTitle("Input window");
    auto button = std::make_shared<Button>(Rect{10, 70, 100, 40}, "Press");
    auto field = std::make_shared<TextField>(Rect{10, 20, 200, 26});
    window->contentView().addSubview(button);
    window->contentView().addSubview(field);
    int clicks = 0;
    button->setAction([&](Control&) { ++clicks; });
    int asked = 0;
    bool mayClose = false;
    window->setShouldCloseHandler([&](platform::Window&) {
        ++asked;
        return mayClose;
    });
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Input window");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 0.2);  // let the first drawing and focus settle

    clickAt(x, {60, 30});  // the button: y 70..110 from the bottom of 120 is rows 10..50
    EXPECT_TRUE(runUntil([&] { return clicks == 1; }));
    clickAt(x, {50, 87});  // the field: rows 74..100
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "abc"}));
    EXPECT_TRUE(runUntil([&] { return field->stringValue() == "abc"; })) << field->stringValue();
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    EXPECT_TRUE(runUntil([&] { return field->stringValue() == "ab"; })) << field->stringValue();

    // The close box: the model's should-close handler decides.
    closeBox(x);
    EXPECT_TRUE(runUntil([&] { return asked == 1; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(mappedWindow("Input window"), 0u);
    mayClose = true;
    closeBox(x);
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Input window") == 0; }));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GtkDesktop, TheDesktopsEditingChordsAndMiddleClickWorkInTextFields) {
    WindowPtr window = platform::Window::make({0, 0, 300, 120});
    window->setTitle("Editing window");
    window->setBackgroundColor(Color::white());
    auto upper = std::make_shared<TextField>(Rect{10, 70, 200, 26});
    auto lower = std::make_shared<TextField>(Rect{10, 20, 200, 26});
    window->contentView().addSubview(upper);
    window->contentView().addSubview(lower);
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Editing window");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 0.2);
    const Point upperAt{50, 37}, lowerAt{50, 87};  // rows 24..50 and 74..100 of the picture

    clickAt(x, upperAt);
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "hand"}));
    ASSERT_TRUE(runUntil([&] { return upper->stringValue() == "hand"; })) << upper->stringValue();
    // Ctrl+A selects the whole text, and shows it selected.
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(runUntil([&] { return upper->isAllSelected(); }));
    runUntil([] { return false; }, 0.3);
    ImagePtr shot = screenshot(x, "editing-select-all");
    ASSERT_TRUE(shot);
    int highlighted = 0;
    for (int py = 24; py < 50; ++py)
        for (int px = 10; px < 210; ++px) {
            Pixel p = shot->pixelAt(px, py);
            highlighted += std::abs(p.red - 179) < 12 && std::abs(p.green - 214) < 12 && p.blue > 240;
        }
    EXPECT_GT(highlighted, 100) << "the selection does not show";
    // Ctrl+C, then Ctrl+V in the other field; Shift+Insert pastes again.
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    clickAt(x, lowerAt);
    ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
    ASSERT_TRUE(runUntil([&] { return lower->stringValue() == "hand"; })) << lower->stringValue();
    ASSERT_TRUE(xdotool({"key", "shift+Insert"}));
    ASSERT_TRUE(runUntil([&] { return lower->stringValue() == "handhand"; })) << lower->stringValue();
    EXPECT_EQ(upper->stringValue(), "hand");
    // The middle button pastes the selection (what Ctrl+A selected) into the field under the pointer, where
    // the pointer is: here past the end of its text.
    ASSERT_TRUE(xdotool(
        {"mousemove", "--window", std::to_string(x), "200", std::to_string(int(lowerAt.y)), "click", "2"}));
    ASSERT_TRUE(runUntil([&] { return lower->stringValue() == "handhandhand"; })) << lower->stringValue();
    // Ctrl+A and Ctrl+X empty the field; the cut text is pasted back with Ctrl+V into the upper field,
    // replacing its selection.
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(runUntil([&] { return lower->isAllSelected(); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+x"}));
    ASSERT_TRUE(runUntil([&] { return lower->stringValue().empty(); })) << lower->stringValue();
    clickAt(x, upperAt);
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(runUntil([&] { return upper->isAllSelected(); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
    ASSERT_TRUE(runUntil([&] { return upper->stringValue() == "handhandhand"; })) << upper->stringValue();
    // Text put on the clipboard outside the window model (by GTK itself here) comes through the same request,
    // its trailing line break dropped in a one-line field.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "東京\n", -1);
    clickAt(x, lowerAt);
    ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
    ASSERT_TRUE(runUntil([&] { return lower->stringValue() == "東京"; })) << lower->stringValue();
    screenshot(x, "editing-after-paste");
}

// Characters (code points) in the text before a byte offset.
long charactersBefore(const std::string& text, std::size_t upTo) {
    long n = 0;
    for (std::size_t i = 0; i < upTo && i < text.size(); ++i)
        n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

struct Edited {
    std::string text;
    long start = -1, end = -1, caret = -1;
    bool operator==(const Edited&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Edited& e) {
    return out << '"' << e.text << "\" [" << e.start << ", " << e.end << "] caret " << e.caret;
}

// The editing keys, pressed on the X server, change a model field as they change a GTK entry beside it:
// the same text, selection and caret after each case of the table.
TEST_F(GtkDesktop, EditingKeysInAFieldChangeItsTextAsTheToolkitsOwnEntryDoes) {
    WindowPtr window = platform::Window::make({0, 300, 300, 60});
    window->setTitle("Model field");
    window->setBackgroundColor(Color::white());
    auto field = std::make_shared<TextField>(Rect{10, 18, 280, 26});
    window->contentView().addSubview(field);
    window->makeKeyAndOrderFront();
    GtkWidget* entryWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(entryWindow), "Toolkit entry");
    gtk_window_move(GTK_WINDOW(entryWindow), 0, 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_container_add(GTK_CONTAINER(entryWindow), entry);
    gtk_widget_show_all(entryWindow);
    ::Window modelX = waitForWindow("Model field"), entryX = waitForWindow("Toolkit entry");
    ASSERT_NE(modelX, 0u);
    ASSERT_NE(entryX, 0u);

    auto pressKeys = [&](::Window x, const std::vector<std::string>& keys) {
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(x)}));
        runUntil([] { return false; }, 0.1);
        for (const std::string& key : keys) {
            if (key.rfind("type:", 0) == 0)
                ASSERT_TRUE(xdotool({"type", "--delay", "15", key.substr(5)}));
            else
                ASSERT_TRUE(xdotool({"key", key}));
        }
    };
    auto entryState = [&] {
        Edited e;
        e.text = gtk_entry_get_text(GTK_ENTRY(entry));
        gint start = 0, end = 0;
        if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end))
            start = end = gtk_editable_get_position(GTK_EDITABLE(entry));
        e.start = start;
        e.end = end;
        e.caret = gtk_editable_get_position(GTK_EDITABLE(entry));
        return e;
    };
    auto modelState = [&] {
        const EditableText& t = field->editableText();
        return Edited{t.text(), charactersBefore(t.text(), t.selectionStart()),
                      charactersBefore(t.text(), t.selectionEnd()), charactersBefore(t.text(), t.caret())};
    };
    for (const desktoptest::EditingCase& c : desktoptest::editingCases()) {
        const Edited expected{c.result, c.selectionStart, c.selectionEnd, c.caret};
        gtk_entry_set_text(GTK_ENTRY(entry), c.text);
        gtk_entry_grab_focus_without_selecting(GTK_ENTRY(entry));
        gtk_editable_set_position(GTK_EDITABLE(entry), -1);
        pressKeys(entryX, c.keys);
        runUntil([&] { return entryState() == expected; }, 2);
        const Edited byToolkit = entryState();

        field->setStringValue(c.text);
        window->makeFirstResponder(field.get());
        pressKeys(modelX, c.keys);
        runUntil([&] { return modelState() == byToolkit; }, 2);
        EXPECT_EQ(modelState(), byToolkit) << c.what;
        EXPECT_EQ(byToolkit, expected) << c.what << " (the toolkit's entry)";
    }
    gtk_widget_destroy(entryWindow);
}

// The pointer and the keys on a real window: a double-click selects a word, a drag selects from the press,
// Shift and a click extend the selection, Ctrl+Z undoes; the caret and selection show in the middle of the
// text.
TEST_F(GtkDesktop, ThePointerSelectsInATextFieldAndTheCaretShowsMidText) {
    WindowPtr window = platform::Window::make({0, 0, 320, 60});
    window->setTitle("Selecting window");
    window->setBackgroundColor(Color::white());
    auto field = std::make_shared<TextField>(Rect{10, 17, 300, 26});
    window->contentView().addSubview(field);
    field->setStringValue("Memo about the morning meeting");
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Selecting window");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 0.2);
    // The picture's x of a byte offset of the text, and the field's middle row.
    auto xOf = [&](std::size_t at) {
        return 10 + TextField::kTextInset +
               GraphicsContext::measureText(field->stringValue().substr(0, at), field->font()).width;
    };
    const int row = 30;
    const std::string text = field->stringValue();
    const std::size_t about = text.find("about"), morning = text.find("morning");
    // A double-click on "morning" selects the word.
    clickAt(x, {xOf(morning) + 6, row}, 2);
    ASSERT_TRUE(runUntil([&] { return field->editableText().selectedText() == "morning"; }))
        << field->editableText().selectedText();
    // A drag from the start of "about" to the end of "the" selects "about the".
    const std::size_t theEnd = text.find("the") + 3;
    ASSERT_TRUE(
        xdotool({"mousemove", "--window", std::to_string(x), std::to_string(int(std::lround(xOf(about)))),
                 std::to_string(row), "mousedown", "1"}));
    ASSERT_TRUE(
        xdotool({"mousemove", "--window", std::to_string(x), std::to_string(int(std::lround(xOf(theEnd)))),
                 std::to_string(row), "mouseup", "1"}));
    ASSERT_TRUE(runUntil([&] { return field->editableText().selectedText() == "about the"; }))
        << field->editableText().selectedText();
    runUntil([] { return false; }, 0.3);
    ImagePtr shot = screenshot(x, "text-field-caret-mid-text-with-selection");
    ASSERT_TRUE(shot);
    // The selection band lies behind "about the" and the caret stands at its end.
    int band = 0;
    auto isBand = [](Pixel p) {
        return std::abs(p.red - 179) < 12 && std::abs(p.green - 214) < 12 && p.blue > 240;
    };
    for (int px = int(xOf(about)) + 2; px < int(xOf(theEnd)) - 2; ++px) {
        bool in = false;
        for (int py = row - 6; py <= row + 6; ++py)
            in = in || isBand(shot->pixelAt(px, py));
        band += in;
    }
    EXPECT_GT(band, (xOf(theEnd) - xOf(about)) / 2) << "the selection does not show";
    // The selection is the X selection, which a middle-click pastes.
    std::string primary;
    gchar* got = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY));
    if (got) primary = got;
    g_free(got);
    EXPECT_EQ(primary, "about the");
    // Typing replaces the selection; Shift+click extends from the caret; Ctrl+Z undoes the typing.
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "on"}));
    ASSERT_TRUE(runUntil([&] { return field->stringValue() == "Memo on morning meeting"; }))
        << field->stringValue();
    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(runUntil([&] { return field->stringValue() == text; })) << field->stringValue();
    ASSERT_TRUE(xdotool({"key", "Home"}));
    ASSERT_TRUE(xdotool({"keydown", "shift"}));
    clickAt(x, {xOf(4), row});
    ASSERT_TRUE(xdotool({"keyup", "shift"}));
    ASSERT_TRUE(runUntil([&] { return field->editableText().selectedText() == "Memo"; }))
        << field->editableText().selectedText();
}

// The tooltip shown by the toolkit: its text, and its window's place on the screen; none while no tip shows.
struct ShownTip {
    std::string text;
    GdkRectangle place{};
};
static std::optional<ShownTip> shownTip() {
    std::optional<ShownTip> tip;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (std::string(G_OBJECT_TYPE_NAME(w)) != "GtkTooltipWindow" || !gtk_widget_get_mapped(w)) continue;
        std::function<void(GtkWidget*)> findLabel = [&](GtkWidget* widget) {
            if (GTK_IS_LABEL(widget) && gtk_widget_get_visible(widget) &&
                *gtk_label_get_text(GTK_LABEL(widget)))
                tip = ShownTip{gtk_label_get_text(GTK_LABEL(widget)), {}};
            else if (GTK_IS_CONTAINER(widget))
                gtk_container_foreach(
                    GTK_CONTAINER(widget),
                    [](GtkWidget* child, gpointer data) {
                        (*static_cast<std::function<void(GtkWidget*)>*>(data))(child);
                    },
                    &findLabel);
        };
        findLabel(w);
        if (tip) {
            gdk_window_get_origin(gtk_widget_get_window(w), &tip->place.x, &tip->place.y);
            tip->place.width = gtk_widget_get_allocated_width(w);
            tip->place.height = gtk_widget_get_allocated_height(w);
        }
    }
    g_list_free(all);
    return tip;
}

// A tooltip belongs to the view under the pointer: it shows that view's text under that view, changes when
// the pointer passes to a neighbour with a tip of its own, and goes when the pointer leaves for a place
// with no tip.
TEST_F(GtkDesktop, TooltipsShowOverTheViewUnderThePointerAndGoWhenItLeaves) {
    WindowPtr window = platform::Window::make({100, 300, 400, 120});
    window->setTitle("Tips window");
    auto left = std::make_shared<Button>(Rect{20, 60, 120, 28}, "Left");
    auto right = std::make_shared<Button>(Rect{150, 60, 120, 28}, "Right");
    left->setToolTip("The left button's tip");
    right->setToolTip("The right button's tip");
    window->contentView().addSubview(left);
    window->contentView().addSubview(right);
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Tips window");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 0.3);
    // The window's top-left corner on the screen; the buttons stand 32 to 60 points below it.
    const testsupport::ScreenRect content = testsupport::contentOnScreen(dpy_, x);
    // The pointer glides there as a hand moves it, in steps of 10 points.
    int atX = 0, atY = 0;
    auto moveTo = [&](int px, int py) {
        const int steps = std::max(1, std::max(std::abs(px - atX), std::abs(py - atY)) / 10);
        for (int i = 1; i <= steps; ++i) {
            const int sx = atX + (px - atX) * i / steps, sy = atY + (py - atY) * i / steps;
            ASSERT_TRUE(
                xdotool({"mousemove", std::to_string(content.x + sx), std::to_string(content.y + sy)}));
            runUntil([] { return false; }, 0.02);
        }
        atX = px, atY = py;
    };
    auto tipReads = [&](const std::string& text) {
        return runUntil([&] { return shownTip() && shownTip()->text == text; }, 5);
    };
    moveTo(80, 46);
    ASSERT_TRUE(tipReads("The left button's tip")) << (shownTip() ? shownTip()->text : "no tip");
    std::optional<ShownTip> tip = shownTip();
    // Under the left button, not over the right one.
    EXPECT_GE(tip->place.y, content.y + 58) << "the tip covers its button";
    EXPECT_LT(tip->place.x + tip->place.width / 2, content.x + 150) << "the tip stands over the right button";
    capture(x);
    // To the right button: its own tip, under it.
    moveTo(150 + 60, 46);
    ASSERT_TRUE(tipReads("The right button's tip")) << (shownTip() ? shownTip()->text : "no tip");
    tip = shownTip();
    EXPECT_GE(tip->place.x + tip->place.width / 2, content.x + 150) << "the tip stays over the left button";
    EXPECT_GE(tip->place.y, content.y + 58);
    // Off the buttons, into the window's empty part: the tip goes.
    moveTo(340, 46);
    EXPECT_TRUE(runUntil([&] { return !shownTip(); }, 3)) << "the tip lingers: " << shownTip()->text;
    // Back on the left button, then out of the window across its top edge: the tip goes too.
    moveTo(80, 46);
    ASSERT_TRUE(tipReads("The left button's tip")) << (shownTip() ? shownTip()->text : "no tip");
    moveTo(80, -40);
    EXPECT_TRUE(runUntil([&] { return !shownTip(); }, 3)) << "the tip lingers: " << shownTip()->text;
}

// Typed keys go through the desktop's input method, which may compose several keys into one character: GTK's
// own method takes Ctrl+Shift+U, a code point and Space as the character, as IBus composes CJK text.
TEST_F(GtkDesktop, TypedKeysGoThroughTheInputMethodWhichComposesCharacters) {
    WindowPtr window = platform::Window::make({0, 0, 300, 80});
    window->setTitle("Input method window");
    window->setBackgroundColor(Color::white());
    auto field = std::make_shared<TextField>(Rect{10, 30, 200, 26});
    window->contentView().addSubview(field);
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Input method window");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 0.2);
    clickAt(x, {50, 37});
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "to"}));
    ASSERT_TRUE(runUntil([&] { return field->stringValue() == "to"; })) << field->stringValue();
    // While the code point is being typed nothing reaches the field; Space commits the character.
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+u"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "6771"}));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(field->stringValue(), "to");
    ASSERT_TRUE(xdotool({"key", "space"}));
    ASSERT_TRUE(runUntil([&] { return field->stringValue() == "to東"; })) << field->stringValue();
    runUntil([] { return false; }, 0.3);
    screenshot(x, "input-method-composed");
    // Backspace still edits the field as before.
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    ASSERT_TRUE(runUntil([&] { return field->stringValue() == "to"; })) << field->stringValue();
}

TEST_F(GtkDesktop, AWebViewShowsItsPageRenderedWhereTheModelPutsIt) {
    WindowPtr window = platform::Window::make({0, 0, 320, 200});
    window->setTitle("Page window");
    window->setBackgroundColor(Color::white());
    auto web = std::make_shared<WebView>(Rect{20, 20, 280, 140});
    window->contentView().addSubview(web);
    const std::string link =
        "<a id=l href=\"https://example.invalid/\" style=\"display:block;height:100px\">go</a>";
    web->loadHTMLString("<html><body style=\"margin:0;background:#2a7f3f\">" + link + "</body></html>",
                        "https://dictionary.invalid/");
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Page window");
    ASSERT_NE(x, 0u);
    // The page's colour fills the web view's place (rows 40..180, columns 20..300), and only it.
    auto share = [&](const Image& shot, int left, int top, int right, int bottom, int r, int g, int b) {
        int n = 0;
        for (int py = top; py < bottom; ++py)
            for (int px = left; px < right; ++px) {
                Pixel p = shot.pixelAt(px, py);
                n += std::abs(p.red - r) + std::abs(p.green - g) + std::abs(p.blue - b) < 30;
            }
        return double(n) / ((right - left) * (bottom - top));
    };
    ImagePtr shot;
    EXPECT_TRUE(runUntil(
        [&] {
            shot = testsupport::windowPicture(dpy_, x);
            return shot && share(*shot, 22, 42, 298, 178, 0x2a, 0x7f, 0x3f) > 0.9;
        },
        30));
    ASSERT_TRUE(shot);
    screenshot(x, "web-view-page");
    EXPECT_GT(share(*shot, 22, 42, 298, 178, 0x2a, 0x7f, 0x3f), 0.9) << "the page is not shown";
    EXPECT_EQ(share(*shot, 0, 0, 320, 38, 0x2a, 0x7f, 0x3f), 0.0) << "the page reaches past its view";
    // A click on the page's link leads nowhere: the page stays, and so does the model's.
    clickAt(x, {100, 80});
    runUntil([] { return false; }, 1.5);
    shot = testsupport::windowPicture(dpy_, x);
    EXPECT_GT(share(*shot, 22, 42, 298, 178, 0x2a, 0x7f, 0x3f), 0.9) << "the link was followed";
    EXPECT_EQ(web->loadCount(), 1);
    // The program's next page replaces it.
    web->loadHTMLString("<html><body style=\"margin:0;background:#c03020\">next</body></html>", "");
    EXPECT_TRUE(runUntil(
        [&] {
            shot = testsupport::windowPicture(dpy_, x);
            return shot && share(*shot, 22, 60, 298, 178, 0xc0, 0x30, 0x20) > 0.9;
        },
        30));
    // Hidden with its window's view: gone from the screen.
    web->setHidden(true);
    EXPECT_TRUE(runUntil(
        [&] {
            shot = testsupport::windowPicture(dpy_, x);
            return shot && share(*shot, 22, 60, 298, 178, 0xc0, 0x30, 0x20) == 0.0;
        },
        10));
}

TEST_F(GtkDesktop, AnAlertIsADialogAnsweredByAClick) {
    Alert alert;
    alert.setMessageText("Erase the results?");
    alert.addButtonWithTitle("No");
    alert.addButtonWithTitle("Yes");
    alert.addButtonWithTitle("Later");
    bool clicked = false, defaultIsFirst = false;
    // While the dialog waits, the main queue goes on: this timer finds it and clicks its second button.
    TimerPtr timer = MainLoop::main().scheduleTimer(0.1, true, [&] {
        GtkDialog* dialog = shownAlertDialog();
        if (clicked || !dialog) return;
        defaultIsFirst = gtk_window_get_default_widget(GTK_WINDOW(dialog)) ==
                         gtk_dialog_get_widget_for_response(dialog, 0);
        capture(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog))));
        clickOnScreen(centreOnScreen(gtk_dialog_get_widget_for_response(dialog, 1)));
        clicked = true;
    });
    EXPECT_EQ(alert.runModal(), kAlertSecondButtonReturn);
    timer->invalidate();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(defaultIsFirst);
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Erase the results?") == 0; }));
}

// The same desktop with a window manager (openbox, no compositor), which animates a window that it brings
// back from its icon on its way up from the bottom of the screen.
class GtkDesktopUnderWindowManager : public GtkDesktop {
  protected:
    GtkDesktopUnderWindowManager() { useWindowManager(); }
    // Where the window's content is on the screen.
    std::pair<int, int> placeOnScreen(::Window x) {
        int rx = 0, ry = 0;
        ::Window child;
        XTranslateCoordinates(dpy_, x, DefaultRootWindow(dpy_), 0, 0, &rx, &ry, &child);
        return {rx, ry};
    }
};

// Miniaturised by the program and brought back by the desktop, a window the window manager placed stands
// where it stood, and its model frame says so: the frames it passes on its way back are not its place.
TEST_F(GtkDesktopUnderWindowManager, AWindowBroughtBackFromItsIconStandsWhereItStood) {
    WindowPtr window = platform::Window::make({0, 0, 400, 300});
    window->setTitle("Restored window");
    window->center();
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Restored window");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 1.0);
    const std::pair<int, int> before = placeOnScreen(x);
    const Rect frameBefore = window->frame();

    window->miniaturize();
    ASSERT_TRUE(runUntil([&] { return mappedWindow("Restored window") == 0; }));
    runUntil([] { return false; }, 1.0);
    ASSERT_TRUE(xdotool({"windowactivate", std::to_string(x)}));
    ASSERT_TRUE(runUntil([&] { return window->isVisible() && mappedWindow("Restored window") != 0; }));
    runUntil([] { return false; }, 1.5);
    EXPECT_EQ(placeOnScreen(x), before);
    EXPECT_EQ(window->frame(), frameBefore);
    capture(x);
}

// An alert asked from the window the user clicked in stands over that window, not over a borderless window
// the program brought to the front after it (a memo pinned to the desktop).
TEST_F(GtkDesktopUnderWindowManager, AnAlertBelongsToTheWindowTheUserClickedIn) {
    WindowPtr main = platform::Window::make({{300, 150}, {600, 400}});
    main->setTitle("Asking window");
    main->makeKeyAndOrderFront();
    ASSERT_NE(waitForWindow("Asking window"), 0u);
    WindowPtr pinned = platform::Window::make({{0, 560}, {300, 200}}, kWindowStyleBorderless);
    pinned->setTitle("Pinned window");
    pinned->makeKeyAndOrderFront();
    ASSERT_NE(waitForWindow("Pinned window"), 0u);
    runUntil([] { return false; }, 1.0);
    ASSERT_GT(pinned->frontOrder(), main->frontOrder());
    std::pair<int, int> mainAt = placeOnScreen(waitForWindow("Asking window"));
    clickOnScreen({static_cast<double>(mainAt.first + 300), static_cast<double>(mainAt.second + 200)});
    runUntil([] { return false; }, 0.5);

    Alert alert;
    alert.setMessageText("Delete it?");
    alert.addButtonWithTitle("OK");
    alert.addButtonWithTitle("Cancel");
    std::string parentTitle = "(none)";
    std::pair<int, int> dialogCentre{-1, -1};
    // A click sent before the window manager has placed the dialog misses its button, so one that has not
    // closed the dialog within a second is sent again, where the dialog stands then.
    int ticksSinceClick = -1;
    TimerPtr timer = MainLoop::main().scheduleTimer(0.1, true, [&] {
        GtkDialog* dialog = shownAlertDialog();
        if (!dialog || (ticksSinceClick >= 0 && ++ticksSinceClick < 10)) return;
        if (GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog)))
            parentTitle = gtk_window_get_title(parent) ? gtk_window_get_title(parent) : "(untitled)";
        Point centre = centreOnScreen(GTK_WIDGET(dialog));
        dialogCentre = {static_cast<int>(centre.x), static_cast<int>(centre.y)};
        if (ticksSinceClick < 0) capture(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(dialog))));
        clickOnScreen(centreOnScreen(gtk_dialog_get_widget_for_response(dialog, 1)));
        ticksSinceClick = 0;
    });
    EXPECT_EQ(alert.runModal(), kAlertSecondButtonReturn);
    timer->invalidate();
    EXPECT_EQ(parentTitle, "Asking window");
    EXPECT_GT(dialogCentre.first, mainAt.first);
    EXPECT_LT(dialogCentre.first, mainAt.first + 600);
    EXPECT_GT(dialogCentre.second, mainAt.second);
    EXPECT_LT(dialogCentre.second, mainAt.second + 400);
}

class GtkDesktopWithBus : public GtkDesktop {
  protected:
    bool wantsBus() const override { return true; }
};

TEST_F(GtkDesktopWithBus, WithoutATrayTheStatusMenuIsAWindowUntilATrayHostComes) {
    auto menu = Menu::make();
    int settings = 0;
    menu->addItem(MenuItem::make("Settings", [&](MenuItem&) { ++settings; }));
    menu->addItem(MenuItem::separator());
    menu->addItem(MenuItem::make("About", [](MenuItem&) {}));
    auto item = StatusBar::system().statusItemWithLength(kSquareStatusItemLength);
    item->setMenu(menu);
    ::Window fallback = waitForWindow("Test Program");
    ASSERT_NE(fallback, 0u) << "no window stands in for the tray";

    // Its entries are the menu's, and Quit.
    std::vector<std::string> labels;
    GtkWidget* settingsButton = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(l->data)), "Test Program") != 0) continue;
        GtkWidget* box = gtk_bin_get_child(GTK_BIN(l->data));
        GList* buttons = gtk_container_get_children(GTK_CONTAINER(box));
        for (GList* b = buttons; b; b = b->next) {
            labels.push_back(gtk_button_get_label(GTK_BUTTON(b->data)));
            if (labels.back() == "Settings") settingsButton = GTK_WIDGET(b->data);
        }
        g_list_free(buttons);
    }
    g_list_free(all);
    EXPECT_EQ(labels, (std::vector<std::string>{"Settings", "About", "Quit"}));
    ASSERT_NE(settingsButton, nullptr);
    capture(fallback);
    // An entry's action builds the menu and the window again; the toolkit must not be handed a menu that
    // is already gone (it says so with a critical message).
    int criticals = 0;
    guint handler = g_log_set_handler(
        "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
            ++*static_cast<int*>(data);
            ADD_FAILURE() << message;
        },
        &criticals);
    clickOnScreen(centreOnScreen(settingsButton));
    EXPECT_TRUE(runUntil([&] { return settings == 1; }));
    g_log_remove_handler("Gtk", handler);
    EXPECT_EQ(criticals, 0);

    // A tray host appears on the bus: it takes the item over, and the window goes.
    guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher",
                                 G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Test Program") == 0; }));
    g_bus_unown_name(owner);
    StatusBar::system().removeStatusItem(item);
}

}  // namespace
