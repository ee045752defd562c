/*
 * Tracks whether an effect is playing: Play restarts the clock and counts the start, Stop ends it,
 * and Update ends a timed run by itself.
 */
#include "engine/particle_system.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::engine {

void ParticleSystem::Play(bool withChildren) {
  playing_ = true;
  playedTime_ = 0.0f;
  ++playCount_;
  if (!withChildren) return;
  for (Transform* child : transform().children())
    for (ParticleSystem* ps : child->gameObject().GetComponents<ParticleSystem>()) ps->Play(true);
}

void ParticleSystem::Stop(bool withChildren) {
  playing_ = false;
  if (!withChildren) return;
  for (Transform* child : transform().children())
    for (ParticleSystem* ps : child->gameObject().GetComponents<ParticleSystem>()) ps->Stop(true);
}

void ParticleSystem::OnEnable() {
  // Children are left out, since each system has its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  // Only a non-looping system with a positive duration runs out.
  if (!playing_ || loop || duration <= 0.0f) return;
  playedTime_ += runtime().time().deltaTime;
  if (playedTime_ >= duration) playing_ = false;
}

}  // namespace zt::engine
