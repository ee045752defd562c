/*
 * Renders one frame in memory and can write it out as a PNG. The surface is the only thing that
 * outlives the drawing: the renderer is destroyed before it is handed over, and saving frees it
 * whether or not the file was written.
 */
#include "app/frontend/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "app/frontend/scene_renderer.h"

namespace zt::app {

SDL_Surface* DrawToSurface(engine::Runtime& runtime, const std::string& fontPath) {
  const int w = static_cast<int>(runtime.screenSize().x), h = static_cast<int>(runtime.screenSize().y);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    runtime.log().Error(std::string("screenshot: no surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    runtime.log().Error(std::string("screenshot: no renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  {
    // The inner block ends the scene and its text and art caches while the SDL renderer they were
    // given still exists.
    SceneRenderer scene(renderer, fontPath);
    scene.Draw(runtime);
    // SDL may queue draw calls; presenting carries them out, so the surface holds the whole
    // picture.
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  return surface;
}

bool SaveScreenshot(engine::Runtime& runtime, const std::string& fontPath, const std::string& file) {
  SDL_Surface* surface = DrawToSurface(runtime, fontPath);
  if (!surface) return false;
  const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) runtime.log().Error("screenshot: cannot write " + file + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace zt::app
