// User notifications: printed, recorded, or sent to the desktop's notification service.
#include "platform/user_notifications.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <iostream>
#include <mutex>

namespace platform {

std::string describeUserNotification(const UserNotification& n) {
    std::string out;
    for (const std::string* part : {&n.title, &n.subtitle, &n.informativeText}) {
        if (part->empty()) continue;
        if (!out.empty()) out += " - ";
        out += *part;
    }
    return out;
}

void PrintingUserNotificationCenter::deliverNotification(const UserNotification& notification) {
    std::string line = "Notification: " + describeUserNotification(notification);
    if (print_)
        print_(line);
    else
        std::cerr << line << "\n";
}

namespace {

NSErrorPtr notifyError(const std::string& reason) {
    return NSError::make("UserNotifications", 1, {{NSLocalizedDescriptionKey, reason}});
}

class FreedesktopNotifications : public UserNotificationCenter {
  public:
    FreedesktopNotifications(DBusConnection* conn, std::string app) : conn_(conn), app_(std::move(app)) {}
    ~FreedesktopNotifications() override {
        dbus_connection_close(conn_);
        dbus_connection_unref(conn_);
    }

    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout), sent without
    // waiting for the answer: a slow notification daemon never holds up the caller.
    void deliverNotification(const UserNotification& n) override {
        std::lock_guard<std::mutex> lock(mu_);
        std::string summary = !n.title.empty() ? n.title : n.subtitle;
        std::string body =
            n.title.empty() ? n.informativeText : (n.subtitle.empty() ? n.informativeText : n.subtitle);
        std::string icon = n.contentImagePath;
        for (const std::string* s : {&summary, &body, &icon, &app_})
            if (!dbus_validate_utf8(s->c_str(), nullptr)) return;
        DBusMessage* msg =
            dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                         "org.freedesktop.Notifications", "Notify");
        if (!msg) return;
        dbus_message_set_no_reply(msg, TRUE);
        DBusMessageIter it, actions, hints;
        dbus_message_iter_init_append(msg, &it);
        const char* app = app_.c_str();
        const char* iconText = icon.c_str();
        const char* s = summary.c_str();
        const char* b = body.c_str();
        dbus_uint32_t replaces = 0;
        dbus_int32_t timeout = -1;
        bool ok = dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &app) &&
                  dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces) &&
                  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &iconText) &&
                  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &s) &&
                  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &b) &&
                  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &actions) &&
                  dbus_message_iter_close_container(&it, &actions) &&
                  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                  dbus_message_iter_close_container(&it, &hints) &&
                  dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &timeout);
        if (ok && dbus_connection_send(conn_, msg, nullptr)) dbus_connection_flush(conn_);
        dbus_message_unref(msg);
    }

  private:
    std::mutex mu_;
    DBusConnection* conn_;
    std::string app_;
};

}  // namespace

std::shared_ptr<UserNotificationCenter> makeFreedesktopNotifications(const std::string& applicationName,
                                                                     NSErrorPtr* error) {
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* conn = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!conn) {
        if (error) *error = notifyError(std::string("no session bus: ") + (err.message ? err.message : ""));
        dbus_error_free(&err);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(conn, FALSE);
    bool has = dbus_bus_name_has_owner(conn, "org.freedesktop.Notifications", &err);
    if (dbus_error_is_set(&err)) dbus_error_free(&err);
    if (!has) {
        if (error) *error = notifyError("no notification service on the session bus");
        dbus_connection_close(conn);
        dbus_connection_unref(conn);
        return nullptr;
    }
    return std::make_shared<FreedesktopNotifications>(conn, applicationName);
}

}  // namespace platform
