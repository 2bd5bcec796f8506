#pragma once

#include <optional>
#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "interface/focus_lattice.hpp"
#include "platform/core/object.hpp"
#include "platform/render/vector_picture.hpp"

namespace rt {
class SpriteRenderer;
}

namespace tilerise {

class GridNode;

// Play without a pointer: the arrow keys (a gamepad's d-pad arrives as the same
// keys) move a ring over the board's cells, Enter or Space taps the cell under
// it. The tap takes the pointer's own path from the ray cast on, so the rules,
// the refusals and the energy cannot tell the two apart. The ring stays hidden
// until the first key, and a pointer press hides it again: someone playing by
// touch never sees it.
class BoardFocus : public SingletonBehaviour<BoardFocus> {
  public:
    static constexpr std::string_view kClassName = "BoardFocus";
    static constexpr std::string_view kRingPicture = "focus_ring";

    // The ring's picture, registered with the others at start-up.
    static rt::VectorPicture RingPicture();

    bool shown() const { return shown_; }
    FocusCell cell() const { return cell_; }
    // The node under the ring, or null (hidden, or no board).
    GridNode* FocusedNode() const;
    // Taps the focused cell as a pointer press over it would; false when the
    // ring is hidden or the board is closed to taps.
    bool TapFocused();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void PlaceRing();

    rt::Ref<rt::SpriteRenderer> ring_;
    bool shown_ = false;
    bool placed_ = false;  // cell_ has been chosen once
    FocusCell cell_{};
};

}  // namespace tilerise
