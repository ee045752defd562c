/*
 * Flies one burst image away from where it was placed, then destroys its object. MoveImage queues
 * the whole run in one go, two tweens and two delayed calls offset by the same actionDelay, so
 * that field has to be set before the call.
 */
#include "emotes/emote_image_controller.h"

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace zt::emotes {

void EmoteImageController::Start() {
  if (auto* sound = gameObject().GetComponent<engine::AudioSource>())
    sound->SetVolume(sound->volume() * core::keys::Read(core::StoresOf(runtime()), core::keys::soundvolume));
}

void EmoteImageController::MoveImage(float move_distance_x, bool me) {
  engine::GameObject& go = gameObject();
  engine::TweenManager& tweens = runtime().tweens();
  go.transform().SetLocalScale({0.0f, 0.0f});
  // Across and up always add up to kRise: a distance of 110 goes 110 sideways and 220 up, 240 goes
  // 240 sideways and 90 up. Only x changes sign for the opponent.
  const float dx = me ? move_distance_x : -move_distance_x;
  tweens.MoveLocal(go, {dx, kRise - move_distance_x}, kFlySeconds)
      .SetRelative()
      .SetEase(engine::Ease::OutQuad)
      .SetDelay(actionDelay);
  tweens.Scale(go, engine::Vec2{me ? 1.0f : -1.0f, 1.0f}, kGrowSeconds).SetEase(engine::Ease::OutQuad).SetDelay(actionDelay);
  engine::ComponentExtension::DelayMethod(*this, actionDelay, [this] { PlaySound(); });
  engine::ComponentExtension::DelayMethod(*this, actionDelay + kLifeAfterDelay, [this] { DestroySelf(); });
}

void EmoteImageController::PlaySound() {
  if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Play();
}

void EmoteImageController::DestroySelf() { runtime().Destroy(gameObject()); }

}  // namespace zt::emotes
