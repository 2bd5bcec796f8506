#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Sets up the obscured-value kit's file storage (nothing is kept there; the
// save file is separate) and notes when the kit reports tampered or foreign
// data. Lives across scene loads.
class StorageKitInitializer : public rt::Component {
  public:
    // Raised by either integrity signal; nothing else follows from it.
    bool dataIntegrityViolated = false;

    // "OnNoAdsRefresh", which nothing sends at present.
    void OnNoAdsRefresh();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Where a report of the violation would go; analytics has no event for it yet.
    void ReportIntegrityViolation() {}
};

}  // namespace tilerise
