// The screen gallery: every screen and pop-up of the game in a known state, by name, for
// `--screen NAME` and for the layout tests that walk them all. A screen is a device (or two,
// for a match) built as the game builds its own, with in-memory stores, a fixed clock and
// fixed network time, no HTTP client and an in-process room service: nothing is contacted.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"

struct SDL_Surface;

namespace zt::server {
class LoopbackRoomHub;
}

namespace zt::app::gallery {

struct ScreenOptions {
  std::string device = "iphone-x";  // iphone-x, ipad, android, desktop
  std::string lang = "English";     // a name LocalizeManager knows
};

// One screen, live: the device that shows it, and whatever keeps it running (the room hub
// and the opponent of a match).
class GalleryScreen {
 public:
  GalleryScreen();
  ~GalleryScreen();
  GalleryScreen(const GalleryScreen&) = delete;
  GalleryScreen& operator=(const GalleryScreen&) = delete;

  engine::Runtime& runtime() { return *device_; }
  // The object that must be shown and drawn on this screen: its heading or key picture.
  const std::string& keyObject() const { return key_; }

  // For the set-up functions; the hub's log outlives the hub.
  engine::Log hubLog;
  std::shared_ptr<server::LoopbackRoomHub> hub;
  double hubTime = 0.0;
  std::unique_ptr<engine::Runtime> device_;
  std::unique_ptr<engine::Runtime> opponent;
  std::string key_;
};

// Every screen's name, in the gallery's order.
std::vector<std::string> ScreenNames();

// The screen in its state; nullptr (with the reason in `error`) for an unknown name or a
// device that could not be built.
std::unique_ptr<GalleryScreen> OpenScreen(std::string_view name, const ScreenOptions& options, std::string* error = nullptr);

// The screen drawn by the software renderer into a new RGBA surface (the caller frees it);
// nullptr, with the reason in `error`, when it could not be opened or drawn.
SDL_Surface* DrawScreen(std::string_view name, const ScreenOptions& options, const std::string& fontPath,
                        std::string* error = nullptr);

}  // namespace zt::app::gallery
