// A particle effect on an object, as data: whether it plays, how often it was started and
// how densely it emits. The front end draws the particles; the game only starts and stops.
#pragma once

#include "engine/component.h"

namespace zt::engine {

class ParticleSystem : public Component {
 public:
  float emissionRate = 10.0f;  // particles per second
  // Seconds one run emits; a looping or 0-duration system plays until Stop.
  float duration = 0.0f;
  bool loop = true;
  bool playOnAwake = false;    // plays whenever the system becomes enabled

  // Like the engine's effects, starting or stopping a system also does it to the systems
  // on its children unless told otherwise.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float playedTime_ = 0.0f;
  int playCount_ = 0;
};

}  // namespace zt::engine
