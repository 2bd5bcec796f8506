#include "platform/services/reachability.hpp"

#include "platform/services/services.hpp"

namespace rt {

const char* NetworkReachabilityName(NetworkReachability status) {
    switch (status) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

bool ReachabilityConnectivityQuery::IsActiveNetworkConnectedOrConnecting() const {
    return Services::Reachability().Status() != NetworkReachability::NotReachable;
}

}  // namespace rt
