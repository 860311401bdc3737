// Model windows as GTK top-level windows. Each shows the model's own rendering in a drawing area; pointer
// and key events go to the model's views through WindowInput, on the main queue; moves, resizes, closes and
// miniaturising by the desktop come back as the model's own calls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "gtk_backend.h"
#include "platform/application.h"
#include "platform/editable_text.h"
#include "platform/image_cairo.h"
#include "platform/status_bar.h"
#include "platform/text_field.h"
#include "platform/window.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <gdk/gdkx.h>

namespace platform {

struct GtkWindowPresenter::Shown {
    Window* model = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* overlay = nullptr;  // holds the picture and, over it, the web views
    GtkIMContext* im = nullptr;    // the desktop's input method (IBus where it runs) for the text fields
    std::unique_ptr<GtkWebViews> webViews;
    WindowInput input;
    bool fromDesktop = false;  // a change the desktop made, not to be sent back to it
    std::string offered;       // the selected text last put on the X selection
    explicit Shown(Window& w) : model(&w), input(w) {}
    ~Shown() {
        if (im) g_object_unref(im);
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
};

namespace {

GtkWindowPresenter* thePresenter = nullptr;

// The screen that model frames are measured on: its origin at the lower-left corner, y up.
GdkRectangle screenGeometry(bool workArea) {
    GdkRectangle r{0, 0, 1024, 768};
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
        if (workArea)
            gdk_monitor_get_workarea(monitor, &r);
        else
            gdk_monitor_get_geometry(monitor, &r);
    }
    return r;
}

bool overlaps(Rect a, Rect b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool hasEditableField(View& view) {
    auto* field = dynamic_cast<TextField*>(&view);
    if (field && field->isEditable() && !field->isHidden()) return true;
    for (const auto& child : view.subviews())
        if (hasEditableField(*child)) return true;
    return false;
}

// Runs `job` on the main queue with the window's state, if the window is still on the screen then.
void postTo(const std::weak_ptr<GtkWindowPresenter::Shown>& weak,
            std::function<void(GtkWindowPresenter::Shown&)> job) {
    MainLoop::main().post([weak, job = std::move(job)] {
        auto s = weak.lock();
        if (!s || !s->window) return;
        job(*s);
        // Input may change what is shown without the views asking for it.
        if (s->area) gtk_widget_queue_draw(s->area);
    });
}

struct Handlers {
    std::weak_ptr<GtkWindowPresenter::Shown> shown;
};

GtkWindowPresenter::Shown* raw(gpointer data) {
    auto s = static_cast<Handlers*>(data)->shown.lock();
    return s.get();
}

// The text of a selection (CLIPBOARD or PRIMARY), asked of its owner; `use` runs on the main queue with it.
// It is asked once the input posted before it has been handled: a copy typed just before a paste has put
// its text on the clipboard by then.
void requestText(const std::weak_ptr<GtkWindowPresenter::Shown>& weak, GdkAtom selection,
                 std::function<void(GtkWindowPresenter::Shown&, const std::string&)> use) {
    struct Request {
        std::weak_ptr<GtkWindowPresenter::Shown> shown;
        std::function<void(GtkWindowPresenter::Shown&, const std::string&)> use;
    };
    postTo(weak, [weak, selection, use = std::move(use)](GtkWindowPresenter::Shown&) {
        gtk_clipboard_request_text(
            gtk_clipboard_get(selection),
            [](GtkClipboard*, const gchar* text, gpointer data) {
                std::unique_ptr<Request> r(static_cast<Request*>(data));
                if (!text || !*text) return;
                std::string t = text;
                postTo(r->shown, [use = std::move(r->use), t](GtkWindowPresenter::Shown& s) { use(s, t); });
            },
            new Request{weak, use});
    });
}

void putText(GdkAtom selection, const std::string& text) {
    gtk_clipboard_set_text(gtk_clipboard_get(selection), text.c_str(), static_cast<gint>(text.size()));
}

// Selected text is the desktop's selection too (PRIMARY), which a middle-click elsewhere pastes.
void offerSelection(GtkWindowPresenter::Shown& s) {
    std::optional<std::string> text = s.input.selectedText();
    if (!text || text->empty()) {
        s.offered.clear();
        return;
    }
    if (*text == s.offered) return;
    s.offered = *text;
    putText(GDK_SELECTION_PRIMARY, *text);
}

unsigned modifiersOf(guint state) {
    const guint mods = state & gtk_accelerator_get_default_mod_mask();
    return ((mods & GDK_SHIFT_MASK) ? kShiftKeyModifier : 0u) |
           ((mods & GDK_CONTROL_MASK) ? kControlKeyModifier : 0u);
}

gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* s = raw(data);
    if (!s) return TRUE;
    // The model's own picture, pixel for pixel: what tests render to PNG is what the screen shows.
    ImagePtr picture = s->model->renderImage();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!s->model->isOpaque() && !gdk_screen_is_composited(gtk_widget_get_screen(widget))) {
        // No compositor blends a see-through window with what lies under it (its pixels would show as they
        // are, a dimming as black): the program's windows under it are drawn into it first.
        if (thePresenter) thePresenter->paintWindowsBeneath(*s->model, cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_set_source_surface(cr, cairoSurfaceOf(*picture), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
}

// The run of quick presses a press belongs to, as the desktop's double-click time and distance count them.
long clickCountOf(GtkWidget* widget, const GdkEventButton* e) {
    static guint32 lastTime = 0;
    static double lastX = -1e9, lastY = -1e9;
    static long count = 0;
    gint interval = 400, distance = 5;
    if (GtkSettings* settings = gtk_widget_get_settings(widget))
        g_object_get(settings, "gtk-double-click-time", &interval, "gtk-double-click-distance", &distance,
                     nullptr);
    bool quick = e->time - lastTime <= static_cast<guint32>(interval) && std::abs(e->x - lastX) <= distance &&
                 std::abs(e->y - lastY) <= distance;
    count = quick ? count + 1 : 1;
    lastTime = e->time;
    lastX = e->x;
    lastY = e->y;
    return count;
}

gboolean onButtonPress(GtkWidget* widget, GdkEventButton* e, gpointer data) {
    if (e->button == 2 && e->type == GDK_BUTTON_PRESS) {
        // The middle button pastes the desktop's selected text (PRIMARY) into the field under the pointer.
        Point p{e->x, e->y};
        requestText(static_cast<Handlers*>(data)->shown, GDK_SELECTION_PRIMARY,
                    [p](GtkWindowPresenter::Shown& s, const std::string& text) { s.input.pasteAt(p, text); });
        return TRUE;
    }
    // The toolkit's extra double- and triple-press events are left out; every press counts itself.
    if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return FALSE;
    Point p{e->x, e->y};
    long clicks = clickCountOf(widget, e);
    const unsigned modifiers = modifiersOf(e->state);
    // A press ends what the input method was composing, as it does in the desktop's own entries.
    if (auto* s = raw(data); s && s->im) gtk_im_context_reset(s->im);
    postTo(static_cast<Handlers*>(data)->shown, [p, clicks, modifiers](GtkWindowPresenter::Shown& s) {
        s.input.pointerPressed(p, clicks, modifiers);
        offerSelection(s);
        if (thePresenter) thePresenter->keepSiblingsInFront(*s.model);
    });
    return TRUE;
}

gboolean onButtonRelease(GtkWidget*, GdkEventButton* e, gpointer data) {
    if (e->button != 1) return FALSE;
    Point p{e->x, e->y};
    postTo(static_cast<Handlers*>(data)->shown, [p](GtkWindowPresenter::Shown& s) {
        s.input.pointerReleased(p);
        offerSelection(s);
    });
    return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
    Point p{e->x, e->y};
    postTo(static_cast<Handlers*>(data)->shown,
           [p](GtkWindowPresenter::Shown& s) { s.input.pointerMoved(p); });
    return FALSE;
}

gboolean onLeave(GtkWidget*, GdkEventCrossing* e, gpointer data) {
    // A press grabs the pointer: crossings during the grab are not the pointer leaving.
    if (e->mode != GDK_CROSSING_NORMAL) return FALSE;
    postTo(static_cast<Handlers*>(data)->shown, [](GtkWindowPresenter::Shown& s) { s.input.pointerLeft(); });
    return FALSE;
}

gboolean onScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
    double dx = 0, dy = 0;
    switch (e->direction) {
        case GDK_SCROLL_UP:
            dy = -1;
            break;
        case GDK_SCROLL_DOWN:
            dy = 1;
            break;
        case GDK_SCROLL_LEFT:
            dx = -1;
            break;
        case GDK_SCROLL_RIGHT:
            dx = 1;
            break;
        case GDK_SCROLL_SMOOTH:
            dx = e->delta_x;
            dy = e->delta_y;
            break;
    }
    Point p{e->x, e->y};
    postTo(static_cast<Handlers*>(data)->shown,
           [p, dx, dy](GtkWindowPresenter::Shown& s) { s.input.scrolled(p, dx, dy); });
    return TRUE;
}

// The caret's place in the window, where an input method puts its candidates.
void placeInputMethod(GtkWindowPresenter::Shown& s) {
    View* view = s.input.focusedView();
    TextInputClient* text = s.input.focusedText();
    if (!view || !text || !s.im) return;
    Rect b = text->caretRect();
    Point a = view->convertToWindowPicture({b.minX(), b.minY()}),
          c = view->convertToWindowPicture({b.maxX(), b.maxY()});
    GdkRectangle r{static_cast<int>(std::min(a.x, c.x)), static_cast<int>(std::min(a.y, c.y)),
                   std::max(1, static_cast<int>(std::fabs(c.x - a.x))),
                   static_cast<int>(std::fabs(c.y - a.y))};
    gtk_im_context_set_cursor_location(s.im, &r);
}

// The editing chords of the desktop on the focused field: paste (Ctrl+V, Shift+Insert), copy (Ctrl+C,
// Ctrl+Insert), cut (Ctrl+X, Shift+Delete) and select-all (Ctrl+A). Answers whether `e` was one.
bool editingChord(const std::weak_ptr<GtkWindowPresenter::Shown>& weak, const GdkEventKey* e) {
    const guint mods = e->state & gtk_accelerator_get_default_mod_mask();
    const bool ctrl = mods == GDK_CONTROL_MASK, shift = mods == GDK_SHIFT_MASK;
    const guint key = gdk_keyval_to_lower(e->keyval);
    if ((ctrl && key == GDK_KEY_v) || (shift && e->keyval == GDK_KEY_Insert)) {
        requestText(weak, GDK_SELECTION_CLIPBOARD,
                    [](GtkWindowPresenter::Shown& s, const std::string& text) { s.input.insertText(text); });
        return true;
    }
    if ((ctrl && key == GDK_KEY_c) || (ctrl && e->keyval == GDK_KEY_Insert)) {
        postTo(weak, [](GtkWindowPresenter::Shown& s) {
            if (auto text = s.input.selectedText()) putText(GDK_SELECTION_CLIPBOARD, *text);
        });
        return true;
    }
    if ((ctrl && key == GDK_KEY_x) || (shift && e->keyval == GDK_KEY_Delete)) {
        postTo(weak, [](GtkWindowPresenter::Shown& s) {
            if (auto text = s.input.cutSelection()) putText(GDK_SELECTION_CLIPBOARD, *text);
        });
        return true;
    }
    if (ctrl && key == GDK_KEY_a) {
        postTo(weak, [](GtkWindowPresenter::Shown& s) {
            s.input.keyTyped(WindowInput::Key::SelectAll);
            offerSelection(s);
        });
        return true;
    }
    return false;
}

// The key of the model a desktop key stands for; nullopt for one that types text (or nothing).
std::optional<Key> keyOf(const GdkEventKey* e, unsigned modifiers) {
    switch (e->keyval) {
        case GDK_KEY_BackSpace:
            return Key::Backspace;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete:
            return Key::Delete;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            return Key::Return;
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Tab:
        case GDK_KEY_ISO_Left_Tab:
            return Key::Tab;
        case GDK_KEY_Escape:
            return Key::Escape;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return Key::Left;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return Key::Right;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            return Key::Up;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            return Key::Down;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            return Key::Home;
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            return Key::End;
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up:
            return Key::PageUp;
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down:
            return Key::PageDown;
        default:
            break;
    }
    if (modifiers & kControlKeyModifier) {
        const guint key = gdk_keyval_to_lower(e->keyval);
        if (key == GDK_KEY_z) return (modifiers & kShiftKeyModifier) ? Key::Redo : Key::Undo;
        if (key == GDK_KEY_y) return Key::Redo;
    }
    return std::nullopt;
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* e, gpointer data) {
    const auto& weak = static_cast<Handlers*>(data)->shown;
    auto* shown = raw(data);
    if (shown && shown->input.focusedText()) {
        if (editingChord(weak, e)) return TRUE;
        // Typed text goes through the input method, which may compose it (CJK, dead keys) before it
        // commits it.
        placeInputMethod(*shown);
        if (shown->im && gtk_im_context_filter_keypress(shown->im, e)) return TRUE;
    }
    unsigned modifiers = modifiersOf(e->state);
    // Shift+Tab comes as its own key.
    if (e->keyval == GDK_KEY_ISO_Left_Tab) modifiers |= kShiftKeyModifier;
    std::string text;
    std::optional<Key> key = keyOf(e, modifiers);
    if (!key) {
        if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
        gunichar c = gdk_keyval_to_unicode(e->keyval);
        if (c < 0x20 || c == 0x7f) return FALSE;
        char utf8[8];
        text.assign(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
        key = Key::Text;
        modifiers &= ~kShiftKeyModifier;  // the shift is in the character
    }
    postTo(weak, [key = *key, text, modifiers](GtkWindowPresenter::Shown& s) {
        s.input.keyTyped(key, text, modifiers);
        offerSelection(s);
    });
    return TRUE;
}

gboolean onKeyRelease(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* shown = raw(data);
    return shown && shown->im && shown->input.focusedText() && gtk_im_context_filter_keypress(shown->im, e);
}

void onCommit(GtkIMContext*, gchar* text, gpointer data) {
    std::string t = text ? text : "";
    postTo(static_cast<Handlers*>(data)->shown, [t](GtkWindowPresenter::Shown& s) { s.input.insertText(t); });
}

// What the input method is composing shows in the field at the caret, underlined, until it commits it.
void onPreeditChanged(GtkIMContext* im, gpointer data) {
    gchar* preedit = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(im, &preedit, nullptr, &cursor);
    std::string t = preedit ? preedit : "";
    const std::size_t at = static_cast<std::size_t>(g_utf8_offset_to_pointer(t.c_str(), cursor) - t.c_str());
    g_free(preedit);
    postTo(static_cast<Handlers*>(data)->shown,
           [t, at](GtkWindowPresenter::Shown& s) { s.input.setMarkedText(t, at); });
}

// The text around the caret, which input methods read to convert what was typed before.
gboolean onRetrieveSurrounding(GtkIMContext* im, gpointer data) {
    auto* s = raw(data);
    TextInputClient* text = s ? s->input.focusedText() : nullptr;
    if (!text) return FALSE;
    const EditableText& e = text->editableText();
    gtk_im_context_set_surrounding(im, e.text().c_str(), static_cast<gint>(e.text().size()),
                                   static_cast<gint>(e.caret()));
    return TRUE;
}

// The input method replaces characters around the caret (counted in characters from it).
gboolean onDeleteSurrounding(GtkIMContext*, gint offset, gint count, gpointer data) {
    auto* s = raw(data);
    TextInputClient* text = s ? s->input.focusedText() : nullptr;
    if (!text) return FALSE;
    text->performEdit([offset, count](EditableText& e) {
        const char* base = e.text().c_str();
        const glong caret = g_utf8_pointer_to_offset(base, base + e.caret());
        const glong length = g_utf8_strlen(base, static_cast<gssize>(e.text().size()));
        const glong from = std::clamp<glong>(caret + offset, 0, length),
                    to = std::clamp<glong>(from + count, 0, length);
        e.select(static_cast<std::size_t>(g_utf8_offset_to_pointer(base, from) - base),
                 static_cast<std::size_t>(g_utf8_offset_to_pointer(base, to) - base));
        return e.deleteSelection();
    });
    if (s->area) gtk_widget_queue_draw(s->area);
    return TRUE;
}

gboolean onFocusChange(GtkWidget*, GdkEventFocus* e, gpointer data) {
    auto* shown = raw(data);
    if (!shown || !shown->im) return FALSE;
    if (e->in)
        gtk_im_context_focus_in(shown->im);
    else
        gtk_im_context_focus_out(shown->im);
    return FALSE;
}

gboolean onQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer data) {
    auto* s = raw(data);
    if (!s || keyboard) return FALSE;
    for (View* v = s->model->hitTest({static_cast<double>(x), static_cast<double>(y)}); v;
         v = v->superview()) {
        if (v->toolTip().empty()) continue;
        gtk_tooltip_set_text(tooltip, v->toolTip().c_str());
        // The tip belongs to the view's place: it shows under the view, and goes (or is asked again) as soon
        // as the pointer leaves it for another view.
        Rect b = v->bounds();
        Point a = v->convertToWindowPicture(b.origin), c = v->convertToWindowPicture({b.maxX(), b.maxY()});
        GdkRectangle area{static_cast<int>(std::floor(std::min(a.x, c.x))),
                          static_cast<int>(std::floor(std::min(a.y, c.y))),
                          static_cast<int>(std::ceil(std::fabs(c.x - a.x))),
                          static_cast<int>(std::ceil(std::fabs(c.y - a.y)))};
        gtk_tooltip_set_tip_area(tooltip, &area);
        return TRUE;
    }
    return FALSE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    // The model decides: its close box may ask, refuse, or do something else.
    postTo(static_cast<Handlers*>(data)->shown,
           [](GtkWindowPresenter::Shown& s) { s.model->performClose(); });
    return TRUE;
}

gboolean onWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data) {
    if (!(e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
    bool iconified = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    postTo(static_cast<Handlers*>(data)->shown, [iconified](GtkWindowPresenter::Shown& s) {
        if (iconified && s.model->isVisible())
            s.model->miniaturize();
        else if (!iconified && s.model->isMiniaturized())
            s.model->deminiaturize();
    });
    return FALSE;
}

gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* e, gpointer data) {
    auto* s = raw(data);
    if (!s || !gtk_widget_get_visible(widget)) return FALSE;
    // Once a window manager has framed the window, the frame is what must stay inside the work area.
    if (keepFrameInWorkArea(GTK_WINDOW(widget), *e)) return FALSE;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    int w = e->width, h = e->height;
    if (w <= 1 || h <= 1) return FALSE;
    GdkRectangle screen = screenGeometry(false);
    Rect now{static_cast<double>(x), static_cast<double>(screen.y + screen.height - y - h),
             static_cast<double>(w), static_cast<double>(h)};
    Rect had = s->model->frame();
    auto same = [](double a, double b) { return std::fabs(a - b) < 1; };
    if (same(now.minX(), had.minX()) && same(now.minY(), had.minY()) && same(now.width(), had.width()) &&
        same(now.height(), had.height()))
        return FALSE;
    s->fromDesktop = true;
    s->model->setFrame(now);
    s->fromDesktop = false;
    return FALSE;
}

void onRealize(GtkWidget* widget, gpointer data) {
    auto* s = raw(data);
    if (!s) return;
    unsigned style = s->model->styleMask();
    int functions = GDK_FUNC_MOVE;
    if (style & kWindowStyleResizable) functions |= GDK_FUNC_RESIZE | GDK_FUNC_MAXIMIZE;
    if (style & kWindowStyleMiniaturizable) functions |= GDK_FUNC_MINIMIZE;
    if (style & kWindowStyleClosable) functions |= GDK_FUNC_CLOSE;
    gdk_window_set_functions(gtk_widget_get_window(widget), static_cast<GdkWMFunction>(functions));
    if (s->im) gtk_im_context_set_client_window(s->im, gtk_widget_get_window(widget));
}

}  // namespace

bool windowManagerRuns(GdkScreen* screen) {
    // An EWMH window manager names itself on the root window; GDK answers "unknown" without one.
    const char* name = gdk_x11_screen_get_window_manager_name(screen);
    return name && std::strcmp(name, "unknown") != 0;
}

bool keepFrameInWorkArea(GtkWindow* window, const GdkEventConfigure& told) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdkWindow || !gtk_widget_get_mapped(GTK_WIDGET(window))) return false;
    // While the window manager moves the frame itself (openbox brings a window back from its icon up from
    // the bottom of the screen), the window is shown on its way to where the event says it goes: the frame
    // it passes is not its place.
    int shownX = 0, shownY = 0;
    gdk_window_get_origin(gdkWindow, &shownX, &shownY);
    if (shownX != told.x || shownY != told.y) return false;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdkWindow), gdkWindow);
    if (!monitor) return false;
    GdkRectangle area, frame;
    gdk_monitor_get_workarea(monitor, &area);
    gdk_window_get_frame_extents(gdkWindow, &frame);
    // Past the right or bottom edge it moves back in; a frame larger than the area keeps its top left inside.
    auto shift = [](int start, int length, int areaStart, int areaLength) {
        if (length >= areaLength || start < areaStart) return areaStart - start;
        return std::min(0, areaStart + areaLength - (start + length));
    };
    const int dx = shift(frame.x, frame.width, area.x, area.width);
    const int dy = shift(frame.y, frame.height, area.y, area.height);
    if (dx == 0 && dy == 0) return false;
    int x = 0, y = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_move(window, x + dx, y + dy);
    return true;
}

GtkWindowPresenter::GtkWindowPresenter(GtkDesktopOptions options) : options_(std::move(options)) {
    thePresenter = this;
}

GtkWindowPresenter::~GtkWindowPresenter() {
    if (thePresenter == this) thePresenter = nullptr;
    tray_.clear();
    for (auto& [model, s] : windows_)
        if (s->window) gtk_widget_destroy(s->window);
}

GtkWindowPresenter::Shown& GtkWindowPresenter::shown(Window& window) {
    auto& slot = windows_[&window];
    if (slot) return *slot;
    slot = std::make_shared<Shown>(window);
    Shown& s = *slot;
    s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    s.area = gtk_drawing_area_new();
    s.overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(s.overlay), s.area);
    gtk_container_add(GTK_CONTAINER(s.window), s.overlay);
    s.webViews = std::make_unique<GtkWebViews>(s.overlay);
    unsigned style = window.styleMask();
    gtk_window_set_decorated(GTK_WINDOW(s.window), (style & kWindowStyleTitled) != 0);
    gtk_window_set_deletable(GTK_WINDOW(s.window), (style & kWindowStyleClosable) != 0);
    gtk_window_set_resizable(GTK_WINDOW(s.window), (style & kWindowStyleResizable) != 0);
    // Positions are those of the window's content, whatever frame a window manager gives it: the model's
    // frames are content rectangles, and windows placed over one another line up.
    gtk_window_set_gravity(GTK_WINDOW(s.window), GDK_GRAVITY_STATIC);
    if (!window.isOpaque()) {
        // A see-through window needs a visual with alpha (and a compositor to show it).
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(s.window))) {
            gtk_widget_set_visual(s.window, visual);
            gtk_widget_set_app_paintable(s.window, TRUE);
        }
    }
    gtk_widget_add_events(s.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK);
    gtk_widget_set_has_tooltip(s.area, TRUE);

    auto connect = [&](gpointer widget, const char* signal, GCallback callback) {
        g_signal_connect_data(
            widget, signal, callback, new Handlers{slot},
            [](gpointer data, GClosure*) { delete static_cast<Handlers*>(data); }, GConnectFlags(0));
    };
    connect(s.area, "draw", G_CALLBACK(onDraw));
    connect(s.area, "button-press-event", G_CALLBACK(onButtonPress));
    connect(s.area, "button-release-event", G_CALLBACK(onButtonRelease));
    connect(s.area, "motion-notify-event", G_CALLBACK(onMotion));
    connect(s.area, "leave-notify-event", G_CALLBACK(onLeave));
    connect(s.area, "scroll-event", G_CALLBACK(onScroll));
    connect(s.area, "query-tooltip", G_CALLBACK(onQueryTooltip));
    connect(s.window, "key-press-event", G_CALLBACK(onKeyPress));
    connect(s.window, "key-release-event", G_CALLBACK(onKeyRelease));
    connect(s.window, "focus-in-event", G_CALLBACK(onFocusChange));
    connect(s.window, "focus-out-event", G_CALLBACK(onFocusChange));
    s.im = gtk_im_multicontext_new();
    connect(s.im, "commit", G_CALLBACK(onCommit));
    connect(s.im, "preedit-changed", G_CALLBACK(onPreeditChanged));
    connect(s.im, "retrieve-surrounding", G_CALLBACK(onRetrieveSurrounding));
    connect(s.im, "delete-surrounding", G_CALLBACK(onDeleteSurrounding));
    connect(s.window, "delete-event", G_CALLBACK(onDelete));
    connect(s.window, "window-state-event", G_CALLBACK(onWindowState));
    connect(s.window, "configure-event", G_CALLBACK(onConfigure));
    connect(s.window, "realize", G_CALLBACK(onRealize));
    gtk_widget_show(s.area);
    gtk_widget_show(s.overlay);
    apply(s, WindowChange::Title);
    apply(s, WindowChange::Level);
    applyFrame(s);
    return s;
}

void GtkWindowPresenter::paintWindowsBeneath(const Window& window, cairo_t* cr) {
    // What shows where none of the program's windows lies under it: the desktop, as a plain grey.
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    // Each window goes over those under it, as the screen stacks them: a see-through one (a dimming, a
    // pinned memo's round corners) blends with them, and a smaller one leaves the rest as it was (copied as
    // a source, it would clear the rest and blank the windows painted before it).
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    std::vector<Window*> beneath;
    for (auto& [model, s] : windows_)
        if (model != &window && s->window && model->isVisible() &&
            model->frontOrder() < window.frontOrder() && overlaps(model->frame(), window.frame()))
            beneath.push_back(model);
    std::sort(beneath.begin(), beneath.end(),
              [](Window* a, Window* b) { return a->frontOrder() < b->frontOrder(); });
    const Rect over = window.frame();
    for (Window* model : beneath) {
        ImagePtr picture = model->renderImage();
        const Rect f = model->frame();
        // Model frames are measured up from the screen's bottom; pictures run down from their top.
        cairo_set_source_surface(cr, cairoSurfaceOf(*picture), f.minX() - over.minX(),
                                 over.maxY() - f.maxY());
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void GtkWindowPresenter::applyFrame(Shown& s) {
    const Rect f = s.model->frame();
    const GdkRectangle screen = screenGeometry(false), work = screenGeometry(true);
    int w = std::max(1, static_cast<int>(std::lround(f.width())));
    int h = std::max(1, static_cast<int>(std::lround(f.height())));
    int x = static_cast<int>(std::lround(f.minX()));
    int y = screen.y + screen.height - static_cast<int>(std::lround(f.maxY()));
    // Kept on the screen: no larger than its work area, and inside it.
    w = std::min(w, work.width);
    h = std::min(h, work.height);
    x = std::clamp(x, work.x, work.x + work.width - w);
    y = std::clamp(y, work.y, work.y + work.height - h);
    // A fixed window is exactly its content's size; a resizable one may be made larger or smaller.
    if (s.model->styleMask() & kWindowStyleResizable)
        gtk_widget_set_size_request(s.area, 1, 1);
    else
        gtk_widget_set_size_request(s.area, w, h);
    gtk_window_resize(GTK_WINDOW(s.window), w, h);
    // A window left to the desktop goes on the screen with no place of the program's: the window manager
    // chooses it, and the model hears it from the configure events. Without a window manager the program
    // places it.
    const bool windowManagerPlaces = s.model->desktopPlaces() && !gtk_widget_get_mapped(s.window) &&
                                     windowManagerRuns(gtk_widget_get_screen(s.window));
    if (windowManagerPlaces) {
        x = static_cast<int>(std::lround(f.minX()));
        y = screen.y + screen.height - static_cast<int>(std::lround(f.maxY()));
    } else {
        gtk_window_move(GTK_WINDOW(s.window), x, y);
    }
    Rect kept{static_cast<double>(x), static_cast<double>(screen.y + screen.height - y - h),
              static_cast<double>(w), static_cast<double>(h)};
    if (std::fabs(kept.width() - f.width()) >= 1 || std::fabs(kept.height() - f.height()) >= 1 ||
        std::fabs(kept.minX() - f.minX()) >= 1 || std::fabs(kept.minY() - f.minY()) >= 1) {
        s.fromDesktop = true;
        s.model->setFrame(kept);
        s.fromDesktop = false;
    }
}

void GtkWindowPresenter::apply(Shown& s, WindowChange change) {
    GtkWindow* gw = GTK_WINDOW(s.window);
    switch (change) {
        case WindowChange::Title:
            gtk_window_set_title(gw, s.model->title().c_str());
            break;
        case WindowChange::Frame:
            if (!s.fromDesktop) applyFrame(s);
            s.webViews->sync(*s.model);
            break;
        case WindowChange::Level: {
            bool modal = Application::shared().modalWindow() == s.model;
            gtk_window_set_keep_above(gw, s.model->level() >= kFloatingWindowLevel);
            gtk_window_set_modal(gw, modal && s.model->isVisible());
            break;
        }
        case WindowChange::Appearance:
        case WindowChange::Content:
            gtk_widget_queue_draw(s.area);
            s.webViews->sync(*s.model);
            // A see-through window over this one shows its new content too when it draws it itself.
            if (!gdk_screen_is_composited(gtk_widget_get_screen(s.window)))
                for (auto& [model, other] : windows_)
                    if (!model->isOpaque() && other->area && model->frontOrder() > s.model->frontOrder())
                        gtk_widget_queue_draw(other->area);
            break;
        case WindowChange::Shown:
            show(s);
            s.webViews->sync(*s.model);
            break;
        case WindowChange::Hidden:
            gtk_window_set_modal(gw, FALSE);
            gtk_widget_hide(s.window);
            break;
        case WindowChange::Miniaturized:
            gtk_window_set_modal(gw, FALSE);
            // Without a window manager nothing would take the window in: it goes off the screen instead.
            if (gdk_x11_screen_supports_net_wm_hint(gtk_widget_get_screen(s.window),
                                                    gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN")))
                gtk_window_iconify(gw);
            else
                gtk_widget_hide(s.window);
            break;
        case WindowChange::Destroyed:
            break;
    }
}

void GtkWindowPresenter::keepSiblingsInFront(const Window& pressed) {
    const Window* parent = pressed.sheetParent() ? pressed.sheetParent() : pressed.parentWindow();
    if (!parent) return;
    std::vector<std::pair<long, GtkWidget*>> front;
    for (auto& [model, s] : windows_) {
        const Window* its = model->sheetParent() ? model->sheetParent() : model->parentWindow();
        if (model != &pressed && its == parent && s->window && model->isVisible() &&
            gtk_widget_get_mapped(s->window) && model->frontOrder() > pressed.frontOrder())
            front.emplace_back(model->frontOrder(), s->window);
    }
    std::sort(front.begin(), front.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, widget] : front)
        gdk_window_raise(gtk_widget_get_window(widget));
}

void GtkWindowPresenter::show(Shown& s) {
    GtkWindow* gw = GTK_WINDOW(s.window);
    // Sheets and child windows stay above their parent on the desktop too.
    Window* parent = s.model->sheetParent() ? s.model->sheetParent() : s.model->parentWindow();
    auto owner = parent ? windows_.find(parent) : windows_.end();
    gtk_window_set_transient_for(gw, owner != windows_.end() ? GTK_WINDOW(owner->second->window) : nullptr);
    if (s.model->sheetParent() && !gtk_widget_get_mapped(s.window))
        gtk_window_set_type_hint(gw, GDK_WINDOW_TYPE_HINT_DIALOG);
    // Panels that float over the program being typed into leave it the keyboard, unless they have a field
    // of their own to type into.
    bool takesKeys = s.model->level() < kFloatingWindowLevel || hasEditableField(s.model->contentView()) ||
                     Application::shared().modalWindow() == s.model;
    gtk_window_set_accept_focus(gw, takesKeys);
    gtk_window_set_focus_on_map(gw, takesKeys);
    apply(s, WindowChange::Level);
    gtk_window_deiconify(gw);
    gtk_widget_show(s.window);
    if (takesKeys)
        gtk_window_present(gw);
    else
        gdk_window_raise(gtk_widget_get_window(s.window));
    gtk_widget_queue_draw(s.area);
}

void GtkWindowPresenter::windowDidChange(Window& window, WindowChange change) {
    auto it = windows_.find(&window);
    if (change == WindowChange::Destroyed) {
        if (it == windows_.end()) return;
        std::shared_ptr<Shown> s = it->second;
        windows_.erase(it);
        GtkWidget* widget = s->window;
        if (s->im) gtk_im_context_set_client_window(s->im, nullptr);
        s->window = nullptr;
        s->area = nullptr;
        gtk_widget_destroy(widget);
        return;
    }
    // A window is made on the screen when it is first shown; until then its changes are the model's alone.
    if (it == windows_.end()) {
        if (change != WindowChange::Shown) return;
        shown(window);
        it = windows_.find(&window);
    }
    Shown& s = *it->second;
    if (s.fromDesktop && change == WindowChange::Frame) return;
    apply(s, change);
}

void GtkWindowPresenter::menuDidPopUp(Menu& menu, const View* view, Point location) {
    GtkWidget* gtkMenu = buildGtkMenu(menu);
    // The menu goes once it closes (after its chosen entry has been activated).
    g_signal_connect(gtkMenu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                         g_idle_add(
                             [](gpointer widget) -> gboolean {
                                 gtk_widget_destroy(GTK_WIDGET(widget));
                                 return G_SOURCE_REMOVE;
                             },
                             shell);
                     }),
                     nullptr);
    Window* window = view ? view->window() : nullptr;
    auto it = window ? windows_.find(window) : windows_.end();
    if (it != windows_.end() && gtk_widget_get_visible(it->second->window)) {
        Point p = view->convertToWindowPicture(location);
        GdkRectangle at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), 1, 1};
        gtk_menu_popup_at_rect(GTK_MENU(gtkMenu), gtk_widget_get_window(it->second->area), &at,
                               GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    } else {
        gtk_menu_popup_at_pointer(GTK_MENU(gtkMenu), nullptr);
    }
}

void GtkWindowPresenter::statusItemDidChange(StatusItem& item) {
    auto& tray = tray_[&item];
    if (!tray)
        tray = std::make_unique<TrayItem>(item, options_);
    else
        tray->refresh();
}

void GtkWindowPresenter::statusItemWasRemoved(StatusItem& item) {
    tray_.erase(&item);
}

GtkWindow* frontGtkWindow() {
    if (!thePresenter) return nullptr;
    // The window the desktop gave the focus to is the one the user acts in (a click raises and focuses a
    // window without the model hearing of it); the model's front order counts only for a desktop that
    // focuses none of them.
    for (auto& [model, s] : thePresenter->windows_)
        if (s->window && model->isVisible() && gtk_window_is_active(GTK_WINDOW(s->window)))
            return GTK_WINDOW(s->window);
    GtkWindow* front = nullptr;
    long order = -1;
    for (auto& [model, s] : thePresenter->windows_) {
        if (!s->window || !model->isVisible() || model->frontOrder() <= order) continue;
        order = model->frontOrder();
        front = GTK_WINDOW(s->window);
    }
    return front;
}

}  // namespace platform
