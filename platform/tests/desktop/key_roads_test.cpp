// The roads keys take to the front program besides XTest: the uinput keyboard's evdev events (read back
// from a pipe in place of the device), the RemoteDesktop portal's session and keysyms (a stand-in portal on
// a private session bus), and the choice among them with its line for standard error.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include "../../src/desktop/key_translation.h"
#include "platform/dbus_values.h"
#include "platform/diagnostics.h"
#include "platform/key_events.h"
#include "posted_keys.h"
#include "testsupport/desktop_session.h"
#include "testsupport/session_bus.h"
#include "testsupport/temp_dir.h"

using namespace platform;

namespace {

using posted_keys::down;
using posted_keys::up;

struct Diagnostics {
    Diagnostics() {
        previous = setDiagnosticSink([this](const std::string& m) {
            std::lock_guard<std::mutex> lock(mu);
            lines.push_back(m);
        });
    }
    ~Diagnostics() { setDiagnosticSink(previous); }
    std::vector<std::string> all() {
        std::lock_guard<std::mutex> lock(mu);
        return lines;
    }
    std::mutex mu;
    std::vector<std::string> lines;
    DiagnosticSink previous;
};

// "KEY 29 1" for a key event, "SYN" for a report.
std::vector<std::string> evdevEventsFrom(int fd) {
    std::vector<std::string> out;
    input_event e{};
    while (read(fd, &e, sizeof e) == static_cast<ssize_t>(sizeof e)) {
        if (e.type == EV_SYN)
            out.push_back("SYN");
        else
            out.push_back("KEY " + std::to_string(e.code) + " " + std::to_string(e.value));
    }
    return out;
}

TEST(UinputKeyboard, KeysBecomeEvdevPressesAndReleasesEachWithItsReport) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    {
        auto sink = makeUinputKeyEventSinkOnDescriptor(fds[1]);
        sink->post(down(kVirtualKeyV, kEventFlagMaskCommand));
        sink->post(up(kVirtualKeyV, kEventFlagMaskCommand));
        sink->post(down(kVirtualKeyD, kEventFlagMaskControl));
        sink->post(up(kVirtualKeyD));
        sink->post(down(kVirtualKeyReturn));
        sink->post(up(kVirtualKeyReturn));
        sink->post(down(77));  // no desktop key: nothing written
    }
    const std::string ctrl = std::to_string(KEY_LEFTCTRL), v = std::to_string(KEY_V),
                      del = std::to_string(KEY_DELETE), ret = std::to_string(KEY_ENTER);
    EXPECT_EQ(evdevEventsFrom(fds[0]),
              (std::vector<std::string>{"KEY " + ctrl + " 1", "SYN", "KEY " + v + " 1", "SYN",
                                        "KEY " + v + " 0", "SYN", "KEY " + ctrl + " 0", "SYN",
                                        "KEY " + del + " 1", "SYN", "KEY " + del + " 0", "SYN",
                                        "KEY " + ret + " 1", "SYN", "KEY " + ret + " 0", "SYN"}));
    close(fds[0]);
}

TEST(UinputKeyboard, ADeviceThatCannotBeMadeSaysWhy) {
    testsupport::TempDir dir{"uinput"};
    NSErrorPtr error;
    EXPECT_FALSE(makeUinputKeyEventSink((dir.path() / "uinput").string(), &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("there is no " + (dir.path() / "uinput").string()),
              std::string::npos)
        << error->localizedDescription();
    // A file that is no uinput device refuses to become a keyboard.
    std::ofstream(dir.path() / "plain") << "";
    error.reset();
    EXPECT_FALSE(makeUinputKeyEventSink((dir.path() / "plain").string(), &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("refused a keyboard device"), std::string::npos)
        << error->localizedDescription();
}

// A stand-in for the desktop's portal on the private bus: it answers the RemoteDesktop requests with their
// Response signals (Start with `startResponse`: 0 granted, 1 cancelled) and notes every call.
class FakePortal {
  public:
    bool start(const std::string& address, std::uint32_t startResponse = 0) {
        startResponse_ = startResponse;
        DBusError err;
        dbus_error_init(&err);
        conn_ = dbus_connection_open_private(address.c_str(), &err);
        if (!conn_ || !dbus_bus_register(conn_, &err)) return false;
        if (dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  &err) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return false;
        thread_ = std::thread([this] { serve(); });
        return true;
    }
    ~FakePortal() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mu_);
        return calls_;
    }

  private:
    void note(const std::string& call) {
        std::lock_guard<std::mutex> lock(mu_);
        calls_.push_back(call);
    }
    // Replies with a request object and sends its Response.
    void respond(
        DBusMessage* call, const Dictionary& options, std::uint32_t code,
        const std::vector<std::pair<std::string, std::variant<std::string, std::uint32_t>>>& results) {
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        const auto token = options.find("handle_token");
        const std::string path =
            "/org/freedesktop/portal/desktop/request/" + sender + "/" +
            (token != options.end() && token->second.string() ? *token->second.string() : "t");
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* p = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        dbus_connection_send(conn_, reply, nullptr);
        dbus_message_unref(reply);
        DBusMessage* signal =
            dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        DBusMessageIter it, array;
        dbus_message_iter_init_append(signal, &it);
        const dbus_uint32_t c = code;
        dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &c);
        dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &array);
        for (const auto& [key, value] : results) {
            DBusMessageIter entry, variant;
            const char* k = key.c_str();
            dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &k);
            if (const auto* text = std::get_if<std::string>(&value)) {
                const char* v = text->c_str();
                dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &v);
            } else {
                const dbus_uint32_t v = std::get<std::uint32_t>(value);
                dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &v);
            }
            dbus_message_iter_close_container(&entry, &variant);
            dbus_message_iter_close_container(&array, &entry);
        }
        dbus_message_iter_close_container(&it, &array);
        dbus_connection_send(conn_, signal, nullptr);
        dbus_message_unref(signal);
    }
    void serve() {
        const char* rd = "org.freedesktop.portal.RemoteDesktop";
        while (!stop_) {
            dbus_connection_read_write(conn_, 50);
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                DBusMessageIter it;
                dbus_message_iter_init(m, &it);
                if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
                    note("version");
                    DBusMessage* reply = dbus_message_new_method_return(m);
                    DBusMessageIter r, v;
                    dbus_message_iter_init_append(reply, &r);
                    dbus_message_iter_open_container(&r, DBUS_TYPE_VARIANT, "u", &v);
                    const dbus_uint32_t two = 2;
                    dbus_message_iter_append_basic(&v, DBUS_TYPE_UINT32, &two);
                    dbus_message_iter_close_container(&r, &v);
                    dbus_connection_send(conn_, reply, nullptr);
                    dbus_message_unref(reply);
                } else if (dbus_message_is_method_call(m, rd, "CreateSession")) {
                    note("CreateSession");
                    respond(m, readUserInfo(&it), 0,
                            {{"session_handle", std::string("/org/freedesktop/portal/desktop/session/1/s")}});
                } else if (dbus_message_is_method_call(m, rd, "SelectDevices")) {
                    dbus_message_iter_next(&it);
                    const Dictionary options = readUserInfo(&it);
                    note("SelectDevices types=" +
                         std::to_string(options.count("types") ? options.at("types").int64Value() : -1));
                    respond(m, options, 0, {});
                } else if (dbus_message_is_method_call(m, rd, "Start")) {
                    note("Start");
                    dbus_message_iter_next(&it);
                    dbus_message_iter_next(&it);
                    respond(m, readUserInfo(&it), startResponse_, {{"devices", std::uint32_t{1}}});
                } else if (dbus_message_is_method_call(m, rd, "NotifyKeyboardKeysym")) {
                    dbus_int32_t sym = 0;
                    dbus_uint32_t state = 9;
                    dbus_message_iter_next(&it);
                    dbus_message_iter_next(&it);
                    dbus_message_iter_get_basic(&it, &sym);
                    dbus_message_iter_next(&it);
                    dbus_message_iter_get_basic(&it, &state);
                    note("key " + std::to_string(sym) + " " + std::to_string(state));
                    DBusMessage* reply = dbus_message_new_method_return(m);
                    dbus_connection_send(conn_, reply, nullptr);
                    dbus_message_unref(reply);
                }
                dbus_message_unref(m);
            }
        }
    }
    DBusConnection* conn_ = nullptr;
    std::uint32_t startResponse_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mu_;
    std::vector<std::string> calls_;
};

class RemoteDesktopPortal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.start()) GTEST_SKIP() << "dbus-daemon is not installed";
    }
    testsupport::PrivateSessionBus bus_;
};

TEST_F(RemoteDesktopPortal, TheFirstKeyOpensAKeyboardSessionAndKeysGoAsKeysyms) {
    FakePortal portal;
    ASSERT_TRUE(portal.start(bus_.address()));
    NSErrorPtr error;
    auto sink = makePortalKeyEventSink(bus_.address(), &error);
    ASSERT_TRUE(sink) << error->localizedDescription();
    EXPECT_EQ(portal.calls(), std::vector<std::string>{"version"}) << "no session before the first key";
    sink->post(down(kVirtualKeyV, kEventFlagMaskCommand));
    sink->post(up(kVirtualKeyV, kEventFlagMaskCommand));
    sink->post(down(kVirtualKeySpace));
    sink->post(up(kVirtualKeySpace));
    const std::string ctrl = std::to_string(kKeysymControlL), v = std::to_string(kKeysymV),
                      space = std::to_string(kKeysymSpace);
    EXPECT_EQ(portal.calls(),
              (std::vector<std::string>{"version", "CreateSession", "SelectDevices types=1", "Start",
                                        "key " + ctrl + " 1", "key " + v + " 1", "key " + v + " 0",
                                        "key " + ctrl + " 0", "key " + space + " 1", "key " + space + " 0"}));
}

TEST_F(RemoteDesktopPortal, ACancelledDialogDropsTheKeysAndSaysSoOnce) {
    FakePortal portal;
    ASSERT_TRUE(portal.start(bus_.address(), 1));
    Diagnostics diagnostics;
    auto sink = makePortalKeyEventSink(bus_.address(), nullptr);
    ASSERT_TRUE(sink);
    sink->post(down(kVirtualKeyReturn));
    sink->post(up(kVirtualKeyReturn));
    sink->post(down(kVirtualKeyReturn));
    EXPECT_EQ(portal.calls(),
              (std::vector<std::string>{"version", "CreateSession", "SelectDevices types=1", "Start"}));
    ASSERT_EQ(diagnostics.all().size(), 1u);
    EXPECT_EQ(diagnostics.all()[0], "Keys are not posted: the portal's Start was cancelled by the user.");
}

TEST_F(RemoteDesktopPortal, TheRoadIsChosenByTheSessionAndSaid) {
    testsupport::TempDir dir{"roads"};
    const std::string noUinput = (dir.path() / "uinput").string();
    testsupport::PrivateXServer x;
    const bool haveX = x.start();

    // A Wayland session without uinput and without a portal: none works without a display either.
    {
        testsupport::ScopedEnv env{{"DISPLAY", std::nullopt}};
        KeyEventRoad road = chooseKeyEventRoad({true, noUinput, bus_.address(), ""});
        EXPECT_EQ(road.name, "none");
        EXPECT_FALSE(road.sink);
        for (const char* part : {"No keys can be posted", "a uinput keyboard: there is no",
                                 "the RemoteDesktop portal:", "XTest:", "typed text stays on the clipboard"})
            EXPECT_NE(road.said.find(part), std::string::npos) << part << " in: " << road.said;
    }
    if (haveX) {
        testsupport::ScopedEnv env{{"DISPLAY", x.display()}};
        // X11: XTest, said with its display.
        KeyEventRoad x11 = chooseKeyEventRoad({false, noUinput, bus_.address(), x.display()});
        EXPECT_EQ(x11.name, "xtest");
        EXPECT_TRUE(x11.sink);
        EXPECT_EQ(x11.said, "Keys are posted through XTest on the X display " + x.display() + ".");
        // Wayland without uinput or portal: XTest through XWayland, which only X11 programs hear.
        KeyEventRoad xwayland = chooseKeyEventRoad({true, noUinput, bus_.address(), x.display()});
        EXPECT_EQ(xwayland.name, "xtest");
        EXPECT_NE(xwayland.said.find("(XWayland): only X11 programs receive them"), std::string::npos)
            << xwayland.said;
    }
    // With the portal on the bus, a Wayland session takes it.
    FakePortal portal;
    ASSERT_TRUE(portal.start(bus_.address()));
    KeyEventRoad wayland = chooseKeyEventRoad({true, noUinput, bus_.address(), ""});
    EXPECT_EQ(wayland.name, "portal");
    ASSERT_TRUE(wayland.sink);
    EXPECT_NE(wayland.said.find("RemoteDesktop portal"), std::string::npos) << wayland.said;
    wayland.sink->post(down(kVirtualKeySpace));
    EXPECT_EQ(portal.calls().back(), "key " + std::to_string(kKeysymSpace) + " 1");
}

}  // namespace
