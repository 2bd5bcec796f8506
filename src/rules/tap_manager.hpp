#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "platform/sequence/sequence.hpp"
#include "rules/run_presenter.hpp"

namespace rt {
struct RaycastHit;
}

namespace tilerise {

class GridNode;

// Decides which taps count, spends a unit of energy per tap and hands the tapped
// node on to merge resolution. Owns the run's energy: every change arrives as
// "OnTapUpdate", and an announced 0 ends the run unless the tap that spent the
// last unit is the one announcing it (merge resolution then gets its say).
class TapManager : public SingletonBehaviour<TapManager> {
  public:
    static constexpr std::string_view kClassName = "TapManager";

    int EnergyLeft() const { return energyLeft; }
    void SetEnergyLeft(int value) { energyLeft = value; }
    // The one way play changes the run's energy: the new amount is stored, then
    // announced ("OnTapUpdate"), so the count never depends on the tap handler
    // hearing its own announcement. What the announcement triggers (the lose
    // window at 0, the plain refresh after a spend) is judged against the
    // amount before the change, as for an amount announced from outside.
    void SetEnergy(int value);

    // Set only while the tap that spent the last unit announces 0.
    bool messageFromHere = false;
    // Handed in with the scene: opens the new-highest-number reward.
    std::shared_ptr<RunPresenter> presenter;

    // Whether a tap on this node would count: not a missing node or an empty
    // one, not the biggest number on the board and, during the tutorial, not a
    // 2 or a 6. Asks and changes nothing else.
    bool AcceptsTap(const GridNode* node) const;
    // "OnClick": refuses misses and what AcceptsTap refuses; otherwise spends a
    // unit and announces "OnTapUpdate", "OnGridUpdate" and "OnUpdateColliders".
    void CheckTap(const rt::RaycastHit& hit);
    // "OnTapUpdate".
    void UpdateEnergy(int value);
    // "OnNewBiggestNumber": newHighest is false for the upkeep's threshold notice.
    void OnNewBiggestNumber(int number, bool newHighest);

    void AddOneEnergy();
    void AddEnergyFromRVOrIAP(int amount);
    // True while energy given at once by a reward is still being counted in.
    bool GrantingEnergy() const;
    // One unit at once, then one every 0.35 s (the last wait included).
    rt::Sequence AddEnergyInSequence(int amount);
    // Stores exactly one free reshuffle.
    static void AddReshuffle();
    void DEV_AddEnergyRV();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartEnergyGrant(int amount);

    int energyLeft = 0;
    // The changes being announced now, innermost last: the amount each was
    // made to and the amount before it (an announcement may start another).
    struct EnergyChange {
        int to = 0;
        int from = 0;
        bool heard = false;
    };
    std::vector<EnergyChange> announcing_;
    std::vector<rt::SequenceId> energyGrants_;
};

}  // namespace tilerise
