// The session bus connection: a private libdbus connection served by a thread of its own, which reads the
// notification signals, checks who sent them and hands them to the main queue. Posting and name queries run
// on the caller's thread (libdbus is initialised for threads).
//
// The bus tells a receiver the user of a sender only while the sender is connected. So a post returns once
// every observing program has read it: each session queues for one shared bus name, and the poster pings
// every connection in that queue after the signal. A connection reads its messages in order, so its answer
// to the ping comes after its check of the post.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/dbus_values.h"
#include "platform/diagnostics.h"
#include "platform/distributed_notifications.h"

namespace platform {

namespace {

constexpr const char* kPath = "/com/quorvine/DistributedNotification";
constexpr const char* kInterface = "com.quorvine.DistributedNotification";
constexpr const char* kMember = "Post";
constexpr const char* kSignature = "ssa{sv}";
// The bus name every session queues for, so that a poster can name the programs that observe.
constexpr const char* kObserversName = "com.quorvine.DistributedNotification";
// How long a post waits at most for the observing programs to have read it.
constexpr int kPostSettleMilliseconds = 3000;
// A later start's request to the running instance of the same program: one method call, no arguments.
constexpr const char* kInstancePath = "/com/quorvine/Application";
constexpr const char* kInstanceInterface = "com.quorvine.Application";
constexpr const char* kReopenMember = "Reopen";
// How long a later start waits at most for the running instance to take its reopen request.
constexpr int kReopenReplyMilliseconds = 10000;

NSErrorPtr busError(const std::string& reason) {
    return NSError::make("DBus", 1, {{NSLocalizedDescriptionKey, reason}});
}

}  // namespace

std::string sessionBusAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        std::error_code ec;
        auto socket = std::filesystem::path(run) / "bus";
        if (std::filesystem::is_socket(socket, ec)) return "unix:path=" + socket.string();
    }
    return {};
}

struct DBusSession::Impl {
    DBusConnection* conn = nullptr;
    MainLoop* loop = nullptr;
    std::string bundleIdentifier;
    std::string busName;
    bool ownsName = false;
    bool filterAdded = false;  // libdbus ends the process when asked to remove a filter it does not have
    std::shared_ptr<DistributedObserverList> observers = std::make_shared<DistributedObserverList>();
    std::atomic<bool> stop{false};
    std::thread reader;
    std::map<std::string, bool> senderIsOurs;  // unique bus names already asked about (reader thread only)
    std::shared_ptr<ReopenRequests> reopen = std::make_shared<ReopenRequests>();

    // Whether the connection that sent a message belongs to this program's user. A notification from a
    // program of another user on the same bus is not taken, nor one whose sender the bus can no longer
    // name (it left before it could be asked about); the reason is said on standard error.
    bool fromOurUser(DBusMessage* msg) {
        const char* sender = dbus_message_get_sender(msg);
        if (!sender) {
            reportDiagnostic("A message without a sender was refused.");
            return false;
        }
        if (auto it = senderIsOurs.find(sender); it != senderIsOurs.end()) return it->second;
        DBusError err;
        dbus_error_init(&err);
        unsigned long uid = dbus_bus_get_unix_user(conn, sender, &err);
        const bool checked = !dbus_error_is_set(&err);
        const bool ours = checked && uid == static_cast<unsigned long>(getuid());
        if (!checked)
            reportDiagnostic(std::string("A message from ") + sender +
                             " was refused: its sender could not be checked (" + err.message + ").");
        else if (!ours)
            reportDiagnostic(std::string("A message from ") + sender + ", a program of user " +
                             std::to_string(uid) + ", was refused.");
        dbus_error_free(&err);
        if (senderIsOurs.size() > 256) senderIsOurs.clear();
        senderIsOurs[sender] = ours;
        return ours;
    }

    // The connections queued for the observers' name, this one left out.
    std::vector<std::string> observingPeers(int timeoutMs) {
        std::vector<std::string> names;
        DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                         DBUS_INTERFACE_DBUS, "ListQueuedOwners");
        if (!call) return names;
        const char* name = kObserversName;
        DBusError err;
        dbus_error_init(&err);
        DBusMessage* reply = nullptr;
        if (dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
            reply = dbus_connection_send_with_reply_and_block(conn, call, timeoutMs, &err);
        dbus_message_unref(call);
        dbus_error_free(&err);
        if (!reply) return names;
        const char* self = dbus_bus_get_unique_name(conn);
        DBusMessageIter it, item;
        if (dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
            dbus_message_iter_recurse(&it, &item);
            while (dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING) {
                const char* unique = nullptr;
                dbus_message_iter_get_basic(&item, &unique);
                if (unique && (!self || std::string(unique) != self)) names.emplace_back(unique);
                dbus_message_iter_next(&item);
            }
        }
        dbus_message_unref(reply);
        return names;
    }

    // Returns once every observing program answered a ping sent after the post, or the time is up.
    void waitUntilObserversRead() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPostSettleMilliseconds);
        std::vector<DBusPendingCall*> pending;
        for (const std::string& peer : observingPeers(kPostSettleMilliseconds)) {
            DBusMessage* ping = dbus_message_new_method_call(peer.c_str(), "/", DBUS_INTERFACE_PEER, "Ping");
            if (!ping) continue;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            DBusPendingCall* call = nullptr;
            if (left.count() > 0 &&
                dbus_connection_send_with_reply(conn, ping, &call, static_cast<int>(left.count())) && call)
                pending.push_back(call);
            dbus_message_unref(ping);
        }
        for (DBusPendingCall* call : pending) {
            dbus_pending_call_block(call);
            dbus_pending_call_unref(call);
        }
    }

    // Answers a later start's reopen request at once, and runs the reopen on the main queue.
    void answerReopen(DBusMessage* msg) {
        const bool ours = fromOurUser(msg);
        DBusMessage* reply = ours
                                 ? dbus_message_new_method_return(msg)
                                 : dbus_message_new_error(msg, DBUS_ERROR_ACCESS_DENIED,
                                                          "a program of another user cannot reopen this one");
        if (reply) {
            dbus_connection_send(conn, reply, nullptr);
            dbus_message_unref(reply);
        }
        if (ours)
            loop->post([requests = reopen] {
                if (auto run = requests->take()) run();
            });
    }

    static DBusHandlerResult filter(DBusConnection*, DBusMessage* msg, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (dbus_message_is_signal(msg, DBUS_INTERFACE_LOCAL, "Disconnected")) {
            reportDiagnostic("The session bus went away; messages between programs stop.");
            self->stop = true;
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        if (dbus_message_is_method_call(msg, kInstanceInterface, kReopenMember) &&
            dbus_message_has_path(msg, kInstancePath)) {
            self->answerReopen(msg);
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        if (!dbus_message_is_signal(msg, kInterface, kMember) || !dbus_message_has_signature(msg, kSignature))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        if (!self->fromOurUser(msg)) return DBUS_HANDLER_RESULT_HANDLED;
        DBusMessageIter it;
        dbus_message_iter_init(msg, &it);
        const char* name = nullptr;
        const char* object = nullptr;
        dbus_message_iter_get_basic(&it, &name);
        dbus_message_iter_next(&it);
        dbus_message_iter_get_basic(&it, &object);
        dbus_message_iter_next(&it);
        Notification n{name ? name : "", std::string(object ? object : ""), readUserInfo(&it)};
        self->loop->post([list = self->observers, n = std::move(n)] { list->dispatch(n); });
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    void run() {
        while (!stop.load())
            if (!dbus_connection_read_write_dispatch(conn, 25)) break;
    }

    ~Impl() {
        stop = true;
        if (reader.joinable()) reader.join();
        if (conn) {
            if (filterAdded) dbus_connection_remove_filter(conn, &Impl::filter, this);
            dbus_connection_close(conn);
            dbus_connection_unref(conn);
        }
    }
};

DBusSession::DBusSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DBusSession::~DBusSession() = default;

std::shared_ptr<DBusSession> DBusSession::connect(const std::string& bundleIdentifier, MainLoop& loop,
                                                  const std::string& address, NSErrorPtr* error) {
    std::string where = address.empty() ? sessionBusAddress() : address;
    if (where.empty()) {
        if (error)
            *error = busError("no session bus: DBUS_SESSION_BUS_ADDRESS is not set and there is no user bus");
        return nullptr;
    }
    if (!dbus_threads_init_default()) {
        if (error) *error = busError("D-Bus cannot work with threads here");
        return nullptr;
    }
    DBusError err;
    dbus_error_init(&err);
    auto impl = std::make_unique<Impl>();
    impl->loop = &loop;
    impl->bundleIdentifier = bundleIdentifier;
    impl->busName = busNameForBundleIdentifier(bundleIdentifier);
    auto fail = [&](const std::string& what) -> std::shared_ptr<DBusSession> {
        if (error) *error = busError(what + (dbus_error_is_set(&err) ? std::string(": ") + err.message : ""));
        dbus_error_free(&err);
        return nullptr;
    };
    impl->conn = dbus_connection_open_private(where.c_str(), &err);
    if (!impl->conn) return fail("cannot connect to the session bus at " + where);
    dbus_connection_set_exit_on_disconnect(impl->conn, FALSE);
    if (!dbus_bus_register(impl->conn, &err)) return fail("the session bus refused the connection");
    std::string rule = std::string("type='signal',interface='") + kInterface + "',member='" + kMember + "'";
    dbus_bus_add_match(impl->conn, rule.c_str(), &err);
    if (dbus_error_is_set(&err)) return fail("the session bus refused to pass notifications");
    if (!dbus_connection_add_filter(impl->conn, &Impl::filter, impl.get(), nullptr))
        return fail("out of memory");
    int r = -1;
    if (dbus_validate_bus_name(impl->busName.c_str(), nullptr))
        r = dbus_bus_request_name(impl->conn, impl->busName.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &err);
    else
        reportDiagnostic("The bundle identifier " + bundleIdentifier +
                         " makes no valid bus name; it is not claimed.");
    if (dbus_error_is_set(&err)) {
        reportDiagnostic("The bus name " + impl->busName + " cannot be claimed: " + err.message);
        dbus_error_free(&err);
    }
    impl->ownsName = r == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER || r == DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER;
    // Every session queues for the observers' name; a bus that refuses it only leaves posters unable to
    // wait for this program.
    dbus_bus_request_name(impl->conn, kObserversName, 0, &err);
    if (dbus_error_is_set(&err)) {
        reportDiagnostic(std::string("The bus name ") + kObserversName +
                         " cannot be queued for: " + err.message);
        dbus_error_free(&err);
    }
    Impl* raw = impl.get();
    raw->reader = std::thread([raw] { raw->run(); });
    return std::shared_ptr<DBusSession>(new DBusSession(std::move(impl)));
}

const std::string& DBusSession::busName() const {
    return impl_->busName;
}
bool DBusSession::ownsBusName() const {
    return impl_->ownsName;
}

DistributedNotificationCenter::Token DBusSession::addObserver(const std::string& name,
                                                              const std::string& object, Observer observer) {
    return impl_->observers->add(name, object, std::move(observer));
}

void DBusSession::removeObserver(Token token) {
    impl_->observers->remove(token);
}

void DBusSession::postNotification(const std::string& name, const std::string& object,
                                   const Dictionary& userInfo, bool) {
    if (!dbus_validate_utf8(name.c_str(), nullptr) || !dbus_validate_utf8(object.c_str(), nullptr) ||
        !isSendable(userInfo)) {
        reportDiagnostic("The notification \"" + name + "\" holds text that is not UTF-8; it is not sent.");
        return;
    }
    DBusMessage* msg = dbus_message_new_signal(kPath, kInterface, kMember);
    if (!msg) return;
    DBusMessageIter it;
    dbus_message_iter_init_append(msg, &it);
    const char* n = name.c_str();
    const char* o = object.c_str();
    bool ok = dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &n) &&
              dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &o) && appendUserInfo(&it, userInfo);
    const bool sent = ok && dbus_connection_send(impl_->conn, msg, nullptr);
    dbus_message_unref(msg);
    if (!sent) {
        reportDiagnostic("The notification \"" + name + "\" could not be sent.");
        return;
    }
    dbus_connection_flush(impl_->conn);
    impl_->waitUntilObserversRead();
}

bool DBusSession::isApplicationRunning(const std::string& bundleIdentifier) {
    std::string name = busNameForBundleIdentifier(bundleIdentifier);
    if (!dbus_validate_bus_name(name.c_str(), nullptr)) return false;
    DBusError err;
    dbus_error_init(&err);
    bool has = dbus_bus_name_has_owner(impl_->conn, name.c_str(), &err);
    if (dbus_error_is_set(&err)) dbus_error_free(&err);
    return has;
}

}  // namespace platform

namespace platform {

bool DBusSession::anotherInstanceRuns() {
    return !impl_->ownsName && isApplicationRunning(impl_->bundleIdentifier);
}

bool DBusSession::reopenRunningInstance(NSErrorPtr* error) {
    if (!dbus_validate_bus_name(impl_->busName.c_str(), nullptr)) {
        if (error) *error = busError("the bundle identifier makes no bus name to reach");
        return false;
    }
    DBusMessage* call = dbus_message_new_method_call(impl_->busName.c_str(), kInstancePath,
                                                     kInstanceInterface, kReopenMember);
    if (!call) {
        if (error) *error = busError("out of memory");
        return false;
    }
    DBusError err;
    dbus_error_init(&err);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(impl_->conn, call, kReopenReplyMilliseconds, &err);
    dbus_message_unref(call);
    if (!reply) {
        if (error)
            *error = busError("the running " + impl_->busName + " did not take the reopen request" +
                              (dbus_error_is_set(&err) ? std::string(": ") + err.message : std::string()));
        dbus_error_free(&err);
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

void DBusSession::setReopenHandler(std::function<void()> handler) {
    if (auto run = impl_->reopen->set(std::move(handler))) impl_->loop->post(std::move(run));
}

}  // namespace platform
