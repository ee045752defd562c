// A runtime's frame as the screenshot path draws it (SDL's software renderer on a surface,
// no display), with the reads the screen tests make: a pixel in the game's coordinates
// (origin bottom left), and where two pictures differ. Pictures are saved into the test's
// directory and, when ZT_SCREENSHOT_DIR is set, there too, for a person to look at.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/frontend/scene_renderer.h"
#include "engine/math.h"
#include "engine/runtime.h"

namespace zt::app::testing {

inline constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class Picture {
 public:
  explicit Picture(engine::Runtime& runtime) {
    const engine::Vec2 size = runtime.screenSize();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    if (SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_)) {
      {
        SceneRenderer scene(renderer, kFont);
        scene.Draw(runtime);
        SDL_RenderPresent(renderer);
      }
      SDL_DestroyRenderer(renderer);
      drawn_ = true;
    }
  }
  ~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return drawn_; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }

  // The colour at a point of the game's screen; black outside it.
  SDL_Color At(engine::Vec2 p) const {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 255};
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + (surface_->h - 1 - y) * surface_->pitch;
    const Uint8* px = row + x * 4;
    return {px[0], px[1], px[2], 255};
  }

  // Writes NAME into `dir` and into ZT_SCREENSHOT_DIR when that is set; false when a write failed.
  bool Save(const std::filesystem::path& dir, const std::string& name) const {
    bool ok = IMG_SavePNG(surface_, (dir / name).c_str()) == 0;
    if (const char* keep = std::getenv("ZT_SCREENSHOT_DIR"); keep && *keep) {
      std::error_code ec;
      std::filesystem::create_directories(keep, ec);
      ok = IMG_SavePNG(surface_, (std::filesystem::path(keep) / name).c_str()) == 0 && ok;
    }
    return ok;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  bool drawn_ = false;
};

inline bool Near(SDL_Color c, engine::Color want, int tolerance = 6) {
  auto close = [&](Uint8 got, float w) { return std::abs(static_cast<float>(got) - w * 255.0f) <= tolerance; };
  return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
}

inline bool Differ(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; }

// Where two pictures of one screen differ: the box around every differing pixel and how many
// there are; nothing when they are the same.
struct Difference {
  engine::Rect box;
  int pixels = 0;
};
inline std::optional<Difference> DifferenceOf(const Picture& a, const Picture& b) {
  int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1, count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
      if (!Differ(a.At(p), b.At(p))) continue;
      ++count;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  if (count == 0) return std::nullopt;
  const engine::Vec2 lo{static_cast<float>(x0), static_cast<float>(y0)}, hi{static_cast<float>(x1 + 1), static_cast<float>(y1 + 1)};
  return Difference{{(lo + hi) * 0.5f, hi - lo}, count};
}

inline bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.0f) {
  const engine::Vec2 ilo = inner.center - inner.size * 0.5f, ihi = inner.center + inner.size * 0.5f;
  const engine::Vec2 olo = outer.center - outer.size * 0.5f, ohi = outer.center + outer.size * 0.5f;
  return ilo.x >= olo.x - slack && ilo.y >= olo.y - slack && ihi.x <= ohi.x + slack && ihi.y <= ohi.y + slack;
}

}  // namespace zt::app::testing
