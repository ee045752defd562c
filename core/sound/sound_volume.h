// The arithmetic of the two stored volumes: what a stored value means as a source volume,
// and what a source actually sounds at.
#pragma once

#include "engine/audio_source.h"

namespace zt::platform {
struct Stores;
}

namespace zt::core::sound {

// A stored volume as a source volume: clamped to 0..1; a value that is not a number (a
// damaged store) means `fallback`.
float StoredVolume(float stored, float fallback);
// "soundvolume" (default 1) and "bgmvolume" (default 0.8) as source volumes.
float EffectVolume(const platform::Stores& stores);
float MusicVolume(const platform::Stores& stores);
// What the device plays a source's own clip at: nothing while muted.
float AudibleVolume(const engine::AudioSource& source);

}  // namespace zt::core::sound
