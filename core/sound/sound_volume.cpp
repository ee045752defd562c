/*
 * Turns stored numbers into usable volumes; both readers go through StoredVolume with their key's
 * own default as the fallback.
 */
#include "core/sound/sound_volume.h"

#include <algorithm>
#include <cmath>

#include "core/keys/key_index.h"

namespace zt::core::sound {

float StoredVolume(float stored, float fallback) {
  // Tested first because std::clamp would let a NaN through; infinity takes the fallback too.
  if (!std::isfinite(stored)) return fallback;
  return std::clamp(stored, 0.0f, 1.0f);
}

float EffectVolume(const platform::Stores& stores) {
  return StoredVolume(keys::Read(stores, keys::soundvolume), keys::soundvolume.def);
}

float MusicVolume(const platform::Stores& stores) {
  return StoredVolume(keys::Read(stores, keys::bgmvolume), keys::bgmvolume.def);
}

float AudibleVolume(const engine::AudioSource& source) { return source.mute ? 0.0f : source.volume(); }

}  // namespace zt::core::sound
