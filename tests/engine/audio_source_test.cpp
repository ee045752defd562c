/*
 * Checks how an audio source tracks its play count, playing state, last clip and volume as sounds
 * start, stop, run out or begin on enabling. Each test has its own runtime, and time is advanced
 * only where a clip has to run out.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/runtime.h"

namespace zt::engine {
namespace {

TEST(AudioSource, PlayCountsEveryStartAndAOneShotLeavesTheClipPlaying) {
  Runtime rt;
  AudioSource* src = rt.CreateObject("KiraSound2").AddComponent<AudioSource>();
  src->clip = "kira";
  src->loop = true;
  src->SetVolume(0.5f);
  src->Play();
  // A one-shot's volume is multiplied by the source's, so 0.5 times 0.5 plays at 0.25.
  src->PlayOneShot("pop", 0.5f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->playCount(), 2);
  EXPECT_EQ(src->lastClip(), "pop");
  EXPECT_FLOAT_EQ(src->lastVolume(), 0.25f);
  EXPECT_EQ(src->clip, "kira");
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  src->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(src->volume(), 1.0f);
}

TEST(AudioSource, AClipOfKnownLengthStopsByItselfUnlessItLoops) {
  Runtime rt;
  AudioSource* once = rt.CreateObject("once").AddComponent<AudioSource>();
  AudioSource* looping = rt.CreateObject("looping").AddComponent<AudioSource>();
  for (AudioSource* s : {once, looping}) {
    s->clipLength = 0.5f;
    s->Play();
  }
  // Looping is turned on after Play and still takes effect. The checks fall at 0.4 s and 0.6 s,
  // either side of the 0.5 s length.
  looping->loop = true;
  rt.Advance(0.4f, 0.05f);
  EXPECT_TRUE(once->isPlaying());
  rt.Advance(0.2f, 0.05f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looping->isPlaying());
}

TEST(AudioSource, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  Runtime rt;
  GameObject& go = rt.CreateObject("bgm");
  go.SetActive(false);
  AudioSource* src = go.AddComponent<AudioSource>();
  src->playOnAwake = true;
  EXPECT_EQ(src->playCount(), 0);
  go.SetActive(true);
  EXPECT_EQ(src->playCount(), 1);
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(src->playCount(), 2);
}

}  // namespace
}  // namespace zt::engine
