/*
 * Checks how a list of interface addresses, with one entry per address rather than per interface,
 * becomes a reachability answer. The table test feeds hand-made lists through FromInterfaces, so
 * its results do not depend on the machine. The second test reads the real list from the system
 * and confirms that Status gives the same answer as that rule.
 */
#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "platform/services/interface_reachability.hpp"

namespace {

using rt::InterfaceReachability;
using rt::NetworkInterfaceAddress;
using rt::NetworkReachability;

// An entry needs both flags to count. The table takes away one at a time, leaving IFF_RUNNING or
// IFF_UP alone, and expects NotReachable in both cases.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;

struct Case {
    std::string label;
    std::vector<NetworkInterfaceAddress> list;
    NetworkReachability expected;
};

TEST(InterfaceReachability, ReachableOnlyWithAnAddressedInterfaceOtherThanLoopback) {
    // In the last row eth0 has an address but is not running and wlan0 runs but has just an
    // AF_PACKET entry, so usb0 alone decides the result.
    const std::vector<Case> cases = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only",
         {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET}, {"lo", kUpRunning | IFF_LOOPBACK, AF_INET6}},
         NetworkReachability::NotReachable},
        {"wired with IPv4",
         {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET}, {"eth0", kUpRunning, AF_INET}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wireless with IPv6 only",
         {{"wlan0", kUpRunning, AF_PACKET}, {"wlan0", kUpRunning, AF_INET6}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"up but no address", {{"eth0", kUpRunning, AF_PACKET}}, NetworkReachability::NotReachable},
        {"address on an interface switched off",
         {{"eth0", IFF_RUNNING, AF_INET}},
         NetworkReachability::NotReachable},
        {"address but the cable is out",
         {{"eth0", IFF_UP, AF_INET}},
         NetworkReachability::NotReachable},
        {"one usable among dead ones",
         {{"eth0", IFF_UP, AF_INET},
          {"wlan0", kUpRunning, AF_PACKET},
          {"usb0", kUpRunning, AF_INET}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InterfaceReachability::FromInterfaces(c.list), c.expected) << c.label;
    }
}

TEST(InterfaceReachability, TheSystemListAlwaysHasLoopbackWhichNeverCounts) {
    const std::vector<NetworkInterfaceAddress> list = InterfaceReachability::ReadInterfaces();
    bool sawLoopback = false;
    std::vector<NetworkInterfaceAddress> loopbackOnly;
    for (const auto& a : list) {
        if ((a.flags & IFF_LOOPBACK) != 0) {
            sawLoopback = true;
            loopbackOnly.push_back(a);
        }
    }
    // Guards the next expectation, which would also pass on an empty list because no entries means
    // NotReachable.
    EXPECT_TRUE(sawLoopback);
    EXPECT_EQ(InterfaceReachability::FromInterfaces(loopbackOnly),
              NetworkReachability::NotReachable);
    // The live answer is the rule applied to the live list.
    EXPECT_EQ(InterfaceReachability().Status(), InterfaceReachability::FromInterfaces(list));
}

}  // namespace
