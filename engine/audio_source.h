// A sound source on an object, as data: which clip, how loud, whether it loops, and what was
// played (a count and the last clip), so tests can tell a sound was started. The front end
// watches `playCount()` to start the real sound.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

namespace zt::engine {

class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;  // plays the clip whenever the source becomes enabled
  // Length of `clip` in seconds; 0 when unknown, and then a clip plays until Stop.
  float clipLength = 0.0f;

  float volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float volume);

  void Play();
  void Stop();
  // Plays `oneShotClip` over whatever plays, without changing `clip` or `isPlaying()`.
  void PlayOneShot(std::string_view oneShotClip, float volumeScale = 1.0f);

  bool isPlaying() const { return playing_; }
  // Every Play and PlayOneShot so far.
  int playCount() const { return playCount_; }
  const std::string& lastClip() const { return lastClip_; }
  // Volume of the last play, its scale and the source volume included.
  float lastVolume() const { return lastVolume_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Record(std::string_view played, float playedVolume);

  float volume_ = 1.0f;
  bool playing_ = false;
  float playedTime_ = 0.0f;
  int playCount_ = 0;
  std::string lastClip_;
  float lastVolume_ = 0.0f;
};

}  // namespace zt::engine
