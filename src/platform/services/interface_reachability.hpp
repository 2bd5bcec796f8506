#pragma once

#include <string>
#include <vector>

#include "platform/services/reachability.hpp"

namespace rt {

// One address of a network interface as the system lists it.
struct NetworkInterfaceAddress {
    std::string name;
    unsigned flags = 0;  // IFF_* of the interface
    int family = 0;      // AF_INET, AF_INET6, AF_PACKET...
};

// The desktop's reachability, read from the system's interface list at each
// question: reachable over the local network while an interface other than
// loopback is up and running with an IPv4 or IPv6 address. Like the status it
// stands for, it says nothing about any server answering.
class InterfaceReachability : public IReachability {
  public:
    NetworkReachability Status() const override;

    // The rule alone, over a list of addresses.
    static NetworkReachability FromInterfaces(const std::vector<NetworkInterfaceAddress>& list);
    // The system's current list; empty when it cannot be read.
    static std::vector<NetworkInterfaceAddress> ReadInterfaces();
};

}  // namespace rt
