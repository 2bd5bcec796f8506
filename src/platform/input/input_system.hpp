#pragma once

namespace rt {

class World;

// Device input fed by the front-end, turned into actions at the start of a frame.
class InputSystem {
  public:
    explicit InputSystem(World& world) : world_(world) {}
    void Process() {}

  private:
    World& world_;
};

}  // namespace rt
