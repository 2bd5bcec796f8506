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

// The keyboard's focus on the board: a ring over one cell, moved a cell at a
// time (KeyControls turns the keys into these calls), and a tap on the cell
// under it. The tap takes the pointer's own path from the ray cast on, so the
// rules, the refusals and the energy cannot tell the two apart. The ring stays
// hidden until the first key, and a pointer press hides it again: someone
// playing by touch never sees it.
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
    // One cell along (dx, dy); while hidden it only shows the ring, where it
    // was left (else in the middle): a move the player has not seen the start
    // of would surprise them.
    void Move(int dx, int dy);
    // Enter: shows a hidden ring, else taps under it.
    void Activate();
    // Shows the ring on that node's cell (a replay points at its next tap).
    void ShowOn(const GridNode* node);
    void Hide();

  protected:
    void Awake() override;
    // The ring follows its cell's block as it grows or sinks.
    void Update() override;

  private:
    void PlaceRing();
    // Shows the ring; false when it was hidden (or there is no board).
    bool ShowFocus();

    rt::Ref<rt::SpriteRenderer> ring_;
    bool shown_ = false;
    bool placed_ = false;  // cell_ has been chosen once
    FocusCell cell_{};
};

}  // namespace tilerise
