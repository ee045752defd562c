/*
 * Plays named clips through SDL_mixer, each voice on one of a fixed set of channels. Opening reads
 * the device's real format, loading converts clips to it, and playing hands out a fresh id
 * recorded against the channel it got. The later calls on a voice look that id up first and do
 * nothing when no channel holds it any more.
 */
#include "app/frontend/sdl_mixer_audio.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"

namespace zt::app {

namespace {

constexpr int kVoices = 16;

// Negative and NaN volumes fail the comparison and become 0; the added half rounds to nearest.
// With the mixer's maximum of 128, 0.7 gives 89.6 and so 90.
int MixVolume(float volume) {
  return static_cast<int>(std::clamp(volume > 0.0f ? volume : 0.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::shared_ptr<SdlMixerAudio> SdlMixerAudio::Open(engine::Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Info(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log.Info(std::string("sound: the mixer could not open the device (") + Mix_GetError() + "); playing silent");
    // Balances the init above, since no object exists yet whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::shared_ptr<SdlMixerAudio> audio(new SdlMixerAudio(log));
  // The device may have opened with other values than those asked for, and LoadClip must convert
  // to the real ones.
  Mix_QuerySpec(&audio->rate_, &audio->format_, &audio->channels_);
  Mix_AllocateChannels(kVoices);
  audio->owners_.assign(kVoices, platform::kNoVoice);
  return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
  // After SDL_Quit the device is gone already: only our memory is left to free.
  const bool deviceOpen = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  // Channels must stop before the chunks they read are freed.
  if (deviceOpen) Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) {
    if (deviceOpen) Mix_FreeChunk(clip.chunk);
    else SDL_free(clip.chunk);
  }
  if (!deviceOpen) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::LoadClip(std::string_view name, const platform::PcmClip& clip) {
  if (name.empty() || clip.samples.empty() || clip.sampleRate <= 0) return false;
  SDL_AudioCVT cvt;
  // Source clips are taken as mono 16-bit samples at their own rate.
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_), rate_) < 0) {
    log_.Debug(std::string("sound: cannot convert clips for this device: ") + SDL_GetError());
    return false;
  }
  Clip converted;
  const int length = static_cast<int>(clip.samples.size() * sizeof(int16_t));
  // SDL converts in place and may need more room than the input: 1000 samples are 2000 bytes, and
  // a `len_mult` of 4 makes the buffer 8000.
  converted.bytes.resize(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(converted.bytes.data(), clip.samples.data(), static_cast<size_t>(length));
  cvt.buf = converted.bytes.data();
  cvt.len = length;
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  converted.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : length));
  converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
  if (!converted.chunk) return false;
  auto it = clips_.find(std::string(name));
  if (it != clips_.end()) {
    // An old clip of this name is replaced only once the new one is ready, so a failed load keeps
    // it. Channels that hold its chunk are halted before it is freed.
    for (int c = 0; c < kVoices; ++c)
      if (Mix_GetChunk(c) == it->second.chunk) Mix_HaltChannel(c);
    Mix_FreeChunk(it->second.chunk);
    clips_.erase(it);
  }
  // The chunk points into `bytes`: moving the vector keeps its buffer.
  clips_.emplace(std::string(name), std::move(converted));
  return true;
}

bool SdlMixerAudio::HasClip(std::string_view name) const { return clips_.count(std::string(name)) > 0; }

platform::VoiceId SdlMixerAudio::Play(std::string_view name, float volume, bool loop) {
  auto it = clips_.find(std::string(name));
  if (it == clips_.end()) return platform::kNoVoice;
  // Channel -1 asks for any free one, and the call fails when all are busy, so a new sound never
  // cuts off a playing one.
  const int channel = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kVoices) return platform::kNoVoice;
  Mix_Volume(channel, MixVolume(volume));
  const platform::VoiceId id = next_++;
  // Overwriting the entry is what makes the channel's previous id stale.
  owners_[static_cast<size_t>(channel)] = id;
  return id;
}

int SdlMixerAudio::ChannelOf(platform::VoiceId voice) const {
  // Unused channels hold kNoVoice too, so without this check it would match one of them.
  if (voice == platform::kNoVoice) return -1;
  for (int c = 0; c < kVoices; ++c)
    if (owners_[static_cast<size_t>(c)] == voice) return c;
  return -1;
}

void SdlMixerAudio::SetVolume(platform::VoiceId voice, float volume) {
  if (const int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixVolume(volume));
}

void SdlMixerAudio::Pause(platform::VoiceId voice) {
  if (const int c = ChannelOf(voice); c >= 0) Mix_Pause(c);
}

void SdlMixerAudio::Resume(platform::VoiceId voice) {
  if (const int c = ChannelOf(voice); c >= 0) Mix_Resume(c);
}

void SdlMixerAudio::Stop(platform::VoiceId voice) {
  if (const int c = ChannelOf(voice); c >= 0) {
    Mix_HaltChannel(c);
    owners_[static_cast<size_t>(c)] = platform::kNoVoice;
  }
}

}  // namespace zt::app
