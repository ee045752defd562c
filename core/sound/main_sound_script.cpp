/*
 * Starts the run's music at the stored volume and lets callers hold and resume it. The source is
 * found, or made, through source() each time it is needed, and the pause itself is left to
 * SoundPlayer, which holds the device voice.
 */
#include "core/sound/main_sound_script.h"

#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/sound/sound_clips.h"
#include "core/sound/sound_player.h"
#include "core/sound/sound_volume.h"

namespace zt::core::sound {

engine::AudioSource& MainSoundScript::source() {
  if (auto* own = gameObject().GetComponent<engine::AudioSource>()) return *own;
  auto* added = gameObject().AddComponent<engine::AudioSource>();
  added->clip = std::string(kBgm1);
  added->loop = true;
  return *added;
}

void MainSoundScript::Start() {
  platform::Stores& stores = StoresOf(runtime());
  engine::AudioSource& music = source();
  music.SetVolume(MusicVolume(stores));
  // Stores the checked value: 1.5 becomes 1, and a non-finite number becomes the default.
  keys::Write(stores, keys::soundvolume, EffectVolume(stores));
  if (keys::Read(stores, keys::BGMSelect) == 2) {
    music.clip = std::string(kBgm2);
    music.Play();
  } else if (!music.isPlaying()) {
    // Skipped for a source that already plays, so its track is not started over.
    music.Play();
  }
}

void MainSoundScript::PauseBGM() {
  paused_ = true;
  if (auto* player = SoundPlayer::Existing(runtime())) player->PauseSource(source());
}

void MainSoundScript::UnPauseBGM() {
  paused_ = false;
  if (auto* player = SoundPlayer::Existing(runtime())) player->ResumeSource(source());
}

engine::AudioSource* MainMusicSource(engine::Runtime& runtime) {
  auto* script = MainSoundScript::Existing(runtime);
  return script && !script->isDuplicate() ? &script->source() : nullptr;
}

}  // namespace zt::core::sound
