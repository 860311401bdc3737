// Distributed notifications: named notifications with an object string and user info, posted to every
// program of the user's session that observes them; and which programs are running, by bundle identifier.
//
// The desktop backend is the D-Bus session bus: each program owns the bus name made from its bundle
// identifier, a notification is a broadcast signal, and "is running" asks whether a program's bus name has an
// owner. Observers always run on the main queue. User-info values travel as D-Bus variants: strings,
// booleans, integers, doubles, bytes, arrays (all-string arrays as string arrays) and dictionaries; a date
// arrives as its seconds since 1970, an object as its description, and null entries are left out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/application_instance.h"
#include "platform/main_loop.h"
#include "platform/notification_center.h"
#include "platform/ns_error.h"

namespace platform {

class DistributedNotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;
    virtual ~DistributedNotificationCenter() = default;

    // Observes `name` ("" every name) with `object` ("" any object).
    virtual Token addObserver(const std::string& name, const std::string& object, Observer observer) = 0;
    virtual void removeObserver(Token token) = 0;
    // Posts to every observing program, this one included. Delivery is always immediate here; the flag is
    // kept for callers and fakes.
    virtual void postNotification(const std::string& name, const std::string& object,
                                  const Dictionary& userInfo = {}, bool deliverImmediately = true) = 0;
};

class ApplicationRegistry {
  public:
    virtual ~ApplicationRegistry() = default;
    virtual bool isApplicationRunning(const std::string& bundleIdentifier) = 0;
};

// The bus name a bundle identifier owns: the identifier with characters a bus name cannot hold replaced by
// "_" (and "_" before an element that starts with a digit); a single element gets "app." in front.
std::string busNameForBundleIdentifier(const std::string& bundleIdentifier);

// Keeps observers and calls the matching ones; shared by the centres below.
class DistributedObserverList {
  public:
    DistributedNotificationCenter::Token add(std::string name, std::string object,
                                             DistributedNotificationCenter::Observer fn);
    void remove(DistributedNotificationCenter::Token token);
    // Calls, in registration order, every observer that matches and is still registered when its turn comes.
    void dispatch(const Notification& n);

  private:
    struct Entry {
        DistributedNotificationCenter::Token token;
        std::string name, object;
        std::shared_ptr<DistributedNotificationCenter::Observer> fn;
    };
    std::mutex mu_;
    std::vector<Entry> entries_;
    DistributedNotificationCenter::Token next_ = 1;
};

// The fake: records every post (not delivered to itself) and delivers what a test hands it as coming from
// another program, through `loop` when given, else at once.
class RecordingDistributedNotificationCenter : public DistributedNotificationCenter {
  public:
    struct Posted {
        Notification notification;
        bool deliverImmediately;
    };
    explicit RecordingDistributedNotificationCenter(MainLoop* loop = nullptr) : loop_(loop) {}
    Token addObserver(const std::string& name, const std::string& object, Observer observer) override;
    void removeObserver(Token token) override;
    void postNotification(const std::string& name, const std::string& object, const Dictionary& userInfo,
                          bool deliverImmediately) override;
    const std::vector<Posted>& posted() const { return posted_; }
    void deliver(const Notification& n);

  private:
    MainLoop* loop_;
    std::shared_ptr<DistributedObserverList> observers_ = std::make_shared<DistributedObserverList>();
    std::vector<Posted> posted_;
};

// Without a session bus: posts go nowhere and observers are never called.
class OfflineDistributedNotificationCenter : public DistributedNotificationCenter {
  public:
    Token addObserver(const std::string&, const std::string&, Observer) override { return ++next_; }
    void removeObserver(Token) override {}
    void postNotification(const std::string&, const std::string&, const Dictionary&, bool) override {}

  private:
    Token next_ = 0;
};

// The fake registry: a set of running bundle identifiers (also the answer without a bus: none).
class FakeApplicationRegistry : public ApplicationRegistry {
  public:
    void setRunning(const std::string& bundleIdentifier, bool running) {
        if (running)
            running_.insert(bundleIdentifier);
        else
            running_.erase(bundleIdentifier);
    }
    bool isApplicationRunning(const std::string& bundleIdentifier) override {
        return running_.count(bundleIdentifier) > 0;
    }

  private:
    std::set<std::string> running_;
};

// A program's connection to the D-Bus session bus. A notification is taken only from a program the bus
// names as one of this user's; one whose sender cannot be checked (it has left the bus) is refused with a
// line on standard error. So that its own posts can be checked, postNotification returns once every
// observing program has read the post, or after at most 3 s. A reopen request is taken from this user's
// programs alone, and answered as soon as it is read.
class DBusSession : public DistributedNotificationCenter,
                    public ApplicationRegistry,
                    public ApplicationInstance {
  public:
    // Connects to `address`, else $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus, and claims the bus
    // name of `bundleIdentifier` (a second instance gets the connection without the name). Observers run on
    // `loop`. Null with `error` set when there is no bus to connect to.
    static std::shared_ptr<DBusSession> connect(const std::string& bundleIdentifier, MainLoop& loop,
                                                const std::string& address = {}, NSErrorPtr* error = nullptr);
    ~DBusSession() override;

    const std::string& busName() const;
    bool ownsBusName() const;

    Token addObserver(const std::string& name, const std::string& object, Observer observer) override;
    void removeObserver(Token token) override;
    void postNotification(const std::string& name, const std::string& object, const Dictionary& userInfo,
                          bool deliverImmediately) override;
    bool isApplicationRunning(const std::string& bundleIdentifier) override;

    // Another connection owns this program's bus name.
    bool anotherInstanceRuns() override;
    // A method call to the owner of the bus name, waiting at most 10 s for its answer.
    bool reopenRunningInstance(NSErrorPtr* error) override;
    void setReopenHandler(std::function<void()> handler) override;

    struct Impl;

  private:
    explicit DBusSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
