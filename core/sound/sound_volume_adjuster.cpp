/*
 * Sets the sound source on its own object to the stored effect volume; without a source it logs a
 * debug line and changes nothing.
 */
#include "core/sound/sound_volume_adjuster.h"

#include "core/services.h"
#include "core/sound/sound_volume.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"

namespace zt::core::sound {

void SoundVolumeAdjuster::Adust() {
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  if (!source) {
    runtime().log().Debug("SoundVolumeAdjuster: \"" + gameObject().name() + "\" has no sound source");
    return;
  }
  source->SetVolume(EffectVolume(StoresOf(runtime())));
}

}  // namespace zt::core::sound
