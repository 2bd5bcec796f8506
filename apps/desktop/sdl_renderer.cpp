#include "sdl_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "sdl_pictures.hpp"

namespace tilerise::desktop {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToColor(const glm::vec4& c) {
    return SDL_Color{Channel(c.x), Channel(c.y), Channel(c.z), Channel(c.w)};
}

// The list's y and v both grow upwards; SDL's grow downwards. Vertex colours
// already carry the command's tint.
SDL_Vertex ToVertex(const rt::DrawVertex& v, int height) {
    SDL_Vertex out;
    out.position = SDL_FPoint{v.position.x, static_cast<float>(height) - v.position.y};
    out.color = ToColor(v.color);
    out.tex_coord = SDL_FPoint{v.uv.x, 1.0f - v.uv.y};
    return out;
}

// The interface's pictures; anything else draws flat.
const char* const kPictureNames[] = {"button", "card", "plus", "video", "hand", "icons:4"};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const char* name : kPictureNames)
        pictures_[name] = MakePicture(renderer_, name);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, texture] : pictures_) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    for (auto& [key, text] : texts_)
        SDL_DestroyTexture(text.texture);
}

void SdlRenderer::Draw(const rt::DrawList& list) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const SDL_Color clear = ToColor(list.clearColor);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    for (const rt::DrawCommand& command : list.commands) {
        switch (command.kind) {
            case rt::DrawCommand::Kind::Triangles:
                DrawTriangles(command, height);
                break;
            case rt::DrawCommand::Kind::Image:
                DrawImage(command, height);
                break;
            case rt::DrawCommand::Kind::Text:
                DrawText(command, height);
                break;
        }
    }
}

void SdlRenderer::DrawTriangles(const rt::DrawCommand& command, int height) {
    const size_t n = command.vertices.size() / 3 * 3;
    if (n == 0) return;
    vertices_.clear();
    for (size_t i = 0; i < n; ++i)
        vertices_.push_back(ToVertex(command.vertices[i], height));
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(n), nullptr, 0);
}

void SdlRenderer::DrawImage(const rt::DrawCommand& command, int height) {
    if (command.vertices.size() < 4 || command.color.w <= 0.0f) return;
    vertices_.clear();
    for (size_t i = 0; i < 4; ++i)
        vertices_.push_back(ToVertex(command.vertices[i], height));
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_Texture* texture = command.texture.empty() ? nullptr : Picture(command.texture);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), 4, kQuad, 6);
}

SDL_Texture* SdlRenderer::Picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    pictures_.emplace(name, nullptr);  // flat from now on, without asking again
    return nullptr;
}

const SdlRenderer::CachedText* SdlRenderer::Text(const std::string& text, int pixels) {
    std::string key = std::to_string(pixels);
    key += '\n';
    key += text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        textUse_.splice(textUse_.begin(), textUse_, it->second.use);
        return &it->second;
    }
    TTF_Font* font = fonts_->At(pixels);
    if (font == nullptr) return nullptr;
    // White, so one texture serves every colour and fade through the colour mod.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    CachedText entry;
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = texture;
    if (texts_.size() >= kTextCacheLimit) {
        auto oldest = texts_.find(textUse_.back());
        SDL_DestroyTexture(oldest->second.texture);
        texts_.erase(oldest);
        textUse_.pop_back();
    }
    textUse_.push_front(key);
    entry.use = textUse_.begin();
    return &texts_.emplace(std::move(key), entry).first->second;
}

void SdlRenderer::DrawText(const rt::DrawCommand& command, int height) {
    if (command.text.empty() || command.size <= 0 || command.color.w <= 0.0f) return;
    const int pixels = FontSet::PixelSize(command.size);
    const CachedText* text = Text(command.text, pixels);
    if (text == nullptr) return;
    const SDL_Color c = ToColor(command.color);
    SDL_SetTextureColorMod(text->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(text->texture, c.a);
    // The run's box is one line (1.2 em) tall; the glyphs sit centred in it.
    const float scale = command.size / static_cast<float>(pixels);
    const float w = static_cast<float>(text->width) * scale;
    const float h = static_cast<float>(text->height) * scale;
    const float line = 1.2f * command.size;
    const float top = static_cast<float>(height) - (command.origin.y + line) + (line - h) * 0.5f;
    const SDL_FRect dst{command.origin.x, top, w, h};
    SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
}

}  // namespace tilerise::desktop
