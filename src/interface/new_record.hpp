#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Announces a new record on the end-of-run screen: the header shows when the
// run's score is the best ever and not 0, and a run ended before it: the first
// run starts from the tutorial's points with no best to beat.
class NewRecord : public rt::Component {
  public:
    rt::GameObject* newRecordHeader = nullptr;

  protected:
    void Awake() override;
};

}  // namespace tilerise
