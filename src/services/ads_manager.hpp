#pragma once

#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"

namespace tilerise {

// Where showing ads will live; this build shows none.
class AdsManager : public SingletonBehaviour<AdsManager> {
  public:
    static constexpr std::string_view kClassName = "AdsManager";
};

}  // namespace tilerise
