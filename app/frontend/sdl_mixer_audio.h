// The desktop's sound: platform::Audio on SDL_mixer. Clips become Mix_Chunks of 16-bit PCM
// converted to the device's format; every voice is a mixer channel, remembered with the id
// that started it, so a channel that finished and was reused by another sound is never
// changed through an old id.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

namespace zt::engine {
class Log;
}

namespace zt::app {

class SdlMixerAudio final : public platform::Audio {
 public:
  // Opens the audio device; nullptr (with a log line) when there is none, and the game
  // then runs silent.
  static std::shared_ptr<SdlMixerAudio> Open(engine::Log& log);
  ~SdlMixerAudio() override;

  bool LoadClip(std::string_view name, const platform::PcmClip& clip) override;
  bool HasClip(std::string_view name) const override;
  platform::VoiceId Play(std::string_view clip, float volume, bool loop) override;
  void SetVolume(platform::VoiceId voice, float volume) override;
  void Pause(platform::VoiceId voice) override;
  void Resume(platform::VoiceId voice) override;
  void Stop(platform::VoiceId voice) override;

 private:
  struct Clip {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  explicit SdlMixerAudio(engine::Log& log) : log_(log) {}
  int ChannelOf(platform::VoiceId voice) const;

  engine::Log& log_;
  int rate_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
  std::unordered_map<std::string, Clip> clips_;
  std::vector<platform::VoiceId> owners_;  // the voice each channel last started
  platform::VoiceId next_ = 1;
};

}  // namespace zt::app
