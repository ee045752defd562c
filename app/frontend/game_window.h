// The game in a desktop window. SDL events become the runtime's pointer input and clicks
// on the interface, losing the focus sends the app to the background and regaining it
// brings it back, a drag or the wheel over a list scrolls it, and every frame ticks the runtime and draws it. The renderer's logical
// size is the game's screen, so a window of any size shows the whole screen letterboxed
// and pointer events arrive in screen pixels wherever the window is and however large.
// The log says when a match begins and when its result shows, and, when asked, every text
// that appears on screen. A frame whose picture would be the one already on screen is not
// drawn: the runtime still ticks at its rate, only the drawing is skipped.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "app/frontend/scene_renderer.h"
#include "app/frontend/sdl_input.h"
#include "app/frontend/sdl_text_input.h"
#include "app/frontend/shown_text_log.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/pointer_scroll.h"

namespace zt::app {

struct GameWindowOptions {
  std::string fontPath;
  bool touchDevice = false;  // the game reads touches: the mouse stands in for a finger
  bool logShownTexts = false;  // a log line for each text that appears, changes or leaves
  bool drawEveryFrame = false;  // no skipped frames: what frames cost without the skip
  bool logFrameCosts = false;   // a log line every 300 frames with what a frame cost, part by part
};

// Processor seconds spent on the frames so far, part by part, and how many frames were drawn.
// Physics is the engine's own steady-clock measure of its fixed steps, taken from the tick.
struct FrameCosts {
  int64_t frames = 0, drawn = 0;
  double logic = 0.0;    // the runtime's tick without its fixed steps
  double physics = 0.0;  // fixed updates and physics steps
  double drawing = 0.0;  // listing the picture, drawing it and presenting it, of which
  double listing = 0.0;  // building the frame's list (every frame, drawn or not)
  double presenting = 0.0;  // SDL_RenderPresent, where a software GL rasterises
};

class GameWindow {
 public:
  // `renderer` stays the caller's; its logical size becomes the runtime's screen size.
  GameWindow(engine::Runtime& runtime, SDL_Renderer* renderer, GameWindowOptions options);

  // One SDL event, as SDL_PollEvent hands it.
  void Handle(const SDL_Event& event);
  // One frame of `dt` seconds: the runtime's tick, then the picture.
  void Frame(float dt);
  // Polls events and runs frames at most 60 a second until the window is closed.
  void Run();

  bool closed() const { return closed_; }
  bool inBackground() const { return background_; }
  const FrameCosts& costs() const { return costs_; }

 private:
  void SetBackground(bool background);
  void PointerPressed(engine::Vec2 screen);
  void PointerMoved(engine::Vec2 screen);
  void PointerReleased(engine::Vec2 screen);
  // One log line when a match begins and one when its result shows, for whoever watches
  // the game from outside (the real-window test, a person reading the log).
  void ReportMatch();
  void ReportCosts();

  engine::Runtime& runtime_;
  SDL_Renderer* renderer_;
  SceneRenderer scene_;
  SdlInput input_;
  SdlTextInput textInput_;  // typing into the focused text field
  std::optional<ShownTextLog> shownTexts_;
  // The interface element the pointer went down on: a click needs the release on it too.
  engine::ObjectRef pressedOn_;
  engine::PointerScroll scroll_;  // a press on a list that may turn into a drag of it
  engine::ObjectRef reportedMatch_;  // the match controller the lines below were about
  bool reportedStart_ = false, reportedEnd_ = false;
  bool background_ = false;
  bool closed_ = false;
  const bool drawEveryFrame_, logFrameCosts_;
  // The window's contents are lost or resized: the next frame is drawn whatever it shows.
  bool mustDraw_ = true;
  uint64_t shownHash_ = 0;  // the picture on screen
  FrameCosts costs_, reported_;
};

// Opens a window sized to fit this desktop, plays in it until it is closed, and closes it.
// 0 when the player closed it, 1 when no window could be made (with a line on stderr).
int PlayInWindow(engine::Runtime& runtime, const GameWindowOptions& options);

}  // namespace zt::app
