// Posting key events on a Wayland session, where XTest reaches only the X11 programs: through a uinput
// keyboard (a virtual input device of the kernel, which the compositor reads as it reads a real keyboard), or
// through the desktop's RemoteDesktop portal (org.freedesktop.portal.RemoteDesktop: a session the user lets
// this program control the keyboard with, keys sent as keysyms). The choice of road among them and XTest.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "key_translation.h"
#include "platform/dbus_values.h"
#include "platform/diagnostics.h"
#include "platform/key_events.h"

namespace platform {

namespace {

NSErrorPtr keyError(const std::string& reason) {
    return NSError::make("KeyEvents", 1, {{NSLocalizedDescriptionKey, reason}});
}

// The evdev key codes of the keysyms the translator presses (on the layout's usual positions).
const std::vector<std::pair<std::uint32_t, std::uint16_t>>& evdevKeys() {
    static const std::vector<std::pair<std::uint32_t, std::uint16_t>> keys = {
        {kKeysymSpace, KEY_SPACE},
        {kKeysymD, KEY_D},
        {kKeysymV, KEY_V},
        {kKeysymBackSpace, KEY_BACKSPACE},
        {kKeysymReturn, KEY_ENTER},
        {kKeysymDelete, KEY_DELETE},
        {kKeysymShiftL, KEY_LEFTSHIFT},
        {kKeysymControlL, KEY_LEFTCTRL},
        {kKeysymAltL, KEY_LEFTALT}};
    return keys;
}

std::optional<std::uint16_t> evdevKeyFor(std::uint32_t keysym) {
    for (const auto& [sym, code] : evdevKeys())
        if (sym == keysym) return code;
    return std::nullopt;
}

// Writes each key as an evdev key event followed by a report, as a keyboard does.
class UinputKeyEventSink : public KeyEventSink {
  public:
    UinputKeyEventSink(int fd, bool device, std::chrono::steady_clock::time_point ready)
        : fd_(fd), device_(device), ready_(ready) {}
    ~UinputKeyEventSink() override {
        if (device_) ioctl(fd_, UI_DEV_DESTROY);
        close(fd_);
    }

    void post(const KeyEvent& event) override {
        std::lock_guard<std::mutex> lock(mu_);
        auto actions = translator_.translate(event);
        if (actions.empty()) return;
        // The compositor takes a moment to find a new device; keys sent before it listens are lost.
        std::this_thread::sleep_until(ready_);
        for (const auto& a : actions) {
            auto code = evdevKeyFor(a.keysym);
            if (!code) continue;
            if (!emit(EV_KEY, *code, a.press ? 1 : 0) || !emit(EV_SYN, SYN_REPORT, 0)) {
                if (!failed_.exchange(true))
                    reportDiagnostic("The uinput keyboard stopped taking keys; they are not posted.");
                return;
            }
        }
    }

  private:
    bool emit(std::uint16_t type, std::uint16_t code, std::int32_t value) {
        input_event e{};
        e.type = type;
        e.code = code;
        e.value = value;
        return write(fd_, &e, sizeof e) == static_cast<ssize_t>(sizeof e);
    }
    std::mutex mu_;
    int fd_;
    bool device_;
    std::chrono::steady_clock::time_point ready_;
    PostingKeyTranslator translator_;
    std::atomic<bool> failed_{false};
};

}  // namespace

std::shared_ptr<KeyEventSink> makeUinputKeyEventSink(const std::string& device, NSErrorPtr* error) {
    const int fd = open(device.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (error)
            *error = keyError(e == ENOENT ? "there is no " + device + " (the uinput module is not loaded)"
                              : e == EACCES || e == EPERM
                                  ? device +
                                        " is not writable by this user (a udev rule or the input group "
                                        "gives access)"
                                  : "cannot open " + device + ": " + std::strerror(e));
        return nullptr;
    }
    bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd, UI_SET_EVBIT, EV_SYN) == 0;
    for (const auto& key : evdevKeys())
        ok = ok && ioctl(fd, UI_SET_KEYBIT, key.second) == 0;
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x1209;
    setup.id.product = 0x7151;
    std::snprintf(setup.name, UINPUT_MAX_NAME_SIZE, "Quorvine key poster");
    ok = ok && ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
    if (!ok) {
        const int e = errno;
        close(fd);
        if (error) *error = keyError(device + " refused a keyboard device: " + std::strerror(e));
        return nullptr;
    }
    return std::make_shared<UinputKeyEventSink>(
        fd, true, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
}

std::shared_ptr<KeyEventSink> makeUinputKeyEventSinkOnDescriptor(int fd) {
    return std::make_shared<UinputKeyEventSink>(fd, false, std::chrono::steady_clock::now());
}

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr std::uint32_t kDeviceKeyboard = 1;
// How long the portal may take to answer a request; Start waits for the user's answer to its dialog.
constexpr int kRequestSeconds = 10;
constexpr int kStartSeconds = 120;

// The options of a portal call: strings and unsigned numbers, in an a{sv} as the portal's types want them.
using PortalOptions = std::vector<std::pair<std::string, std::variant<std::string, std::uint32_t>>>;

bool appendOptions(DBusMessageIter* iter, const PortalOptions& options) {
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &array)) return false;
    for (const auto& [key, value] : options) {
        DBusMessageIter entry, variant;
        const char* k = key.c_str();
        const bool text = std::holds_alternative<std::string>(value);
        if (!dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) ||
            !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &k) ||
            !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, text ? "s" : "u", &variant))
            return false;
        if (text) {
            const char* v = std::get<std::string>(value).c_str();
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &v);
        } else {
            const dbus_uint32_t v = std::get<std::uint32_t>(value);
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &v);
        }
        if (!dbus_message_iter_close_container(&entry, &variant) ||
            !dbus_message_iter_close_container(&array, &entry))
            return false;
    }
    return dbus_message_iter_close_container(iter, &array);
}

// One private connection to the session bus for the portal's calls, all made on the posting thread.
class PortalConnection {
  public:
    static std::unique_ptr<PortalConnection> open(const std::string& address, std::string* why) {
        DBusError err;
        dbus_error_init(&err);
        if (!dbus_threads_init_default()) {
            *why = "D-Bus cannot work with threads here";
            return nullptr;
        }
        DBusConnection* conn = dbus_connection_open_private(address.c_str(), &err);
        if (conn) dbus_connection_set_exit_on_disconnect(conn, FALSE);
        if (conn && !dbus_bus_register(conn, &err)) {
            dbus_connection_close(conn);
            dbus_connection_unref(conn);
            conn = nullptr;
        }
        if (!conn) {
            *why = std::string("no session bus") +
                   (dbus_error_is_set(&err) ? std::string(": ") + err.message : "");
            dbus_error_free(&err);
            return nullptr;
        }
        dbus_bus_add_match(conn, "type='signal',interface='org.freedesktop.portal.Request',member='Response'",
                           &err);
        dbus_error_free(&err);
        return std::unique_ptr<PortalConnection>(new PortalConnection(conn));
    }
    ~PortalConnection() {
        dbus_connection_close(conn_);
        dbus_connection_unref(conn_);
    }

    // The portal's RemoteDesktop version, or nullopt with `why` when the desktop has none.
    std::optional<std::uint32_t> version(std::string* why) {
        DBusMessage* m =
            dbus_message_new_method_call(kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
        const char* iface = kRemoteDesktop;
        const char* prop = "version";
        dbus_message_append_args(m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &prop, DBUS_TYPE_INVALID);
        DBusMessage* reply = call(m, kRequestSeconds, why);
        if (!reply) return std::nullopt;
        std::optional<std::uint32_t> v;
        DBusMessageIter it, var;
        if (dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&it, &var);
            if (dbus_message_iter_get_arg_type(&var) == DBUS_TYPE_UINT32) {
                std::uint32_t u = 0;
                dbus_message_iter_get_basic(&var, &u);
                v = u;
            }
        }
        dbus_message_unref(reply);
        if (!v) *why = "the desktop portal answered no RemoteDesktop version";
        return v;
    }

    // Opens a session with the keyboard: CreateSession, SelectDevices, then Start (where the desktop asks
    // the user). The session's object path, or "" with `why`.
    std::string startKeyboardSession(std::string* why) {
        Dictionary results;
        if (!request("CreateSession", "", {{"handle_token", token()}, {"session_handle_token", token()}},
                     kRequestSeconds, &results, why))
            return {};
        auto handle = results.find("session_handle");
        if (handle == results.end() || !handle->second.string()) {
            *why = "the portal's CreateSession gave no session";
            return {};
        }
        const std::string session = *handle->second.string();
        if (!request("SelectDevices", session, {{"handle_token", token()}, {"types", kDeviceKeyboard}},
                     kRequestSeconds, &results, why))
            return {};
        if (!request("Start", session, {{"handle_token", token()}}, kStartSeconds, &results, why)) return {};
        auto devices = results.find("devices");
        if (devices != results.end() && devices->second.isNumber() &&
            !(devices->second.int64Value() & kDeviceKeyboard)) {
            *why = "the keyboard was not granted";
            return {};
        }
        return session;
    }

    bool keysym(const std::string& session, std::uint32_t sym, bool press) {
        DBusMessage* m =
            dbus_message_new_method_call(kPortalName, kPortalPath, kRemoteDesktop, "NotifyKeyboardKeysym");
        DBusMessageIter it;
        dbus_message_iter_init_append(m, &it);
        const char* path = session.c_str();
        dbus_message_iter_append_basic(&it, DBUS_TYPE_OBJECT_PATH, &path);
        appendOptions(&it, {});
        const dbus_int32_t s = static_cast<dbus_int32_t>(sym);
        const dbus_uint32_t state = press ? 1 : 0;
        dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &s);
        dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &state);
        std::string why;
        DBusMessage* reply = call(m, kRequestSeconds, &why);
        if (!reply) return false;
        dbus_message_unref(reply);
        return true;
    }

  private:
    explicit PortalConnection(DBusConnection* conn) : conn_(conn) {}

    std::string token() { return "quorvine" + std::to_string(getpid()) + "_" + std::to_string(++tokens_); }

    // Sends the call and waits for its reply; takes `m`.
    DBusMessage* call(DBusMessage* m, int seconds, std::string* why) {
        DBusError err;
        dbus_error_init(&err);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_, m, seconds * 1000, &err);
        dbus_message_unref(m);
        if (!reply) {
            *why = dbus_error_is_set(&err) ? err.message : "no answer";
            dbus_error_free(&err);
        }
        return reply;
    }

    // A portal request: the method call answers a request object, whose Response signal carries the
    // outcome (0 granted, 1 cancelled by the user, 2 failed) and the results.
    bool request(const char* method, const std::string& session, const PortalOptions& options, int seconds,
                 Dictionary* results, std::string* why) {
        DBusMessage* m = dbus_message_new_method_call(kPortalName, kPortalPath, kRemoteDesktop, method);
        DBusMessageIter it;
        dbus_message_iter_init_append(m, &it);
        if (!session.empty()) {
            const char* path = session.c_str();
            dbus_message_iter_append_basic(&it, DBUS_TYPE_OBJECT_PATH, &path);
        }
        if (std::string(method) == "Start") {
            const char* parent = "";
            dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &parent);
        }
        appendOptions(&it, options);
        DBusMessage* reply = call(m, kRequestSeconds, why);
        if (!reply) {
            *why = std::string("the portal's ") + method + " failed: " + *why;
            return false;
        }
        const char* handle = nullptr;
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
        const std::string requestPath = handle ? handle : "";
        dbus_message_unref(reply);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            dbus_connection_read_write(conn_, 100);
            while (DBusMessage* msg = dbus_connection_pop_message(conn_)) {
                const bool ours = dbus_message_is_signal(msg, kRequest, "Response") &&
                                  dbus_message_get_path(msg) && requestPath == dbus_message_get_path(msg);
                if (!ours) {
                    dbus_message_unref(msg);
                    continue;
                }
                DBusMessageIter r;
                dbus_uint32_t code = 2;
                if (dbus_message_iter_init(msg, &r) &&
                    dbus_message_iter_get_arg_type(&r) == DBUS_TYPE_UINT32) {
                    dbus_message_iter_get_basic(&r, &code);
                    dbus_message_iter_next(&r);
                    *results = readUserInfo(&r);
                }
                dbus_message_unref(msg);
                if (code == 0) return true;
                *why = std::string("the portal's ") + method +
                       (code == 1 ? " was cancelled by the user" : " was refused");
                return false;
            }
        }
        *why = std::string("the portal's ") + method + " had no answer";
        return false;
    }

    DBusConnection* conn_;
    unsigned tokens_ = 0;
};

// Opens the portal session on the first key (the desktop's dialog comes when the program first types),
// then sends each key press and release as a keysym.
class PortalKeyEventSink : public KeyEventSink {
  public:
    explicit PortalKeyEventSink(std::unique_ptr<PortalConnection> conn) : conn_(std::move(conn)) {}

    void post(const KeyEvent& event) override {
        std::lock_guard<std::mutex> lock(mu_);
        auto actions = translator_.translate(event);
        if (actions.empty()) return;
        if (refused_) return;
        if (session_.empty()) {
            std::string why;
            session_ = conn_->startKeyboardSession(&why);
            if (session_.empty()) {
                refused_ = true;
                reportDiagnostic("Keys are not posted: " + why + ".");
                return;
            }
        }
        for (const auto& a : actions)
            if (!conn_->keysym(session_, a.keysym, a.press)) {
                reportDiagnostic("The RemoteDesktop portal stopped taking keys; they are not posted.");
                refused_ = true;
                return;
            }
    }

  private:
    std::mutex mu_;
    std::unique_ptr<PortalConnection> conn_;
    std::string session_;
    bool refused_ = false;
    PostingKeyTranslator translator_;
};

}  // namespace

std::shared_ptr<KeyEventSink> makePortalKeyEventSink(const std::string& busAddress, NSErrorPtr* error) {
    std::string why;
    const std::string address = busAddress.empty() ? sessionBusAddress() : busAddress;
    if (address.empty()) {
        if (error) *error = keyError("there is no session bus");
        return nullptr;
    }
    auto conn = PortalConnection::open(address, &why);
    if (!conn || !conn->version(&why)) {
        if (error) *error = keyError("the desktop has no RemoteDesktop portal (" + why + ")");
        return nullptr;
    }
    return std::make_shared<PortalKeyEventSink>(std::move(conn));
}

KeyEventRoadOptions keyEventRoadOptionsFromEnvironment(const std::string& busAddress) {
    KeyEventRoadOptions o;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    o.wayland = (wayland && *wayland) || (session && std::string(session) == "wayland");
    const char* display = std::getenv("DISPLAY");
    o.display = display ? display : "";
    o.busAddress = busAddress;
    return o;
}

KeyEventRoad chooseKeyEventRoad(const KeyEventRoadOptions& options) {
    std::vector<std::string> missing;
    NSErrorPtr error;
    if (options.wayland) {
        if (auto sink = makeUinputKeyEventSink(options.uinputDevice, &error))
            return {sink, "uinput",
                    "Keys are posted through a uinput keyboard (" + options.uinputDevice +
                        "), which every program of the Wayland session reads."};
        missing.push_back("a uinput keyboard: " + error->localizedDescription());
        error.reset();
        if (auto sink = makePortalKeyEventSink(options.busAddress, &error))
            return {
                sink, "portal",
                "Keys are posted through the desktop's RemoteDesktop portal, which asks once for leave to "
                "type."};
        missing.push_back("the RemoteDesktop portal: " + error->localizedDescription());
        error.reset();
    }
    if (auto sink = makeXTestKeyEventSink(&error)) {
        std::string road = "Keys are posted through XTest on the X display " + options.display;
        if (options.wayland)
            road += " (XWayland): only X11 programs receive them, since there is no " + missing[0] + "; no " +
                    missing[1];
        return {sink, "xtest", road + "."};
    }
    missing.push_back("XTest: " + error->localizedDescription());
    std::string why;
    for (const std::string& m : missing)
        why += (why.empty() ? "" : "; ") + m;
    return {nullptr, "none",
            "No keys can be posted to other programs (" + why +
                "): typed text stays on the clipboard, to paste by hand."};
}

}  // namespace platform
