#pragma once

#include <memory>
#include <utility>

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

// Reachable over the local network until told otherwise. Given a real source
// (a scripted desktop window), it answers as that source does until a script
// sets the status, so a window can be driven offline on a machine that is not.
class HeadlessReachability : public IReachability {
  public:
    HeadlessReachability() = default;
    explicit HeadlessReachability(std::shared_ptr<const IReachability> real)
        : real_(std::move(real)) {}
    NetworkReachability Status() const override {
        if (set_ || !real_) return status_;
        return real_->Status();
    }
    void SetStatus(NetworkReachability status) {
        status_ = status;
        set_ = true;
    }
    void SetReachable(bool reachable) {
        SetStatus(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                            : NetworkReachability::NotReachable);
    }

  private:
    std::shared_ptr<const IReachability> real_;
    NetworkReachability status_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool set_ = false;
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
