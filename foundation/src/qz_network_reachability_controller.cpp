// QZNetworkReachabilityController: targets, status and the polling notifier.
#include "foundation/qz_network_reachability_controller.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "platform/main_loop.h"
#include "platform/notification_center.h"

namespace foundation {

namespace {

std::mutex& probeMutex() {
    static std::mutex mu;
    return mu;
}
std::shared_ptr<ReachabilityProbe>& installedProbe() {
    static std::shared_ptr<ReachabilityProbe> probe;
    return probe;
}

sockaddr_storage ipv4(const char* dotted) {
    sockaddr_storage s{};
    auto* in = reinterpret_cast<sockaddr_in*>(&s);
    in->sin_family = AF_INET;
    inet_pton(AF_INET, dotted, &in->sin_addr);
    return s;
}

}  // namespace

std::shared_ptr<ReachabilityProbe> currentReachabilityProbe() {
    std::lock_guard<std::mutex> lock(probeMutex());
    return installedProbe() ? installedProbe() : systemReachabilityProbe();
}

void setReachabilityProbe(std::shared_ptr<ReachabilityProbe> probe) {
    std::lock_guard<std::mutex> lock(probeMutex());
    installedProbe() = std::move(probe);
}

QZNetworkReachabilityController::Ptr
QZNetworkReachabilityController::networkReachabilityControllerWithAddress(const sockaddr* address) {
    if (!address) return nullptr;
    Target t;
    if (address->sa_family == AF_INET)
        std::memcpy(&t.address, address, sizeof(sockaddr_in));
    else if (address->sa_family == AF_INET6)
        std::memcpy(&t.address, address, sizeof(sockaddr_in6));
    else
        return nullptr;
    return Ptr(new QZNetworkReachabilityController(std::move(t)));
}

QZNetworkReachabilityController::Ptr
QZNetworkReachabilityController::networkReachabilityControllerWithHostName(const std::string& hostName) {
    if (hostName.empty()) return nullptr;
    Target t;
    t.host = hostName;
    return Ptr(new QZNetworkReachabilityController(std::move(t)));
}

QZNetworkReachabilityController::Ptr
QZNetworkReachabilityController::networkReachabilityControllerForInternetConnection() {
    sockaddr_storage s = ipv4("0.0.0.0");
    return networkReachabilityControllerWithAddress(reinterpret_cast<const sockaddr*>(&s));
}

QZNetworkReachabilityController::Ptr
QZNetworkReachabilityController::networkReachabilityControllerForLocalWiFi() {
    sockaddr_storage s = ipv4("169.254.0.0");
    return networkReachabilityControllerWithAddress(reinterpret_cast<const sockaddr*>(&s));
}

bool QZNetworkReachabilityController::checkWithAddress(const sockaddr* address) {
    auto c = networkReachabilityControllerWithAddress(address);
    return c && c->status() != 0;
}
bool QZNetworkReachabilityController::checkWithHostName(const std::string& hostName) {
    auto c = networkReachabilityControllerWithHostName(hostName);
    return c && c->status() != 0;
}
bool QZNetworkReachabilityController::checkForInternetConnection() {
    auto c = networkReachabilityControllerForInternetConnection();
    return c && c->status() != 0;
}
bool QZNetworkReachabilityController::checkForLocalWiFi() {
    auto c = networkReachabilityControllerForLocalWiFi();
    return c && c->status() != 0;
}

QZNetworkReachabilityController::~QZNetworkReachabilityController() {
    stopNotifier();
}

std::optional<std::uint32_t> QZNetworkReachabilityController::flags() const {
    auto probe = currentReachabilityProbe();
    return target_.host ? probe->flagsForHost(*target_.host) : probe->flagsForAddress(target_.address);
}

std::int64_t QZNetworkReachabilityController::status() const {
    auto f = flags();
    return f && (*f & kReachabilityFlagReachable) ? 1 : 0;
}

bool QZNetworkReachabilityController::connectionRequired() const {
    auto f = flags();
    return f && (*f & kReachabilityFlagConnectionRequired);
}

bool QZNetworkReachabilityController::startNotifier() {
    std::lock_guard<std::mutex> lock(mu_);
    if (watching_) return false;
    watching_ = true;
    watcher_ = std::thread([this] { watch(); });
    return true;
}

void QZNetworkReachabilityController::stopNotifier() {
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!watching_) return;
        watching_ = false;
        t = std::move(watcher_);
    }
    cv_.notify_all();
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    if (t.joinable()) t.detach();
}

void QZNetworkReachabilityController::watch() {
    std::weak_ptr<QZNetworkReachabilityController> weakSelf = weak_from_this();
    std::optional<std::uint32_t> last = flags();
    std::unique_lock<std::mutex> lock(mu_);
    while (watching_) {
        cv_.wait_for(lock, std::chrono::duration<double>(pollInterval_.load()), [&] { return !watching_; });
        if (!watching_) break;
        lock.unlock();
        std::optional<std::uint32_t> now = flags();
        if (now != last) {
            last = now;
            platform::MainLoop::main().post([weakSelf] {
                if (auto self = weakSelf.lock())
                    platform::NotificationCenter::defaultCenter().postNotification(
                        kQZNetworkReachabilityChangedNotification, platform::Value(self));
            });
        }
        lock.lock();
    }
}

std::string QZNetworkReachabilityController::description() const {
    if (target_.host) return "<QZNetworkReachabilityController host " + *target_.host + ">";
    char text[INET6_ADDRSTRLEN] = "?";
    if (target_.address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&target_.address)->sin_addr, text,
                  sizeof text);
    else
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&target_.address)->sin6_addr, text,
                  sizeof text);
    return std::string("<QZNetworkReachabilityController address ") + text + ">";
}

}  // namespace foundation
