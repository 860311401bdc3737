// Model menus as GtkMenus.
#include "gtk_backend.h"

#include "platform/button.h"

namespace platform {

namespace {

// What a menu entry runs: the model item (while it lives) or an extra entry's action, on the main queue,
// then the menu's after-action.
struct EntryLink {
    std::weak_ptr<MenuItem> item;
    std::function<void()> action;
    std::function<void()> after;
};

void onActivate(GtkMenuItem*, gpointer data) {
    EntryLink link = *static_cast<EntryLink*>(data);
    // Out of the toolkit's signal first: the action may run a modal dialog or rebuild this very menu.
    MainLoop::main().post([link] {
        if (link.action) {
            link.action();
        } else if (auto item = link.item.lock()) {
            item->performAction();
        }
        if (link.after) link.after();
    });
}

void connectEntry(GtkWidget* entry, EntryLink link) {
    g_signal_connect_data(
        entry, "activate", G_CALLBACK(onActivate), new EntryLink(std::move(link)),
        [](gpointer data, GClosure*) { delete static_cast<EntryLink*>(data); }, GConnectFlags(0));
}

}  // namespace

GtkWidget* buildGtkMenu(const Menu& menu, const std::vector<ExtraMenuEntry>& extra,
                        const std::function<void()>& after) {
    GtkWidget* gtkMenu = gtk_menu_new();
    for (const MenuItemPtr& item : menu.items()) {
        GtkWidget* entry = nullptr;
        if (item->isSeparator()) {
            entry = gtk_separator_menu_item_new();
        } else {
            if (item->state() == kControlStateOn) {
                entry = gtk_check_menu_item_new_with_label(item->title().c_str());
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry), TRUE);
            } else {
                entry = gtk_menu_item_new_with_label(item->title().c_str());
            }
            gtk_widget_set_sensitive(entry, item->isEnabled() && (item->hasAction() || item->submenu()));
            if (item->submenu()) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), buildGtkMenu(*item->submenu(), {}, after));
            } else {
                connectEntry(entry, {item, {}, after});
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(gtkMenu), entry);
    }
    if (!extra.empty()) {
        if (!menu.items().empty())
            gtk_menu_shell_append(GTK_MENU_SHELL(gtkMenu), gtk_separator_menu_item_new());
        for (const auto& e : extra) {
            GtkWidget* entry = gtk_menu_item_new_with_label(e.title.c_str());
            connectEntry(entry, {{}, e.action, after});
            gtk_menu_shell_append(GTK_MENU_SHELL(gtkMenu), entry);
        }
    }
    gtk_widget_show_all(gtkMenu);
    return gtkMenu;
}

}  // namespace platform
