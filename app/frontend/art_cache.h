// The game's own pictures: SVG drawings in content/art/, one file per picture name
// ("setting_icon" is content/art/setting_icon.svg), rasterised by SDL_image at the size they
// are drawn and kept as textures, so they stay crisp at every device scale and are drawn
// from memory every frame after the first. A name without a file is remembered as missing.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace zt::app {

class ArtCache {
 public:
  explicit ArtCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;

  // Whether the picture has a drawing (reads the file once).
  bool Has(std::string_view name);
  // The picture rasterised to fit `width` x `height` pixels (sizes are rounded up to a step,
  // so a picture that grows in a tween is not rasterised every frame); nullptr without one.
  SDL_Texture* Get(std::string_view name, float width, float height);

  // The drawing's text as stored in content/art/NAME.svg; empty without one.
  static std::string SourceOf(std::string_view name);

 private:
  SDL_Renderer* renderer_;
  std::map<std::string, std::string, std::less<>> sources_;  // empty: looked for, missing
  std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;
};

// A picture name as a file name: lower-case letters, digits and '_' only, so no name can
// reach outside content/art/.
bool IsArtName(std::string_view name);

}  // namespace zt::app
