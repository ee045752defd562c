// The device's sound output: clips of mono PCM made playable by name, and voices that play
// them once or in a loop at a volume. The game reaches it only through this header; the
// desktop build plays through SDL_mixer (app/frontend/sdl_mixer_audio.h), tests and headless
// runs through the recording adapter, which keeps what would have been heard.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {

// Mono signed 16-bit samples.
struct PcmClip {
  int sampleRate = 22050;
  std::vector<int16_t> samples;

  float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

using VoiceId = int;  // 0 is no voice
inline constexpr VoiceId kNoVoice = 0;

class Audio {
 public:
  virtual ~Audio() = default;
  // Makes `clip` playable under `name` (replacing an earlier one); false when refused.
  virtual bool LoadClip(std::string_view name, const PcmClip& clip) = 0;
  virtual bool HasClip(std::string_view name) const = 0;
  // Volumes are 0..1 and clamped. kNoVoice for an unknown clip or when no voice is free.
  virtual VoiceId Play(std::string_view clip, float volume, bool loop) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
};

// Keeps every clip and voice, for tests and for runs without sound. A voice that does not
// loop counts as playing until it is stopped: the recording has no clock.
class RecordingAudio final : public Audio {
 public:
  enum class State { Playing, Paused, Stopped };
  struct Voice {
    std::string clip;
    float volume = 0.0f;
    bool loop = false;
    State state = State::Playing;
  };

  bool LoadClip(std::string_view name, const PcmClip& clip) override;
  bool HasClip(std::string_view name) const override;
  VoiceId Play(std::string_view clip, float volume, bool loop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;

  // Every voice ever started, by id (ids count from 1).
  const std::map<VoiceId, Voice>& voices() const { return voices_; }
  const Voice* voice(VoiceId id) const;
  // The voices of `clip` in the order they started.
  std::vector<VoiceId> VoicesOf(std::string_view clip) const;
  const std::map<std::string, PcmClip, std::less<>>& clips() const { return clips_; }

 private:
  std::map<std::string, PcmClip, std::less<>> clips_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace zt::platform
