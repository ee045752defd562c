/*
 * Builds sounds from numbers: Tune and Arpeggio turn semitone steps into lists of timed notes,
 * Render mixes such a list into 16-bit mono samples, and SynthesiseBuiltInClips names the results.
 * Semitones count from A4, and times stay in seconds until Render multiplies them by the sample
 * rate. Nothing is kept between calls and the noise starts from a fixed seed, so the same rate
 * gives the same clips.
 */
#include "core/sound/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zt::core::sound {

namespace {

constexpr float kTwoPi = 6.28318530718f;

enum class Wave { Sine, Soft, Noise };

struct Note {
  float hz;       // start pitch; 0 is a rest
  float start;    // seconds
  float length;   // seconds
  float gain;     // 0..1
  Wave wave = Wave::Soft;
  float toHz = 0.0f;  // pitch at the end (a glide); 0 keeps the start pitch
};

// A semitone above A4 = 440 Hz.
float Pitch(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Takes the phase in radians; `noise` is the caller's generator state, advanced only for
// Wave::Noise. The weights of Soft add up to 1, so it stays within -1..1 before the gain.
float Sample(Wave wave, float phase, uint32_t& noise) {
  switch (wave) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Soft: return 0.75f * std::sin(phase) + 0.2f * std::sin(2.0f * phase) + 0.05f * std::sin(3.0f * phase);
    case Wave::Noise:
      noise = noise * 1664525u + 1013904223u;
      // The shift leaves 24 bits, 0 to 16777215; dividing by 8388608 and taking away 1 gives -1 up
      // to just under 1.
      return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return 0.0f;
}

platform::PcmClip Render(const std::vector<Note>& notes, float seconds, int rate) {
  // Fixes the clip's length: 0.13 s at 22050 Hz is 2866 samples. Whatever a note has beyond that
  // is cut off by the loop below.
  std::vector<float> mix(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
  uint32_t noise = 0x2545F491u;
  for (const Note& n : notes) {
    const size_t first = static_cast<size_t>(n.start * static_cast<float>(rate));
    const size_t count = static_cast<size_t>(n.length * static_cast<float>(rate));
    // 10 ms, but at most a fifth of the note, so a note shorter than 0.05 s still has room to
    // fall.
    const float attack = std::min(0.01f, n.length * 0.2f);
    float phase = 0.0f;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(rate);
      const float along = t / n.length;
      // A short attack and an exponential fall that reaches silence by the note's end.
      const float envelope = (t < attack ? t / attack : 1.0f) * std::exp(-4.0f * along) * (1.0f - along);
      // A glide is linear in hertz: the bubble goes from about 523 to 1047 Hz and passes 785 Hz
      // halfway.
      const float hz = n.toHz > 0.0f ? n.hz + (n.toHz - n.hz) * along : n.hz;
      // Summed step by step because the pitch may change on the way; hz times t would overshoot
      // the end pitch of a glide.
      phase += kTwoPi * hz / static_cast<float>(rate);
      // Keeps the phase small, where a float is precise. One subtraction is enough as long as hz
      // stays below the sample rate.
      if (phase > kTwoPi) phase -= kTwoPi;
      mix[first + i] += n.gain * envelope * Sample(n.wave, phase, noise);
    }
  }
  platform::PcmClip clip;
  clip.sampleRate = rate;
  clip.samples.reserve(mix.size());
  // Overlapping notes can add up to more than 1, so the sum is clipped; 32000 stays inside the
  // 16-bit limit of 32767.
  for (float v : mix) clip.samples.push_back(static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32000.0f));
  return clip;
}

// A melody of semitone steps (99 = rest) over a bass line, one step per `beat` seconds.
std::vector<Note> Tune(const std::vector<int>& melody, const std::vector<int>& bass, float beat, int bassEvery) {
  std::vector<Note> notes;
  // The start comes from the index, so a rest leaves its step silent without moving the later
  // notes.
  for (size_t i = 0; i < melody.size(); ++i)
    if (melody[i] != 99) notes.push_back({Pitch(melody[i]), beat * static_cast<float>(i), beat * 0.95f, 0.32f});
  // Sounds two octaves (24 semitones) below the written step. With bassEvery 4, the bass note at
  // index 3 starts at melody step 12.
  for (size_t i = 0; i < bass.size(); ++i)
    notes.push_back({Pitch(bass[i] - 24), beat * static_cast<float>(i * bassEvery), beat * static_cast<float>(bassEvery) * 0.95f,
                     0.28f, Wave::Sine});
  return notes;
}

// Rising notes one `step` apart, the last held for `last` seconds.
std::vector<Note> Arpeggio(const std::vector<int>& semitones, float step, float last) {
  std::vector<Note> notes;
  for (size_t i = 0; i < semitones.size(); ++i) {
    const bool final = i + 1 == semitones.size();
    // Each note but the last lasts two steps and so overlaps the next. The last of four notes 0.09
    // s apart starts at 0.27 s and, held for 0.3 s, ends at 0.57 s, inside a 0.6 s clip.
    notes.push_back({Pitch(semitones[i]), step * static_cast<float>(i), final ? last : step * 2.0f, 0.35f, Wave::Sine});
  }
  return notes;
}

}  // namespace

std::vector<NamedClip> SynthesiseBuiltInClips(int rate) {
  // C major pentatonic around C5 (3 semitones above A4): a bright, bouncy first track.
  const std::vector<int> melody1 = {3, 7, 10, 12, 10, 7, 5, 99, 5, 7, 10, 7, 5, 3, 0, 99,
                                    3, 5, 7, 10, 12, 15, 12, 10, 7, 10, 7, 5, 3, 99, 3, 99};
  const std::vector<int> bass1 = {3, 3, -2, -2, 0, 0, -2, 3};
  // A calmer second track in A minor.
  const std::vector<int> melody2 = {0, 99, 3, 5, 7, 99, 5, 3, 0, 99, -2, 0, 3, 99, 99, 99,
                                    7, 99, 10, 7, 5, 99, 3, 5, 7, 99, 5, 3, 0, 99, 99, 99};
  const std::vector<int> bass2 = {0, 0, -4, -4, -7, -7, -5, -5};
  const float beat1 = 0.25f, beat2 = 0.34f;

  std::vector<NamedClip> clips;
  // 32 melody steps of 0.25 s make 8 s, and eight bass notes of four steps fill the same 8 s.
  // Changing the length of one list means changing the other and the 32 with it.
  clips.push_back({kBgm1, Render(Tune(melody1, bass1, beat1, 4), beat1 * 32.0f, rate)});
  clips.push_back({kBgm2, Render(Tune(melody2, bass2, beat2, 4), beat2 * 32.0f, rate)});
  clips.push_back({kBubbleClip, Render({{Pitch(3), 0.0f, 0.12f, 0.6f, Wave::Sine, Pitch(15)}}, 0.13f, rate)});
  clips.push_back({"drop", Render({{Pitch(-5), 0.0f, 0.16f, 0.6f, Wave::Sine, Pitch(-17)}}, 0.17f, rate)});
  // The pitch of 1 is not heard, since Noise does not use the phase.
  clips.push_back({"cloud", Render({{1.0f, 0.0f, 0.3f, 0.35f, Wave::Noise}}, 0.31f, rate)});
  clips.push_back({"kiraSound", Render(Arpeggio({15, 19, 22, 27}, 0.08f, 0.4f), 0.65f, rate)});
  clips.push_back({"makeSound", Render({{Pitch(-2), 0.0f, 0.3f, 0.5f, Wave::Soft, Pitch(-4)},
                                        {Pitch(-5), 0.3f, 0.3f, 0.5f, Wave::Soft, Pitch(-7)},
                                        {Pitch(-9), 0.6f, 0.5f, 0.5f, Wave::Soft, Pitch(-14)}},
                                       1.1f, rate)});
  clips.push_back({"button", Render({{Pitch(10), 0.0f, 0.08f, 0.5f, Wave::Sine, Pitch(14)}}, 0.09f, rate)});
  clips.push_back({"error", Render({{Pitch(-14), 0.0f, 0.16f, 0.45f, Wave::Soft}, {Pitch(-18), 0.17f, 0.22f, 0.45f, Wave::Soft}},
                                   0.4f, rate)});
  clips.push_back({"coin", Render({{Pitch(14), 0.0f, 0.08f, 0.4f, Wave::Sine}, {Pitch(19), 0.07f, 0.25f, 0.4f, Wave::Sine}},
                                  0.33f, rate)});
  clips.push_back({"gift", Render(Arpeggio({3, 7, 10, 15}, 0.09f, 0.3f), 0.6f, rate)});
  clips.push_back({"trade_complete", Render(Arpeggio({0, 4, 7, 12, 16}, 0.08f, 0.4f), 0.75f, rate)});
  return clips;
}

}  // namespace zt::core::sound
