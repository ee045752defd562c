/*
 * Imitates a sound device in memory: clips are kept by name, and Play records a voice holding the
 * clip's name, a clamped volume and a state that Pause, Resume and Stop then change. Voices are
 * never erased, and calls with an unknown id do nothing.
 */
#include "platform/audio.h"

#include <algorithm>

namespace zt::platform {

namespace {

float Clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0

}  // namespace

bool RecordingAudio::LoadClip(std::string_view name, const PcmClip& clip) {
  if (name.empty() || clip.samples.empty() || clip.sampleRate <= 0) return false;
  clips_.insert_or_assign(std::string(name), clip);
  return true;
}

bool RecordingAudio::HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

VoiceId RecordingAudio::Play(std::string_view clip, float volume, bool loop) {
  if (!HasClip(clip)) return kNoVoice;
  const VoiceId id = next_++;
  voices_[id] = Voice{std::string(clip), Clamp01(volume), loop, State::Playing};
  return id;
}

void RecordingAudio::SetVolume(VoiceId id, float volume) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = Clamp01(volume);
}

// Acts on a playing voice only, as Resume acts on a paused one, so a stopped voice stays stopped.
void RecordingAudio::Pause(VoiceId id) {
  if (auto it = voices_.find(id); it != voices_.end() && it->second.state == State::Playing) it->second.state = State::Paused;
}

void RecordingAudio::Resume(VoiceId id) {
  if (auto it = voices_.find(id); it != voices_.end() && it->second.state == State::Paused) it->second.state = State::Playing;
}

void RecordingAudio::Stop(VoiceId id) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.state = State::Stopped;
}

const RecordingAudio::Voice* RecordingAudio::voice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

// Ids rise with each Play and the map iterates by id, which is what puts the result in start
// order.
std::vector<VoiceId> RecordingAudio::VoicesOf(std::string_view clip) const {
  std::vector<VoiceId> out;
  for (const auto& [id, v] : voices_)
    if (v.clip == clip) out.push_back(id);
  return out;
}

}  // namespace zt::platform
