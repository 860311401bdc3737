// QZNetworkReachabilityController: whether a host or an address can be reached now, and a notification when
// that changes. The answer comes from a probe; the system probe resolves host names and asks the kernel's
// routing table (a connected UDP socket, which sends nothing) whether a route leads there, and for the
// "any" address whether a default route exists. Tests install a probe of their own.
//
// The notifier polls the probe on a thread of its own and posts "QZNetworkReachabilityControllerChanged
// Notification" (object: the controller) on the default notification centre from the main loop.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/value.h"

namespace foundation {

inline constexpr const char* kQZNetworkReachabilityChangedNotification =
    "QZNetworkReachabilityControllerChangedNotification";

// Reachability flags.
inline constexpr std::uint32_t kReachabilityFlagReachable = 0x2;
inline constexpr std::uint32_t kReachabilityFlagConnectionRequired = 0x4;

// Reads the reachability flags of a target; nothing when they cannot be read.
class ReachabilityProbe {
  public:
    virtual ~ReachabilityProbe() = default;
    virtual std::optional<std::uint32_t> flagsForHost(const std::string& host) = 0;
    virtual std::optional<std::uint32_t> flagsForAddress(const sockaddr_storage& address) = 0;
};

// The system probe; the one in use; replacing it (null restores the system probe).
std::shared_ptr<ReachabilityProbe> systemReachabilityProbe();
std::shared_ptr<ReachabilityProbe> currentReachabilityProbe();
void setReachabilityProbe(std::shared_ptr<ReachabilityProbe> probe);

class QZNetworkReachabilityController : public platform::Object,
                                        public std::enable_shared_from_this<QZNetworkReachabilityController> {
  public:
    using Ptr = std::shared_ptr<QZNetworkReachabilityController>;

    // Each answers null when no target can be made (null address, unsupported family, empty host name).
    static Ptr networkReachabilityControllerWithAddress(const sockaddr* address);
    static Ptr networkReachabilityControllerWithHostName(const std::string& hostName);
    static Ptr networkReachabilityControllerForInternetConnection();  // 0.0.0.0: any route to the internet
    static Ptr networkReachabilityControllerForLocalWiFi();           // the link-local network 169.254.0.0

    static bool checkWithAddress(const sockaddr* address);
    static bool checkWithHostName(const std::string& hostName);  // may block while the name is resolved
    static bool checkForInternetConnection();
    static bool checkForLocalWiFi();

    ~QZNetworkReachabilityController() override;

    // 1 when the flags can be read and say reachable, else 0.
    std::int64_t status() const;
    bool connectionRequired() const;

    // Starts watching for changes; false when already watching.
    bool startNotifier();
    void stopNotifier();
    // How often the notifier asks the probe (seconds); 2 by default.
    void setPollInterval(double seconds) { pollInterval_ = seconds; }

    std::string description() const override;

  private:
    struct Target {
        std::optional<std::string> host;
        sockaddr_storage address{};
    };
    explicit QZNetworkReachabilityController(Target target) : target_(std::move(target)) {}
    std::optional<std::uint32_t> flags() const;
    void watch();

    const Target target_;
    std::atomic<double> pollInterval_{2.0};
    std::mutex mu_;
    std::condition_variable cv_;
    bool watching_ = false;
    std::thread watcher_;
};

}  // namespace foundation
