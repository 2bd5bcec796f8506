#pragma once

#include <glm/vec3.hpp>

#include "platform/app/screen.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rt {
class Transform;
}  // namespace rt

namespace tilerise {

// Fits the game camera to the board on screen and the screen's shape. The
// board of play is shown as large as the safe area's width and the height
// between the display's bands allow (FitPlay), and halfway between the bands;
// on a 9:16 screen that is the zoom of orthoSize16_9, as authored. Where the
// screen is wide enough, the buttons stand beside the board (ButtonsBeside)
// and the board takes their band's height too. A board narrower than play's
// (the tutorial's) is shown close up. The fit follows the board, the screen's
// size and its safe area (a window can be resized, a phone turned).
// OrthoSizeFor is the plain width-to-aspect zoom of orthoSize16_9 and
// orthoSize20_9, without bands.
class CameraResolution : public rt::Component {
  public:
    float orthoSize16_9 = 0.0f;  // overwritten at creation
    float orthoSize20_9 = 0.0f;  // overwritten at creation
    rt::Transform* Camera = nullptr;
    int width = 0;

    // The orthographic size for a board `boardWidth` cells wide on a screen of
    // the given pixels; the rule Awake applies, kept pure so it can be checked.
    static float OrthoSizeFor(int boardWidth, int screenWidth, int screenHeight);
    // The close-up of a small board: it spans kCloseUpWidth of the screen's
    // width, or kCloseUpHeight of its height where that is less.
    static constexpr float kCloseUpWidth = 0.6f;
    static constexpr float kCloseUpHeight = 0.36f;
    // How far the close-up looks below the board's centre, in cells: the
    // board stands higher, leaving room for the hand and caption under it.
    static constexpr float kCloseUpDrop = 0.75f;
    static float CloseUpOrthoSizeFor(int columns, int rows, int screenWidth, int screenHeight);

    // The board of play between the display's bands: the score and taps at
    // the top of the safe area, the buttons at its bottom, in canvas units of a
    // canvas authored for canvasReference (0: no band). Set by the scene.
    float hudHeight = 0.0f;
    float buttonsHeight = 0.0f;
    float canvasReferenceWidth = 1080.0f;
    float canvasReferenceHeight = 1920.0f;

    // On a screen wide enough, the buttons stand at the board's sides instead
    // of under it, and the board takes the height they leave: besideWidth is
    // the room a button needs at a side (canvas units; 0: never beside), and
    // besideFloor the band kept under the board then.
    float besideWidth = 0.0f;
    float besideFloor = 0.0f;
    // Keeps the buttons' band under the board on every shape, wide ones too:
    // a bar laid over that band (a replay's) then covers no row of the board.
    void KeepButtonsUnder(bool keep) {
        if (keepUnder_ != keep) fittedNodes_ = -1;
        keepUnder_ = keep;
    }
    // After each fit of the board of play: whether the buttons stand beside
    // it, and where the board is drawn (screen pixels, origin bottom-left).
    bool ButtonsBeside() const { return beside_; }
    // Whether the screen is wide enough for them, even while they are kept
    // under the board (KeepButtonsUnder).
    bool WideEnoughForBeside() const { return wide_; }
    const rt::UiRect& BoardOnScreen() const { return boardOnScreen_; }

    // Room kept free around the board of play, in cells: at each side (more on
    // a 9:16 screen, less on a taller one, whose width is scarce), and between
    // it and each band.
    static constexpr float kSideRoom16_9 = 0.3125f;
    static constexpr float kSideRoomTall = 0.08f;
    static constexpr float kBandRoom = 0.35f;

    // What the board of play needs of the view: its columns, and its extent
    // along the camera's up from the camera's authored position (world units;
    // the tops of its blocks included).
    struct PlayBoard {
        int columns = 5;
        float viewBottom = -3.0f;
        float viewTop = 3.0f;
    };
    // Where the bands leave room on the screen, in pixels from the bottom, and
    // how wide the safe area is.
    struct Room {
        int screenWidth = 0;
        int screenHeight = 0;
        float safeWidth = 0.0f;
        float scale = 1.0f;   // screen pixels per canvas unit
        float bottom = 0.0f;  // the buttons' band's top edge
        float top = 0.0f;     // the display's band's lower edge
    };
    struct PlayFit {
        float size = 5.0f;  // orthographic size
        float lift = 0.0f;  // along the camera's up, from its authored position
    };
    // The board as large as the width and the room between the bands allow,
    // centred between the bands: the rule Refit applies, kept pure.
    static PlayFit FitPlay(const PlayBoard& board, const Room& room);
    // The room the bands leave on this screen, the buttons under the board or
    // beside it.
    Room RoomOn(const rt::ScreenInfo& screen, bool beside) const;
    // Where the board stands on the screen at that fit, and whether buttons
    // besideWidth wide find room at both its sides.
    static rt::UiRect BoardRectAt(const PlayBoard& board, const PlayFit& fit, int screenWidth,
                                  int screenHeight);
    bool RoomBeside(const rt::UiRect& board, const rt::ScreenInfo& screen) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Refit();
    int fittedNodes_ = -1;
    glm::vec3 home_{0.0f};  // the camera's authored position
    int fittedScreenWidth_ = -1;
    int fittedScreenHeight_ = -1;
    rt::PixelRect fittedSafeArea_{};
    bool beside_ = false;
    bool keepUnder_ = false;
    bool wide_ = false;
    rt::UiRect boardOnScreen_{};
};

}  // namespace tilerise
