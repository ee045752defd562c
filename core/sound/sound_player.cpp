/*
 * Turns the state of the sound sources into device voices. LateUpdate first drops the records of
 * sources whose objects are gone, then passes the remaining sources to Follow, which compares a
 * source's play count with the last one seen to start, adjust or stop its voice. The voice id of a
 * one-shot is not kept, so it cannot be paused or stopped from here.
 */
#include "core/sound/sound_player.h"

#include <vector>

#include "core/sound/sound_clips.h"
#include "core/sound/sound_volume.h"
#include "engine/runtime.h"

namespace zt::core::sound {

platform::Audio& AudioOf(engine::Runtime& rt) {
  if (auto* audio = rt.services().Get<platform::Audio>()) return *audio;
  return rt.services().Set<platform::Audio>(std::make_shared<platform::RecordingAudio>());
}

SoundPlayer& EnableSound(engine::Runtime& rt, std::shared_ptr<platform::Audio> audio) {
  // Goes in first, because a newly made player loads the clips into the adapter it finds.
  if (audio) rt.services().Set<platform::Audio>(std::move(audio));
  return SoundPlayer::Instance(rt);
}

platform::Audio* SoundPlayer::audio() { return runtime().services().Get<platform::Audio>(); }

void SoundPlayer::OnInstanceAwake() {
  platform::Audio& device = AudioOf(runtime());
  for (const NamedClip& named : SynthesiseBuiltInClips())
    if (!device.LoadClip(named.name, named.clip))
      runtime().log().Debug("sound: the device refused the clip \"" + std::string(named.name) + "\"");
}

void SoundPlayer::OnInstanceDestroy() {
  for (auto& [source, tracked] : tracked_) StopVoice(tracked);
  tracked_.clear();
}

platform::VoiceId SoundPlayer::PlayClip(std::string_view clip, float volume, bool loop) {
  platform::Audio* device = audio();
  if (!device) return platform::kNoVoice;
  if (!device->HasClip(clip)) {
    if (unknownClips_.emplace(clip).second) runtime().log().Debug("sound: no clip \"" + std::string(clip) + "\"");
    return platform::kNoVoice;
  }
  return device->Play(clip, volume, loop);
}

void SoundPlayer::StopVoice(Tracked& tracked) {
  if (platform::Audio* device = audio(); device && tracked.voice != platform::kNoVoice) device->Stop(tracked.voice);
  tracked.voice = platform::kNoVoice;
  tracked.paused = false;
}

void SoundPlayer::StartOwnClip(engine::AudioSource& source, Tracked& tracked) {
  // Ends the earlier voice before its id is overwritten, so a source played again never holds two;
  // this also clears the pause.
  StopVoice(tracked);
  tracked.voice = PlayClip(source.clip, AudibleVolume(source), source.loop);
}

void SoundPlayer::Follow(engine::AudioSource& source, Tracked& tracked) {
  const bool live = source.enabled() && source.gameObject().activeInHierarchy();
  // Only the fact of a change counts: three plays since the last frame start one sound, the
  // latest.
  if (source.playCount() != tracked.seenPlays) {
    // Noted even for a source that is not live, so a play made while it was inactive is not heard
    // when it becomes active.
    tracked.seenPlays = source.playCount();
    // Play leaves the source playing its own clip; anything else was a one-shot.
    if (!live) {
    } else if (source.isPlaying() && source.lastClip() == source.clip) {
      StartOwnClip(source, tracked);
    } else if (!source.mute) {
      PlayClip(source.lastClip(), source.lastVolume(), false);
    }
  }
  if (tracked.voice == platform::kNoVoice) return;
  if (!live || !source.isPlaying()) {
    StopVoice(tracked);
    return;
  }
  // Passes on changes of volume and mute each frame, except while the voice is held.
  if (platform::Audio* device = audio(); device && !tracked.paused) device->SetVolume(tracked.voice, AudibleVolume(source));
}

void SoundPlayer::LateUpdate() {
  // Sources that went away first: their voices end, and a new source at a reused address
  // starts afresh.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    auto object = it->second.object.lock();
    if (!object || object->destroyed()) {
      StopVoice(it->second);
      // Goes on from the iterator erase returns, as the erased one is no longer valid.
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  runtime().ForEachObject([&](engine::GameObject& go) {
    if (go.destroyed()) return;
    for (engine::AudioSource* source : go.GetComponents<engine::AudioSource>()) {
      // Keeps the existing record of a known source, and with it the voice and the play count.
      auto [it, added] = tracked_.try_emplace(source);
      if (added) it->second.object = go.weak_from_this();
      Follow(*source, it->second);
    }
  });
}

void SoundPlayer::PauseSource(const engine::AudioSource& source) {
  auto it = tracked_.find(&source);
  platform::Audio* device = audio();
  // With nothing to hold, `paused` stays false and a later ResumeSource does nothing.
  if (!device || it == tracked_.end() || it->second.voice == platform::kNoVoice) return;
  device->Pause(it->second.voice);
  it->second.paused = true;
}

void SoundPlayer::ResumeSource(const engine::AudioSource& source) {
  auto it = tracked_.find(&source);
  platform::Audio* device = audio();
  if (!device || it == tracked_.end() || !it->second.paused) return;
  device->Resume(it->second.voice);
  it->second.paused = false;
}

}  // namespace zt::core::sound
