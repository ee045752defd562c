// The pop of an emote animal or a send button: played forwards it grows the object into
// view, played backwards it shrinks it away again. Restarting mid-way starts from nothing.
#pragma once

#include "engine/component.h"
#include "engine/tween/tween.h"

namespace zt::emotes {

class EmoteShowAnimation final : public engine::Component {
 public:
  float duration = 0.3f;

  void Awake() override;
  void Restart();
  void PlayBackwards();
  // Grown, or growing, into view.
  bool shown() const { return shown_; }

 private:
  engine::Tween tween_;
  bool shown_ = false;
};

}  // namespace zt::emotes
