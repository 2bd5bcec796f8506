#include "interface/camera_resolution.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"

namespace tilerise {

namespace {

constexpr float kAspect16_9 = 9.0f / 16.0f;
// The aspect span between a 9:16 and a 9:19.5 screen, negative since the taller
// screen is narrower; rounded once to a float so every device gets the same t.
constexpr float kAspectSpan = static_cast<float>(9.0 / 19.5 - 9.0 / 16.0);

struct Sizes {
    float size16_9;
    float size20_9;
};

Sizes SizesFor(int boardWidth) {
    return {static_cast<float>(std::max(boardWidth, 5)), static_cast<float>(boardWidth + 1)};
}

float Fit(const Sizes& s, int screenWidth, int screenHeight) {
    // Narrow boards (under 4 cells) keep the 9:16 zoom on every screen.
    if (s.size16_9 > s.size20_9) return s.size16_9;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float t = std::clamp((aspect - kAspect16_9) / kAspectSpan, 0.0f, 1.0f);
    return s.size16_9 + (s.size20_9 - s.size16_9) * t;
}

// The board of play as the camera sees it: its nodes' cells, each from its
// face on the board to the top of a block standing on it. Without nodes, the
// configured board around the grid's origin.
CameraResolution::PlayBoard PlayBoardOf(const std::vector<GridNode*>* nodes, int width, int height,
                                        const glm::vec3& camera, const glm::vec3& up) {
    CameraResolution::PlayBoard board;
    board.columns = width;
    // A block of a middling number: the tallest stand a little higher, the
    // room around the board takes that.
    const float depth = Tile::BlockDepth(3);
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    auto take = [&](glm::vec2 centre) {
        for (float dy : {-0.5f, 0.5f}) {
            for (float z : {0.0f, -depth}) {
                const float v = glm::dot(glm::vec3(centre.x, centre.y + dy, z) - camera, up);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    };
    if (nodes != nullptr && !nodes->empty()) {
        for (const GridNode* n : *nodes)
            take({n->Position().x, n->Position().y});
    } else {
        const float half = 0.5f * static_cast<float>(std::max(height, 1) - 1);
        take({0.0f, -half});
        take({0.0f, half});
    }
    board.viewBottom = lo;
    board.viewTop = hi;
    return board;
}

}  // namespace

float CameraResolution::OrthoSizeFor(int boardWidth, int screenWidth, int screenHeight) {
    return Fit(SizesFor(boardWidth), screenWidth, screenHeight);
}

float CameraResolution::CloseUpOrthoSizeFor(int columns, int rows, int screenWidth,
                                            int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return static_cast<float>(std::max(columns, 1));
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // The view is 2 x size high and 2 x size x aspect wide, in cells.
    const float byWidth = static_cast<float>(columns) / (2.0f * kCloseUpWidth * aspect);
    const float byHeight = static_cast<float>(rows) / (2.0f * kCloseUpHeight);
    return std::max(byWidth, byHeight);
}

CameraResolution::PlayFit CameraResolution::FitPlay(const PlayBoard& board, const Room& room) {
    PlayFit fit;
    if (room.screenWidth <= 0 || room.screenHeight <= 0) return fit;
    const float h = static_cast<float>(room.screenHeight);
    const float aspect = static_cast<float>(room.screenWidth) / h;
    const float t = std::clamp((aspect - kAspect16_9) / kAspectSpan, 0.0f, 1.0f);
    const float side = kSideRoom16_9 + (kSideRoomTall - kSideRoom16_9) * t;
    // Pixels per world unit are h / (2 x size): the size at which the board
    // with its room just fills the safe area's width, and the room between
    // the bands.
    const float across = static_cast<float>(board.columns) + 2.0f * side;
    const float byWidth = room.safeWidth > 0.0f ? across * h / (2.0f * room.safeWidth) : 0.0f;
    const float band = std::max(room.top - room.bottom, 1.0f);
    const float along = board.viewTop - board.viewBottom + 2.0f * kBandRoom;
    const float byHeight = along * h / (2.0f * band);
    fit.size = std::max(byWidth, byHeight);
    // The board's middle onto the middle between the bands.
    const float perUnit = h / (2.0f * fit.size);
    const float middle = 0.5f * (board.viewBottom + board.viewTop);
    const float target = 0.5f * (room.bottom + room.top) - 0.5f * h;  // pixels from the centre
    fit.lift = middle - target / perUnit;
    return fit;
}

rt::UiRect CameraResolution::BoardRectAt(const PlayBoard& board, const PlayFit& fit,
                                         int screenWidth, int screenHeight) {
    const float h = static_cast<float>(screenHeight);
    const float perUnit = h / (2.0f * fit.size);
    const float width = static_cast<float>(board.columns) * perUnit;
    return {0.5f * (static_cast<float>(screenWidth) - width),
            0.5f * h + (board.viewBottom - fit.lift) * perUnit, width,
            (board.viewTop - board.viewBottom) * perUnit};
}

bool CameraResolution::RoomBeside(const rt::UiRect& board, const rt::ScreenInfo& screen) const {
    if (besideWidth <= 0.0f) return false;
    const Room room = RoomOn(screen, true);
    const rt::PixelRect& safe = screen.safeArea;
    const float left = board.xMin() - safe.x;
    const float right = safe.x + safe.width - board.xMax();
    return std::min(left, right) >= besideWidth * room.scale;
}

CameraResolution::Room CameraResolution::RoomOn(const rt::ScreenInfo& screen, bool beside) const {
    Room room;
    room.screenWidth = screen.width;
    room.screenHeight = screen.height;
    const rt::PixelRect& safe = screen.safeArea;
    room.safeWidth = safe.width;
    // The canvas's scale, as the interface's canvases work it out.
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    float scale = w / canvasReferenceWidth;
    if (canvasReferenceHeight > 0.0f) scale = std::min(scale, h / canvasReferenceHeight);
    room.scale = scale;
    room.bottom = safe.y + (beside ? besideFloor : buttonsHeight) * scale;
    room.top = safe.y + safe.height - hudHeight * scale;
    return room;
}

void CameraResolution::Awake() {
    width = LevelsConfiguration::instance().Width;
    const Sizes sizes = SizesFor(width);
    orthoSize16_9 = sizes.size16_9;
    orthoSize20_9 = sizes.size20_9;
    if (Camera != nullptr) home_ = Camera->position();
    Refit();
}

void CameraResolution::Update() {
    Refit();
}

void CameraResolution::Refit() {
    if (Camera == nullptr) return;
    rt::Camera* cam = Camera->gameObject().GetComponent<rt::Camera>();
    if (cam == nullptr) return;
    const rt::ScreenInfo& screen = world().screen();
    // A board is made whole in one go: its node count tells one board from the
    // next, so the nodes are counted out only when it moves.
    const GridManager* grid = FindInScene<GridManager>();
    const int nodes = grid != nullptr ? static_cast<int>(grid->Nodes.size()) : 0;
    if (nodes == fittedNodes_ && screen.width == fittedScreenWidth_ &&
        screen.height == fittedScreenHeight_ && screen.safeArea == fittedSafeArea_)
        return;
    fittedNodes_ = nodes;
    fittedScreenWidth_ = screen.width;
    fittedScreenHeight_ = screen.height;
    fittedSafeArea_ = screen.safeArea;
    // The board on screen in distinct node columns and rows; none yet is the
    // board of play.
    int columns = width;
    int rows = 0;
    if (nodes > 0) {
        std::set<float> xs, ys;
        for (const GridNode* n : grid->Nodes) {
            xs.insert(n->Position().x);
            ys.insert(n->Position().y);
        }
        columns = static_cast<int>(xs.size());
        rows = static_cast<int>(ys.size());
    }
    const bool closeUp = columns < width && rows > 0;
    beside_ = false;
    wide_ = false;
    if (closeUp) {
        cam->orthographicSize = CloseUpOrthoSizeFor(columns, rows, screen.width, screen.height);
        Camera->SetPosition(home_ - glm::vec3(0.0f, kCloseUpDrop, 0.0f));
        return;
    }
    const PlayBoard board =
        PlayBoardOf(nodes > 0 ? &grid->Nodes : nullptr, width,
                    LevelsConfiguration::instance().Height, home_, Camera->up());
    // The buttons beside the board where the board, grown into their band,
    // still leaves them room at both sides; else under it.
    PlayFit fit = FitPlay(board, RoomOn(screen, true));
    boardOnScreen_ = BoardRectAt(board, fit, screen.width, screen.height);
    wide_ = RoomBeside(boardOnScreen_, screen);
    beside_ = !keepUnder_ && wide_;
    if (!beside_) {
        fit = FitPlay(board, RoomOn(screen, false));
        boardOnScreen_ = BoardRectAt(board, fit, screen.width, screen.height);
    }
    cam->orthographicSize = fit.size;
    Camera->SetPosition(home_ + Camera->up() * fit.lift);
}

}  // namespace tilerise
