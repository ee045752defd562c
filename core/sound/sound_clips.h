// The game's music and effect sounds, synthesised by our own code when the sound starts:
// no recorded asset ships with the game. Each clip is a few notes with an envelope, mixed
// into mono PCM; the music tracks loop seamlessly because every note ends inside its track.
#pragma once

#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace zt::core::sound {

// Clip names the scenes' sound sources use.
inline constexpr std::string_view kBgm1 = "bgm1";
inline constexpr std::string_view kBgm2 = "bgm2";
inline constexpr std::string_view kBubbleClip = "bubble";

struct NamedClip {
  std::string_view name;
  platform::PcmClip clip;
};

// Every built-in clip: the two music tracks and the effects of the title, the match and the
// economy's views.
std::vector<NamedClip> SynthesiseBuiltInClips(int sampleRate = 22050);

}  // namespace zt::core::sound
