// Makes the engine's sound sources audible: once a frame it looks at every AudioSource of the
// runtime and plays what they started through the platform audio adapter. A source's own
// clip (Play) holds one voice that follows the source's volume, mute and stop, and loops
// when the source loops; a one-shot is a voice of its own. The sources stay pure data that
// tests read; this is the one place that hands them to a device.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/singleton.h"
#include "platform/audio.h"

namespace zt::core::sound {

class SoundPlayer final : public engine::SingletonComponent<SoundPlayer> {
 public:
  static constexpr std::string_view kInstanceObjectName = "SoundPlayer";

  // Holds `source`'s own voice where it is (the music around a full-screen video).
  void PauseSource(const engine::AudioSource& source);
  void ResumeSource(const engine::AudioSource& source);

  void LateUpdate() override;

 protected:
  void OnInstanceAwake() override;
  void OnInstanceDestroy() override;

 private:
  struct Tracked {
    engine::ObjectRef object;
    int seenPlays = 0;
    platform::VoiceId voice = platform::kNoVoice;
    bool paused = false;
  };

  void Follow(engine::AudioSource& source, Tracked& tracked);
  void StartOwnClip(engine::AudioSource& source, Tracked& tracked);
  void StopVoice(Tracked& tracked);
  platform::VoiceId PlayClip(std::string_view clip, float volume, bool loop);

  // Looked up at each use: the app takes the device away before SDL shuts down.
  platform::Audio* audio();

  std::unordered_map<const engine::AudioSource*, Tracked> tracked_;
  std::unordered_set<std::string> unknownClips_;  // logged once each
};

// The runtime's audio adapter: the registered one, else a recording one registered now.
platform::Audio& AudioOf(engine::Runtime& runtime);
// Registers `audio` as the runtime's adapter and starts the player, which loads the built-in
// clips into it. The app calls it with the device's sound; tests with a recording adapter.
SoundPlayer& EnableSound(engine::Runtime& runtime, std::shared_ptr<platform::Audio> audio);

}  // namespace zt::core::sound
