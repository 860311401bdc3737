// Private: the parts of the GTK backend.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/gtk_desktop.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "platform/open_panel.h"
#include "platform/view.h"
#include "platform/window_input.h"
#include "platform/window_presenter.h"

namespace platform {

// The toolkit's main context as the main loop's event source.
class GlibEventSource : public LoopEventSource {
  public:
    bool dispatchPending() override;
    bool waitAndDispatch(std::chrono::steady_clock::time_point until) override;
    void wake() override;
};

// A GtkMenu of the model menu's items as they are now; choosing one runs the item's action on the main
// queue, then `after`. `extra` entries (Quit) go after a separator.
struct ExtraMenuEntry {
    std::string title;
    std::function<void()> action;
};
GtkWidget* buildGtkMenu(const Menu& menu, const std::vector<ExtraMenuEntry>& extra = {},
                        const std::function<void()>& after = {});

// A status item on the desktop: a tray icon while a tray host is there, else a small window with the
// menu's entries. Told once on standard error when there is no tray.
class TrayItem {
  public:
    TrayItem(StatusItem& item, const GtkDesktopOptions& options);
    ~TrayItem();
    TrayItem(const TrayItem&) = delete;
    TrayItem& operator=(const TrayItem&) = delete;
    // Builds the menu and the fallback window's entries again from the model.
    void refresh();

  private:
    static void hostAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void hostVanished(GDBusConnection*, const gchar*, gpointer self);
    void setIcon();
    void rebuildFallback();
    void placeInWorkArea();
    std::vector<ExtraMenuEntry> extraEntries() const;

    StatusItem& item_;
    GtkDesktopOptions options_;
    struct AppIndicatorHandle;
    std::unique_ptr<AppIndicatorHandle> indicator_;
    GtkWidget* fallback_ = nullptr;  // the window shown while there is no tray
    GtkWidget* fallbackBox_ = nullptr;
    gulong frameWatch_ = 0;
    guint watch_ = 0;
    bool hostPresent_ = false;
    bool toldNoTray_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for jobs posted by the entries
};

// The web views of a shown window as WebKitGTK views in its overlay, over the window's picture.
class GtkWebViews {
  public:
    explicit GtkWebViews(GtkWidget* overlay);
    ~GtkWebViews();
    GtkWebViews(const GtkWebViews&) = delete;
    GtkWebViews& operator=(const GtkWebViews&) = delete;
    // Places, shows or hides a view for each of the window's web views, and loads the page each holds now.
    void sync(Window& window);

  private:
    struct Shown {
        std::weak_ptr<View> model;
        GtkWidget* widget = nullptr;
        long loads = -1;  // the model's load count that the widget shows
    };
    GtkWidget* overlay_;
    std::map<const View*, Shown> shown_;
};

class GtkWindowPresenter : public WindowPresenter {
  public:
    explicit GtkWindowPresenter(GtkDesktopOptions options);
    ~GtkWindowPresenter() override;

    void windowDidChange(Window& window, WindowChange change) override;
    void menuDidPopUp(Menu& menu, const View* view, Point location) override;
    void statusItemDidChange(StatusItem& item) override;
    void statusItemWasRemoved(StatusItem& item) override;
    // The program's visible windows under `window`, at their places, into a drawing of `window` (for a
    // see-through window on a screen that does not composite).
    void paintWindowsBeneath(const Window& window, cairo_t* cr);
    // Raises again the windows that share a parent with `pressed` and stand in front of it in the model: a
    // window manager raises the window clicked, and a click on a dimming layer must not put it over the
    // panel it dims for.
    void keepSiblingsInFront(const Window& pressed);

    struct Shown;

  private:
    Shown& shown(Window& window);
    void apply(Shown& s, WindowChange change);
    void applyFrame(Shown& s);
    void show(Shown& s);

    GtkDesktopOptions options_;
    std::map<Window*, std::shared_ptr<Shown>> windows_;
    std::map<StatusItem*, std::unique_ptr<TrayItem>> tray_;
    friend GtkWindow* frontGtkWindow();
};

class GtkAlertPresenter : public AlertPresenter {
  public:
    std::size_t present(const Alert& alert) override;
};

class GtkOpenPanelPresenter : public OpenPanelPresenter {
  public:
    std::optional<std::vector<std::string>> present(const OpenPanel& panel, Window* parent) override;
};

// Whether a window manager runs on the screen (it then places the windows the program leaves to it).
bool windowManagerRuns(GdkScreen* screen);

// Moves a mapped window whose frame (a window manager's title bar and borders included) reaches past its
// monitor's work area back inside it, once it stands where its configure event `told` says; answers whether
// it moved it.
bool keepFrameInWorkArea(GtkWindow* window, const GdkEventConfigure& told);

// The parent of dialogs: the top-level window of the shown model window that has the desktop's focus, else
// of the one brought to the front last; null when none is shown.
GtkWindow* frontGtkWindow();

}  // namespace platform
