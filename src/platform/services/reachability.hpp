#pragma once

namespace rt {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

const char* NetworkReachabilityName(NetworkReachability status);

// Whether a network interface is usable; says nothing about any server answering.
class IReachability {
  public:
    virtual ~IReachability() = default;
    virtual NetworkReachability Status() const = 0;
};

// Reachable over the local network until told otherwise.
class HeadlessReachability : public IReachability {
  public:
    NetworkReachability Status() const override { return status_; }
    void SetStatus(NetworkReachability status) { status_ = status; }
    void SetReachable(bool reachable) {
        status_ = reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                            : NetworkReachability::NotReachable;
    }

  private:
    NetworkReachability status_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// The system's "is the active network connected or connecting?" question (no
// active network counts as no).
class IConnectivityQuery {
  public:
    virtual ~IConnectivityQuery() = default;
    virtual bool IsActiveNetworkConnectedOrConnecting() const = 0;
};

// Where the system has no such service: answered from the reachability
// installed in Services at the moment of the question.
class ReachabilityConnectivityQuery : public IConnectivityQuery {
  public:
    bool IsActiveNetworkConnectedOrConnecting() const override;
};

}  // namespace rt
