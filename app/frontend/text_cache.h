// Turns label text into textures with SDL_ttf, once per (text, size, colour), so a frame
// of unchanged labels costs no font work. Uses the CJK font so Japanese and Korean show.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/math.h"

namespace zt::app {

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer, std::string fontPath);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool fontAvailable() const { return fontOk_; }
  // The texture of `text` (owned by the cache) and its size; nullptr for empty text.
  SDL_Texture* Get(const std::string& text, int pixelSize, engine::Color color, int* w, int* h);
  // Drops textures not used since the last call; called once a frame.
  void EndFrame();

 private:
  TTF_Font* Font(int pixelSize);
  using Key = std::tuple<std::string, int, uint32_t>;
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool used = false;
  };
  SDL_Renderer* renderer_;
  std::string fontPath_;
  bool fontOk_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
};

}  // namespace zt::app
