#pragma once

#include <SDL.h>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.hpp"
#include "sdl_text.hpp"

namespace tilerise::desktop {

// Rasterises the runtime's draw list with an SDL renderer: triangles and picture
// quads through SDL_RenderGeometry, text runs from a cache of rendered textures.
// The list's pixels have their origin at the bottom-left; SDL's at the top-left.
class SdlRenderer {
  public:
    static constexpr size_t kTextCacheLimit = 256;
    static constexpr size_t kPlateCacheLimit = 64;

    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to the list's colour and draws every command, back to front.
    void Draw(const rt::DrawList& list);
    size_t CachedTexts() const { return texts_.size(); }
    // Drops the pictures painted from earlier frames (the render targets' pixels
    // may be gone); the next frame paints them again.
    void Forget();

  private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::list<std::string>::iterator use;
    };

    void DrawTriangles(const rt::DrawCommand& command, int height);
    void DrawImage(const rt::DrawCommand& command, int height);
    bool DrawShaped(const rt::DrawCommand& command, int height);
    void DrawRounded(float x0, float y0, float x1, float y1, float r, SDL_Color c);
    void DrawBackdrop(SDL_Color tint, SDL_Color clear);
    void PaintBackdrop(SDL_Color tint);
    void ForgetBackdrop();
    void DrawText(const rt::DrawCommand& command, int height);
    SDL_Texture* Picture(const std::string& name);
    // A white rounded plate of this size in pixels, made once per size.
    SDL_Texture* Plate(int width, int height, float r);
    const CachedText* Text(const std::string& text, int pixels);

    SDL_Renderer* renderer_;
    std::shared_ptr<FontSet> fonts_;
    std::set<std::string> drawable_;                // the names with a drawing
    std::map<std::string, SDL_Texture*> pictures_;  // drawn so far; null: a flat quad
    std::unordered_map<std::string, CachedText> texts_;
    // Width, height and corner radius in quarter pixels.
    using PlateKey = std::tuple<int, int, int>;
    std::map<PlateKey, SDL_Texture*> plates_;
    std::list<std::string> textUse_;  // most recent first
    // The backdrop painted once at the window's size, tint and clear colour.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        SDL_Color tint{0, 0, 0, 0};
        SDL_Color clear{0, 0, 0, 0};
    };
    Backdrop backdrop_;
    SDL_Color clear_{0, 0, 0, 255};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tilerise::desktop
