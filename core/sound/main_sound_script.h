// The music of the whole run: one player on the scene object "MainSoundScript" with its
// sound source. A second copy (the title scene loaded again) destroys its whole object, so
// the first keeps playing across scenes without a restart.
#pragma once

#include <string_view>

#include "engine/audio_source.h"
#include "engine/singleton.h"

namespace zt::core::sound {

class MainSoundScript final : public engine::SingletonComponent<MainSoundScript> {
 public:
  static constexpr std::string_view kInstanceObjectName = "MainSoundScript";

  // Volume "bgmvolume"; "soundvolume" written back; the second track when "BGMSelect" is 2,
  // else the source's own clip.
  void Start() override;
  // Around full-screen videos.
  void PauseBGM();
  void UnPauseBGM();
  bool paused() const { return paused_; }

  // The music source (added with the first track when the object has none).
  engine::AudioSource& source();

 private:
  bool paused_ = false;
};

// The music source of the running game, or nullptr before any title scene made one.
engine::AudioSource* MainMusicSource(engine::Runtime& runtime);

}  // namespace zt::core::sound
