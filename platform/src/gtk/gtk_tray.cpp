// The status item on the desktop: a StatusNotifierItem through libayatana-appindicator while a tray host
// (a StatusNotifierWatcher on the session bus) is there; while there is none, a small window holds the
// status menu's entries. A host that comes later takes the item over and the window goes.
#include <libayatana-appindicator/app-indicator.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "gtk_backend.h"
#include "platform/application.h"
#include "platform/localization.h"
#include "platform/status_bar.h"

namespace platform {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
// The icon shown when the item has no image of its own.
constexpr const char* kFallbackIconName = "input-tablet";

}  // namespace

struct TrayItem::AppIndicatorHandle {
    AppIndicator* indicator = nullptr;
    GtkWidget* menu = nullptr;
    std::filesystem::path iconDir;
    ~AppIndicatorHandle() {
        if (indicator) g_object_unref(indicator);
        if (menu) gtk_widget_destroy(menu);
        std::error_code ec;
        if (!iconDir.empty()) std::filesystem::remove_all(iconDir, ec);
    }
};

TrayItem::TrayItem(StatusItem& item, const GtkDesktopOptions& options)
    : item_(item), options_(options), indicator_(std::make_unique<AppIndicatorHandle>()) {
    std::string id = options_.identifier.empty() ? options_.programName : options_.identifier;
    indicator_->indicator =
        app_indicator_new(id.c_str(), kFallbackIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_status(indicator_->indicator, APP_INDICATOR_STATUS_ACTIVE);
    if (!options_.displayName.empty())
        app_indicator_set_title(indicator_->indicator, options_.displayName.c_str());
    // The item's own icon is handed to the indicator once a host is there to show it (an indicator
    // without a session bus does not survive being given one).
    refresh();
    // Whether a host is there is learnt from the bus, without waiting for it; no bus means no host.
    watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, hostAppeared,
                              hostVanished, this, nullptr);
}

TrayItem::~TrayItem() {
    *alive_ = false;
    if (watch_) g_bus_unwatch_name(watch_);
    if (fallback_) gtk_widget_destroy(fallback_);
}

void TrayItem::setIcon() {
    ImagePtr image = item_.image();
    if (!image) return;
    const char* runtime = g_get_user_runtime_dir();
    std::string id = options_.identifier.empty() ? options_.programName : options_.identifier;
    std::filesystem::path dir = std::filesystem::path(runtime ? runtime : "/tmp") / (id + "-tray");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    if (!image->writePNG((dir / (id + ".png")).string())) return;
    indicator_->iconDir = dir;
    app_indicator_set_icon_theme_path(indicator_->indicator, dir.c_str());
    app_indicator_set_icon_full(indicator_->indicator, id.c_str(), options_.displayName.c_str());
}

std::vector<ExtraMenuEntry> TrayItem::extraEntries() const {
    return {{localizedString("Quit"), [] { Application::shared().terminate(0); }}};
}

void TrayItem::refresh() {
    MenuPtr menu = item_.menu();
    if (menu) menu->open();
    std::weak_ptr<bool> alive = alive_;
    // After an entry's action the titles may have changed (on and off entries): built again.
    auto after = [this, alive] {
        if (auto a = alive.lock(); a && *a) refresh();
    };
    GtkWidget* gtkMenu =
        menu ? buildGtkMenu(*menu, extraEntries(), after) : buildGtkMenu(*Menu::make(), extraEntries());
    // The indicator lets go of the menu it held when given the new one, and that may have been the old
    // menu's last reference: it is held here until it is destroyed.
    GtkWidget* old = indicator_->menu;
    if (old) g_object_ref(old);
    app_indicator_set_menu(indicator_->indicator, GTK_MENU(gtkMenu));
    if (old) {
        gtk_widget_destroy(old);
        g_object_unref(old);
    }
    indicator_->menu = gtkMenu;
    if (hostPresent_ && item_.image() && indicator_->iconDir.empty()) setIcon();
    if (fallback_) rebuildFallback();
}

void TrayItem::rebuildFallback() {
    bool placeFallback = false;
    if (!fallback_) {
        fallback_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        std::string title = options_.displayName.empty() ? options_.programName : options_.displayName;
        gtk_window_set_title(GTK_WINDOW(fallback_), title.c_str());
        gtk_window_set_resizable(GTK_WINDOW(fallback_), FALSE);
        gtk_window_set_icon_name(GTK_WINDOW(fallback_), kFallbackIconName);
        placeFallback = true;
        // The program types into the window in front: the entries must never take the keyboard from it,
        // when the window appears or when one is clicked.
        gtk_window_set_accept_focus(GTK_WINDOW(fallback_), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(fallback_), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(fallback_), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(fallback_), TRUE);
        // Placed by its lower-right corner, frame included, so that a window manager's title bar and
        // borders do not push it past the work area.
        gtk_window_set_gravity(GTK_WINDOW(fallback_), GDK_GRAVITY_SOUTH_EAST);
        // The window stands for the tray icon, which cannot be closed either; Quit is among its entries.
        gtk_window_set_deletable(GTK_WINDOW(fallback_), FALSE);
        g_signal_connect(fallback_, "delete-event", G_CALLBACK(gtk_true), nullptr);
        fallbackBox_ = gtk_button_box_new(GTK_ORIENTATION_VERTICAL);
        gtk_button_box_set_layout(GTK_BUTTON_BOX(fallbackBox_), GTK_BUTTONBOX_EXPAND);
        gtk_container_set_border_width(GTK_CONTAINER(fallbackBox_), 8);
        gtk_container_add(GTK_CONTAINER(fallback_), fallbackBox_);
    }
    gtk_container_foreach(
        GTK_CONTAINER(fallbackBox_), [](GtkWidget* child, gpointer) { gtk_widget_destroy(child); }, nullptr);
    struct Entry {
        std::string title;
        bool enabled;
        std::function<void()> action;
    };
    std::vector<Entry> entries;
    std::weak_ptr<bool> alive = alive_;
    auto after = [this, alive] {
        if (auto a = alive.lock(); a && *a) refresh();
    };
    if (MenuPtr menu = item_.menu()) {
        for (const MenuItemPtr& item : menu->items()) {
            if (item->isSeparator() || item->submenu()) continue;
            std::weak_ptr<MenuItem> weak = item;
            entries.push_back({item->title(), item->isEnabled() && item->hasAction(), [weak, after] {
                                   if (auto i = weak.lock()) i->performAction();
                                   after();
                               }});
        }
    }
    for (auto& extra : extraEntries())
        entries.push_back({extra.title, true, extra.action});
    for (auto& entry : entries) {
        GtkWidget* button = gtk_button_new_with_label(entry.title.c_str());
        gtk_widget_set_sensitive(button, entry.enabled);
        g_signal_connect_data(
            button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                std::function<void()> action = *static_cast<std::function<void()>*>(data);
                MainLoop::main().post(std::move(action));
            }),
            new std::function<void()>(entry.action),
            [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
            GConnectFlags(0));
        gtk_container_add(GTK_CONTAINER(fallbackBox_), button);
    }
    gtk_widget_show_all(fallback_);
    if (placeFallback) placeInWorkArea();
}

void TrayItem::placeInWorkArea() {
    // In the work area's lower-right corner, where trays usually are and out of the way of the program's own
    // windows: a screen without a window manager would put it at the top left, over the windows there.
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor || !fallback_) return;
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(fallback_), &w, &h);
    // With south-east gravity the position is that of the frame's lower-right corner less the window's size.
    gtk_window_move(GTK_WINDOW(fallback_), work.x + std::max(0, work.width - w),
                    work.y + std::max(0, work.height - h));
    if (frameWatch_) return;
    // Some window managers place the window themselves at first: once it has its frame it is moved back in
    // when that frame reaches past the work area.
    frameWatch_ = g_signal_connect(fallback_, "configure-event",
                                   G_CALLBACK(+[](GtkWidget* widget, GdkEvent* event, gpointer) {
                                       keepFrameInWorkArea(GTK_WINDOW(widget), event->configure);
                                       return FALSE;
                                   }),
                                   nullptr);
}

void TrayItem::hostAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* self = static_cast<TrayItem*>(data);
    self->hostPresent_ = true;
    if (self->item_.image() && self->indicator_->iconDir.empty()) self->setIcon();
    if (self->fallback_) {
        gtk_widget_destroy(self->fallback_);
        self->fallback_ = nullptr;
        self->fallbackBox_ = nullptr;
        self->frameWatch_ = 0;
    }
}

void TrayItem::hostVanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<TrayItem*>(data);
    self->hostPresent_ = false;
    if (!self->toldNoTray_) {
        self->toldNoTray_ = true;
        std::string title =
            self->options_.displayName.empty() ? self->options_.programName : self->options_.displayName;
        std::fprintf(stderr,
                     "%s: this desktop has no tray; the status menu's entries are in the window \"%s\"\n",
                     self->options_.programName.c_str(), title.c_str());
        std::fflush(stderr);
    }
    self->rebuildFallback();
}

}  // namespace platform
