// The system reachability probe on Linux: the resolver for host names, the routing table for addresses.
// Nothing is sent: connect() on a UDP socket only looks the route up.
#include <netdb.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/qz_network_reachability_controller.h"

namespace foundation {

namespace {

// Connecting a UDP socket fails when the kernel finds no route to the address, so success is the
// answer. The length must be the real size of the address and no more than a sockaddr_storage.
bool routeExists(const sockaddr* address, socklen_t length) {
    int fd = ::socket(address->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The address is copied because the port may have to be filled in, and the caller's is const.
    sockaddr_storage target{};
    std::memcpy(&target, address, length);
    // Port 0 cannot be connected to; any port gives the same route.
    if (target.ss_family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&target);
        if (in->sin_port == 0) in->sin_port = htons(9);
    } else if (target.ss_family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&target);
        if (in6->sin6_port == 0) in6->sin6_port = htons(9);
    }
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&target), length) == 0;
    ::close(fd);
    return ok;
}

// Bits of the hexadecimal flags column, tested in both routing files. Flags 0003 have the up bit
// set and the reject bit clear, so such a route counts.
constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

// A usable default route in /proc/net/route (IPv4) or /proc/net/ipv6_route.
bool defaultRouteExists() {
    // If the file cannot be opened, both getline calls fail and the search moves on to IPv6.
    std::ifstream v4("/proc/net/route");
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream in(line);
        std::string iface, destination, gateway, flagsText;
        in >> iface >> destination >> gateway >> flagsText;
        unsigned flags = static_cast<unsigned>(std::strtoul(flagsText.c_str(), nullptr, 16));
        // The destination is printed as eight hexadecimal digits, and all zeros is the default
        // route.
        if (destination == "00000000" && (flags & kRouteUp) && !(flags & kRouteReject)) return true;
    }
    std::ifstream v6("/proc/net/ipv6_route");
    // This file has no header line, so the first line is already a route.
    while (std::getline(v6, line)) {
        std::istringstream in(line);
        std::string destination, prefix, source, sourcePrefix, next, metric, ref, use, flagsText, iface;
        in >> destination >> prefix >> source >> sourcePrefix >> next >> metric >> ref >> use >> flagsText >>
            iface;
        unsigned flags = static_cast<unsigned>(std::strtoul(flagsText.c_str(), nullptr, 16));
        // The default route is 32 zero digits with prefix length 00. Entries on lo are passed
        // over, as they do not lead off the machine.
        if (destination == std::string(32, '0') && prefix == "00" && iface != "lo" && (flags & kRouteUp) &&
            !(flags & kRouteReject))
            return true;
    }
    return false;
}

bool isAnyAddress(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(&a)->sin_addr.s_addr == INADDR_ANY;
    if (a.ss_family == AF_INET6)
        return IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr);
    return false;
}

// Anything but IPv6 gets the IPv4 size.
socklen_t lengthOf(const sockaddr_storage& a) {
    return a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// Keeps no state, and both methods give either the reachable flag or 0, never an empty optional.
class SystemReachabilityProbe : public ReachabilityProbe {
  public:
    std::optional<std::uint32_t> flagsForHost(const std::string& host) override {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Naming one socket type keeps getaddrinfo from listing each address once per type.
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* list = nullptr;
        // A name that does not resolve counts as unreachable, not as unknown. There is no list to
        // free in that case.
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return 0u;
        bool reachable = false;
        // One address with a route is enough, so the loop stops at the first; a host with an
        // unroutable IPv6 address still counts through its IPv4 one.
        for (addrinfo* p = list; p && !reachable; p = p->ai_next)
            reachable = routeExists(p->ai_addr, p->ai_addrlen);
        ::freeaddrinfo(list);
        return reachable ? kReachabilityFlagReachable : 0u;
    }

    std::optional<std::uint32_t> flagsForAddress(const sockaddr_storage& address) override {
        bool reachable = isAnyAddress(address)
                             ? defaultRouteExists()
                             : routeExists(reinterpret_cast<const sockaddr*>(&address), lengthOf(address));
        return reachable ? kReachabilityFlagReachable : 0u;
    }
};

}  // namespace

// Callers share one probe, created on the first call; C++ guarantees that this happens once even
// with several threads.
std::shared_ptr<ReachabilityProbe> systemReachabilityProbe() {
    static std::shared_ptr<ReachabilityProbe> probe = std::make_shared<SystemReachabilityProbe>();
    return probe;
}

}  // namespace foundation
