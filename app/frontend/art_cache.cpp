#include "app/frontend/art_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "match/animals/content_file.h"

namespace zt::app {

namespace {

// Rasterised sizes go up in steps of this many pixels: a picture is drawn scaled down a
// little rather than rasterised again for every pixel it grows.
constexpr int kSizeStep = 16;
constexpr int kMaxSide = 4096;

int Step(float pixels) {
  const int n = static_cast<int>(std::ceil(std::max(1.0f, pixels) / kSizeStep)) * kSizeStep;
  return std::min(n, kMaxSide);
}

}  // namespace

bool IsArtName(std::string_view name) {
  return !name.empty() && name.size() <= 64 &&
         std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::string ArtCache::SourceOf(std::string_view name) {
  if (!IsArtName(name)) return {};
  const auto path = match::FindContentFile("art/" + std::string(name) + ".svg");
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ArtCache::~ArtCache() {
  for (auto& [key, texture] : textures_)
    if (texture) SDL_DestroyTexture(texture);
}

bool ArtCache::Has(std::string_view name) {
  auto it = sources_.find(name);
  if (it == sources_.end()) it = sources_.emplace(std::string(name), SourceOf(name)).first;
  return !it->second.empty();
}

SDL_Texture* ArtCache::Get(std::string_view name, float width, float height) {
  if (!Has(name) || width <= 0.0f || height <= 0.0f) return nullptr;
  // The drawing keeps its proportions: it is rasterised to its own shape inside the box.
  const int w = Step(width), h = Step(height);
  const auto key = std::make_tuple(std::string(name), w, h);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  const std::string& source = sources_.find(name)->second;
  SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  textures_.emplace(key, texture);
  return texture;
}

}  // namespace zt::app
