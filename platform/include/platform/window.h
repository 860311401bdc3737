// Window: a top-level window of the headless window model. It has a title, a frame, a level, a background
// and a content view; it can be brought to the front, ordered out, closed, miniaturised and restored, and
// rendered to a PNG image at any time, shown or not. The model is what the application works on, and tests
// and renders read it; a window presenter (window_presenter.h) puts it on a screen. Frames are in screen
// points with the origin at the lower-left corner of the screen. Windows, views and menus are used on the
// main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/view.h"

namespace platform {

class Window;
using WindowPtr = std::shared_ptr<Window>;

enum WindowStyle : unsigned {
    kWindowStyleBorderless = 0,
    kWindowStyleTitled = 1u << 0,
    kWindowStyleClosable = 1u << 1,
    kWindowStyleMiniaturizable = 1u << 2,
    kWindowStyleResizable = 1u << 3,
};

// Virtual key codes of the keys a window takes when no view of it takes them (setKeyDownHandler).
inline constexpr int kKeyCodeLeftArrow = 123;
inline constexpr int kKeyCodeRightArrow = 124;
inline constexpr int kKeyCodeDownArrow = 125;
inline constexpr int kKeyCodeUpArrow = 126;
inline constexpr int kKeyCodeReturn = 36;
inline constexpr int kKeyCodeEscape = 53;

// Window levels; higher levels sit above lower ones.

inline constexpr int kNormalWindowLevel = 0;
inline constexpr int kFloatingWindowLevel = 3;
inline constexpr int kModalPanelWindowLevel = 8;
// Level keys as the window-level table names them; key 10 is the modal-panel level.
inline constexpr int kModalPanelWindowLevelKey = 10;
int windowLevelForKey(int key);

class Window {
  public:
    static WindowPtr make(Rect frame, unsigned styleMask = kWindowStyleTitled | kWindowStyleClosable |
                                                           kWindowStyleMiniaturizable);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // The frame on the screen; the content view always fills it.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    void setFrameOrigin(Point origin) { setFrame({origin, frame_.size}); }
    void setContentSize(Size size) { setFrame({frame_.origin, size}); }
    // Over the middle of its parent window when it has one. A window without a parent is left to the
    // desktop: its window manager places it where it first shows (desktopPlaces()); the frame meanwhile,
    // and on a desktop without a window manager, lies across the middle of the main screen's visible frame
    // and a little above its middle (a third of the room above, two thirds below).
    void center();
    // Whether the window manager chooses the window's place when it first shows: set by center() on a
    // window without a parent, cleared once the program or the desktop sets another origin.
    bool desktopPlaces() const { return desktopPlaces_; }
    View& contentView() const { return *content_; }
    const ViewPtr& contentViewPtr() const { return content_; }
    void setContentView(ViewPtr view);

    unsigned styleMask() const { return style_; }
    int level() const { return level_; }
    void setLevel(int level);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c);
    // A pattern image repeated over the background (over the background colour).
    ImagePtr backgroundPatternImage() const { return pattern_; }
    void setBackgroundPatternImage(ImagePtr image);

    bool isVisible() const { return visible_; }
    bool isMiniaturized() const { return miniaturized_; }
    bool isMiniaturizable() const { return (style_ & kWindowStyleMiniaturizable) != 0; }
    // Shows the window (restoring it when miniaturised) and puts it in front of the others.
    void makeKeyAndOrderFront();
    void orderFront() { makeKeyAndOrderFront(); }
    void orderOut();
    // Hides the window after telling the will-close handler; a closed window can be shown again.
    void close();
    void miniaturize();
    void deminiaturize();
    // The user clicks the close box: the close button's action, which by default asks the should-close
    // handler and then closes.
    void performClose();
    // The title bar's close button; give it another action to take over the close box.
    Button& closeButton() const { return *closeButton_; }

    // Larger for the window brought to the front more recently; 0 for a window never shown.
    long frontOrder() const { return frontOrder_; }

    void setShouldCloseHandler(std::function<bool(Window&)> h) { shouldClose_ = std::move(h); }
    void setWillCloseHandler(std::function<void(Window&)> h) { willClose_ = std::move(h); }
    // Told after the frame's origin or size changed (by the program or by the user on the desktop).
    void setDidMoveHandler(std::function<void(Window&)> h) { didMove_ = std::move(h); }
    void setDidResizeHandler(std::function<void(Window&)> h) { didResize_ = std::move(h); }
    // Told when the window becomes the key window (brought to the front to take the keys).
    void setDidBecomeKeyHandler(std::function<void(Window&)> h) { didBecomeKey_ = std::move(h); }
    // A key the window takes when no view with the focus takes it, by its virtual key code (the arrows,
    // Return, Escape); the handler answers whether it took the key.
    void setKeyDownHandler(std::function<bool(Window&, int keyCode)> h) { keyDown_ = std::move(h); }
    bool keyDown(int keyCode);

    // Sheets: a window attached to the top edge of this one, centred on it, that takes the user's input
    // until it is ended; this window takes no pointer presses meanwhile. One sheet at a time: beginning
    // another while one is attached does nothing. Ending runs the completion with the return code.
    void beginSheet(const WindowPtr& sheet, std::function<void(long returnCode)> completion = {});
    void endSheet(Window& sheet, long returnCode = 0);
    Window* attachedSheet() const { return sheet_.get(); }
    Window* sheetParent() const { return sheetParent_; }
    // Child windows stay above this window and move with it; ordering this window out orders them out.
    // Adding a child that has another parent takes it from there first.
    void addChildWindow(const WindowPtr& child);
    void removeChildWindow(Window& child);
    const std::vector<WindowPtr>& childWindows() const { return children_; }
    Window* parentWindow() const { return parent_; }

    // The view that has the keyboard focus (an editable text field or text view, a control reached with
    // Tab); null when the window itself has it.
    View* firstResponder() const;
    // Answers whether the view (in this window, shown, accepting the focus) took the focus; null gives it to
    // the window itself. The view that had it is asked to resign first, and keeps it when it refuses.
    bool makeFirstResponder(View* view);
    // The views Tab steps through, in order: those that accept the focus and show, row by row from the top,
    // left to right in a row.
    std::vector<View*> keyViewLoop() const;
    // Tab (forward) and Shift+Tab: the focus goes to the next (previous) view of the loop, round from the
    // last to the first; answers whether a view took it. A text field reached so has its text selected.
    bool selectNextKeyView(bool forward);
    // A focused control shows its focus ring once the focus was moved with the keyboard, until the pointer
    // is pressed in the window (a focused text field always shows its caret and ring).
    bool showsFocusRing() const { return showsFocusRing_; }
    void setShowsFocusRing(bool shows);
    // The shown, enabled button whose key equivalent is `key` ("\r" the default button that Return presses,
    // "\x1b" the one Escape presses); null when none is.
    Button* buttonWithKeyEquivalent(const std::string& key) const;

    // The window's content as it would be drawn: background, pattern, then the view tree.
    ImagePtr renderImage() const;
    // The deepest shown view under a point of the window's picture (top-left origin, y down), with the
    // point in that view's coordinates; null outside the window.
    View* hitTest(Point picturePoint, Point* localPoint = nullptr) const;
    bool writePNG(const std::string& path, NSErrorPtr* error = nullptr) const;

  private:
    Window(Rect frame, unsigned style);
    std::string title_;
    Rect frame_;
    unsigned style_;
    ViewPtr content_;
    std::shared_ptr<Button> closeButton_;
    int level_ = kNormalWindowLevel;
    bool opaque_ = true;
    Color background_ = Color::windowBackground();
    ImagePtr pattern_;
    bool visible_ = false;
    bool miniaturized_ = false;
    long frontOrder_ = 0;
    std::function<bool(Window&)> shouldClose_;
    std::function<void(Window&)> willClose_;
    std::function<void(Window&)> didMove_;
    std::function<void(Window&)> didResize_;
    std::function<void(Window&)> didBecomeKey_;
    std::function<bool(Window&, int)> keyDown_;
    WindowPtr sheet_;
    std::function<void(long)> sheetCompletion_;
    Window* sheetParent_ = nullptr;
    std::vector<WindowPtr> children_;
    Window* parent_ = nullptr;
    std::weak_ptr<View> firstResponder_;
    bool showsFocusRing_ = false;
    bool desktopPlaces_ = false;
};

}  // namespace platform
