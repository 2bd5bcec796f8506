#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pictures_ahead.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/vector_picture.hpp"
#include "sdl_text.hpp"

namespace tilerise::desktop {

// Fills `width` × `height` pixels (within the clip) with the quad of `corners`
// (top left, top right, bottom right, bottom left) whose top corners share one
// colour and bottom corners another, as SDL_RenderGeometry fills it. By rows:
// SDL's software fill of such a quad is the same along each row, so SDL fills
// one column and each row is filled flat from it, at a twentieth of the cost
// of the blended fill (only for SDL's software renderer; with translucent
// corners, only over pixels that are the same along each row).
void FillDownwardGradient(SDL_Renderer* renderer, const SDL_Vertex* corners, int width, int height,
                          bool byRows);

// Rasterises the runtime's draw list with an SDL renderer: triangles and picture
// quads through SDL_RenderGeometry, text runs from a cache of rendered textures.
// The list's pixels have their origin at the bottom-left; SDL's at the top-left.
class SdlRenderer {
  public:
    static constexpr size_t kTextCacheLimit = 256;
    static constexpr size_t kPlateCacheLimit = 64;
    // The game's vector pictures drawn at their shown size: up to this many
    // sizes kept, none above this many pixels.
    static constexpr size_t kSizedPictureCacheLimit = 96;
    static constexpr int kSizedPictureLimit = 512;

    // `ahead`, if any, holds pictures already painted: they are taken from it.
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts,
                std::shared_ptr<PicturesAhead> ahead = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to the list's colour and draws every command, back to front. On
    // SDL's software renderer, whose window keeps its pixels between frames,
    // only the parts of the window where the list differs from the last one
    // drawn are drawn again (the same pixels as drawing it all).
    void Draw(const rt::DrawList& list);
    // The window's pixels drawn again by the last Draw, as a share of all of them.
    float LastDrawnShare() const { return drawnShare_; }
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

    // One thing the painter draws: a triangle of a triangle run, or a command.
    struct Part {
        uint64_t hash = 0;
        SDL_Rect box{0, 0, 0, 0};  // the window's pixels it may touch
        uint32_t command = 0;
        int triangle = -1;  // of the command's; -1: the whole command
        // Drawn the same inside any clip: not through SDL's scaled copy, which
        // samples differently when part of it is cut away.
        bool clipSafe = true;
    };

    // Past this share of the window, a frame is drawn whole.
    static constexpr double kWholeShare = 0.6;
    // How far ahead a part is looked for in the other list when two differ.
    static constexpr size_t kLookAhead = 48;

    SDL_Rect BoxOf(const rt::DrawVertex* v, size_t n, int height) const;
    SDL_Rect Clamped(float x0, float y0, float x1, float y1) const;
    // `likeShown`: the window shows the last list at this size and clear colour.
    void DrawAll(const rt::DrawList& list, int height, bool likeShown);
    void Clear();
    // How many of the list's first commands the kept pixels show; 0: none.
    size_t BaseKept(const rt::DrawList& list) const;
    // Keeps the window's pixels as those of the list's first `count` commands.
    void KeepBase(const rt::DrawList& list, size_t count);
    void RestoreBase(SDL_Surface* surface, const SDL_Rect& area);
    void DrawCommand(const rt::DrawCommand& command, int height);
    void MakeParts(const rt::DrawList& list, int height, std::vector<Part>& parts);
    bool SamePart(const Part& before, const Part& now, const rt::DrawList& list) const;
    // `kept`: the list's first commands copied from the kept pixels, not drawn.
    std::vector<SDL_Rect> ChangedRegions(const rt::DrawList& list, size_t kept);
    void DrawRegion(const rt::DrawList& list, int height, const SDL_Rect& region, size_t kept);
    void DrawTriangles(const rt::DrawCommand& command, int height,
                       const std::vector<int>* only = nullptr);
    // Untextured triangles straight into the window's pixels where SDL's
    // software renderer draws there; false: left for SDL_RenderGeometry.
    bool FillOwn(const SDL_Vertex* vertices, int count, bool blend, const int* indices = nullptr);
    // A texture copied at its own size, tinted `mod`, as SDL_RenderCopyF would
    // to `dst`, straight into the window's pixels; false: left for SDL.
    bool CopyOwn(SDL_Texture* texture, const SDL_FRect& dst, SDL_Color mod);
    // The window's pixels, SDL's drawing done, where they can be drawn into.
    SDL_Surface* OwnPixels();
    void DrawImage(const rt::DrawCommand& command, int height);
    bool DrawShaped(const rt::DrawCommand& command, int height);
    // A quad standing upright on the screen, as the interface lays out its plates.
    static bool Upright(const rt::DrawCommand& command);
    void DrawRounded(float x0, float y0, float x1, float y1, float r, SDL_Color c);
    void DrawBackdrop(SDL_Color tint, SDL_Color clear);
    void PaintBackdrop(SDL_Color tint);
    void ForgetBackdrop();
    void DrawText(const rt::DrawCommand& command, int height);
    const CachedText* PlaceText(const rt::DrawCommand& command, int height, SDL_FRect* dst);
    SDL_Texture* Picture(const std::string& name);
    bool HasDrawing(const std::string& name) const;
    // A white rounded plate of this size in pixels, made once per size.
    SDL_Texture* Plate(int width, int height, float r);
    bool DrawVectorPictureAtSize(const rt::DrawCommand& command, int height);
    SDL_Texture* SizedPicture(const rt::VectorPicture& picture, int size);
    void ForgetSizedPictures();
    const CachedText* Text(const std::string& text, int pixels);

    SDL_Renderer* renderer_;
    std::shared_ptr<FontSet> fonts_;
    std::shared_ptr<PicturesAhead> ahead_;
    std::set<std::string> drawable_;                // the names with a drawing
    std::map<std::string, SDL_Texture*> pictures_;  // drawn so far; null: a flat quad
    std::unordered_map<std::string, CachedText> texts_;
    // Width, height and corner radius in quarter pixels.
    using PlateKey = std::tuple<int, int, int>;
    std::map<PlateKey, SDL_Texture*> plates_;
    std::map<std::pair<std::string, int>, SDL_Texture*> sized_;  // name and size in pixels
    std::list<std::string> textUse_;                             // most recent first
    // The backdrop painted once at the window's size, tint and clear colour.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        SDL_Color tint{0, 0, 0, 0};
        SDL_Color clear{0, 0, 0, 0};
    };
    Backdrop backdrop_;
    // The window's pixels with the list's first commands drawn (see BaseKept),
    // rows packed, and those commands; none: nothing kept.
    struct Base {
        std::vector<unsigned char> pixels;
        std::vector<rt::DrawCommand> commands;
        int width = 0;
        int height = 0;
        SDL_Color clear{0, 0, 0, 0};
    };
    Base base_;
    SDL_Color clear_{0, 0, 0, 255};
    // What the window shows: the list last drawn and its parts. Kept only
    // where the window keeps its pixels (SDL's software renderer).
    bool keepsPixels_ = false;
    bool whole_ = true;  // the next frame is drawn whole
    rt::DrawList shown_;
    std::vector<Part> parts_, next_;
    std::vector<int> only_;
    float drawnShare_ = 1.0f;
    SDL_Rect clip_{0, 0, 0, 0};  // the region being drawn again; empty: none
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tilerise::desktop
