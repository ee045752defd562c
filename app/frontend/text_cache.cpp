/*
 * Renders a text once for its size and packed colour, then reuses the texture while it stays in
 * use. Get finds or creates the entry and marks it used; EndFrame drops unmarked entries and
 * clears the other marks, so a texture must be asked for again before the next EndFrame to survive
 * it. The textures belong to renderer_, so the cache has to be destroyed before the renderer.
 */
#include "app/frontend/text_cache.h"

#include <filesystem>

namespace zt::app {

namespace {
uint32_t Pack(engine::Color c) {
  // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, so half-transparent white packs to
  // 0xFFFFFF80.
  auto b = [](float v) { return static_cast<uint32_t>(engine::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath) : renderer_(renderer), fontPath_(std::move(fontPath)) {
  fontOk_ = (TTF_WasInit() || TTF_Init() == 0) && std::filesystem::exists(fontPath_);
}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* TextCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  // A failed open is stored as nullptr too, so that size is not tried again.
  fonts_[pixelSize] = f;
  return f;
}

SDL_Texture* TextCache::Get(const std::string& text, int pixelSize, engine::Color color, int* w, int* h) {
  // On nullptr, w and h are left as they were.
  if (text.empty() || !fontOk_ || pixelSize <= 0) return nullptr;
  Key key{text, pixelSize, Pack(color)};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    const SDL_Color c{static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                      static_cast<Uint8>(color.b * 255), static_cast<Uint8>(color.a * 255)};
    // Wrap width 0 breaks lines at newlines alone.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, 0);
    if (!s) return nullptr;
    Entry e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
    it = entries_.emplace(key, e).first;
  }
  it->second.used = true;
  *w = it->second.w;
  *h = it->second.h;
  return it->second.texture;
}

void TextCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace zt::app
