/*
 * Keeps playback as plain state: Play and PlayOneShot both report through Record, while Update
 * adds up frame time to end a clip whose length is known.
 */
#include "engine/audio_source.h"

#include "engine/math.h"
#include "engine/runtime.h"

namespace zt::engine {

void AudioSource::SetVolume(float volume) { volume_ = Clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  playing_ = true;
  playedTime_ = 0.0f;
  Record(clip, volume_);
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::PlayOneShot(std::string_view oneShotClip, float volumeScale) {
  // The scale multiplies the source volume: 0.5 with a scale of 0.4 is recorded as 0.2.
  Record(oneShotClip, volume_ * Clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::Record(std::string_view played, float playedVolume) {
  ++playCount_;
  lastClip_ = std::string(played);
  lastVolume_ = playedVolume;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::Update() {
  if (!playing_ || loop || clipLength <= 0.0f) return;
  playedTime_ += runtime().time().deltaTime;
  if (playedTime_ >= clipLength) playing_ = false;
}

}  // namespace zt::engine
