#include "platform/services/interface_reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <utility>

namespace rt {

NetworkReachability InterfaceReachability::Status() const {
    return FromInterfaces(ReadInterfaces());
}

NetworkReachability InterfaceReachability::FromInterfaces(
    const std::vector<NetworkInterfaceAddress>& list) {
    for (const NetworkInterfaceAddress& a : list) {
        const bool usable = (a.flags & IFF_UP) != 0 && (a.flags & IFF_RUNNING) != 0 &&
                            (a.flags & IFF_LOOPBACK) == 0;
        const bool addressed = a.family == AF_INET || a.family == AF_INET6;
        if (usable && addressed) return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceAddress> InterfaceReachability::ReadInterfaces() {
    std::vector<NetworkInterfaceAddress> out;
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) return out;
    for (const ifaddrs* it = first; it != nullptr; it = it->ifa_next) {
        NetworkInterfaceAddress a;
        a.name = it->ifa_name != nullptr ? it->ifa_name : "";
        a.flags = it->ifa_flags;
        a.family = it->ifa_addr != nullptr ? it->ifa_addr->sa_family : AF_UNSPEC;
        out.push_back(std::move(a));
    }
    freeifaddrs(first);
    return out;
}

}  // namespace rt
