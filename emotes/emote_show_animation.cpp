/*
 * Pops an object in and out by tweening its scale, with one tween handle kept so that a change of
 * direction kills the running tween first. Otherwise two tweens would drive the same scale.
 */
#include "emotes/emote_show_animation.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace zt::emotes {

void EmoteShowAnimation::Awake() { gameObject().transform().SetLocalScale({0.0f, 0.0f}); }

void EmoteShowAnimation::Restart() {
  tween_.Kill();
  gameObject().transform().SetLocalScale({0.0f, 0.0f});
  tween_ = runtime().tweens().Scale(gameObject(), 1.0f, duration).SetEase(engine::Ease::OutBack);
  shown_ = true;
}

void EmoteShowAnimation::PlayBackwards() {
  tween_.Kill();
  tween_ = runtime().tweens().Scale(gameObject(), 0.0f, duration).SetEase(engine::Ease::InBack);
  shown_ = false;
}

}  // namespace zt::emotes
