// The animated pop-up panel: opening brings it in front of everything on screen, shows the
// dimming background (restarting its fade) and scales the contents in; closing hides the
// background at once and scales the contents out. Each gives a haptic while the player has
// haptics on.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "platform/haptics.h"

namespace zt::core {

class QZPopUp : public engine::Component {
 public:
  static constexpr float kOpenDuration = 0.2f;   // seconds
  static constexpr float kCloseDuration = 0.1f;  // seconds

  engine::ObjectRef backgroundPanel;  // dims what lies behind; fades in on every open
  engine::ObjectRef contents;         // the panel that scales in and out
  float backgroundFadeDuration = 0.2f;  // seconds of the background's own fade

  void PopUp() { PopUp(1.0f, kOpenDuration); }
  void PopUp(float scale) { PopUp(scale, kOpenDuration); }
  void PopUp(float scale, float duration);
  // Shows the contents at scale 1 at once.
  void ShowNoPopUp();
  void Close();

 private:
  void ShowBackground();
  void Haptic(platform::HapticKind kind);

  float backgroundAlpha_ = -1.0f;  // the panel's own alpha, read at the first open
};

}  // namespace zt::core
