// The game in a desktop window. SDL events become the runtime's pointer input and clicks
// on the interface, losing the focus sends the app to the background and regaining it
// brings it back, a drag or the wheel over a list scrolls it, and every frame ticks the runtime and draws it. The renderer's logical
// size is the game's screen, so a window of any size shows the whole screen letterboxed
// and pointer events arrive in screen pixels wherever the window is and however large.
// The log says when a match begins and when its result shows, and, when asked, every text
// that appears on screen.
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

 private:
  void SetBackground(bool background);
  void PointerPressed(engine::Vec2 screen);
  void PointerMoved(engine::Vec2 screen);
  void PointerReleased(engine::Vec2 screen);
  // One log line when a match begins and one when its result shows, for whoever watches
  // the game from outside (the real-window test, a person reading the log).
  void ReportMatch();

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
};

// Opens a window sized to fit this desktop, plays in it until it is closed, and closes it.
// 0 when the player closed it, 1 when no window could be made (with a line on stderr).
int PlayInWindow(engine::Runtime& runtime, const GameWindowOptions& options);

}  // namespace zt::app
