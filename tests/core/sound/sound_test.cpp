// The sound settings as the device hears them: stored volumes become source volumes, the
// music player keeps one track across scenes, and the sound player hands each source to the
// audio adapter (here the recording one) the way it was started.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/sound/main_sound_script.h"
#include "core/sound/sound_clips.h"
#include "core/sound/sound_player.h"
#include "core/sound/sound_volume.h"
#include "core/sound/sound_volume_adjuster.h"
#include "engine/audio_source.h"
#include "engine/runtime.h"

namespace zt::core::sound {
namespace {

namespace keys = core::keys;
using platform::RecordingAudio;
constexpr float kFrame = 1.0f / 60.0f;

// A phone with in-memory stores and two empty scenes. Loading "Other" is therefore a pure scene
// change: whatever is missing afterwards was removed by the change itself.
struct Device {
  std::unique_ptr<engine::Runtime> rt = CreateDeviceRuntime({.name = "S", .inMemoryStores = true, .withHttp = false});
  // The test keeps its own handle to the recording adapter, so it can read the voices after
  // StartSound has passed the adapter to the runtime.
  std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
  Device() {
    rt->log().SetLevel(engine::LogLevel::Warning);
    rt->RegisterScene("Scene", [](engine::Runtime&) {});
    rt->RegisterScene("Other", [](engine::Runtime&) {});
    rt->LoadSceneNow("Scene");
  }
  platform::Stores& stores() { return StoresOf(*rt); }
  // Kept out of the constructor because the tests of stored volumes and tracks look at the sources
  // alone and need no adapter.
  void StartSound() { EnableSound(*rt, audio); }
  // Sets the source up without playing it. The object belongs to the current scene, so the
  // returned reference must not be used after another scene is loaded.
  engine::AudioSource& Source(const char* name, const char* clip, bool loop = false) {
    auto* source = rt->CreateObject(name).AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = loop;
    return *source;
  }
  // Builds the music object as a scene would, with its source already in place when the script is
  // added. The clip is preset to the first track, so the script has to change it when the second
  // one is stored. Calling this twice gives the duplicate that the second-copy test needs.
  engine::GameObject& MusicObject() {
    engine::GameObject& go = rt->CreateObject("MainSoundScript");
    auto* source = go.AddComponent<engine::AudioSource>();
    source->clip = std::string(kBgm1);
    source->loop = true;
    go.AddComponent<MainSoundScript>();
    return go;
  }
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) rt->Tick(kFrame);
  }
};

// Finite values are clamped to the range 0 to 1, so 1.7 gives 1 and -0.2 gives 0. NaN takes the
// fallback. Negative infinity also takes the fallback, 0.8, and is not clamped to 0 as -0.2 is. In
// the row for positive infinity the fallback is 1, so clamping and falling back give the same
// answer.
TEST(SoundVolume, StoredValuesBecomeSourceVolumes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float stored, fallback, expected;
  } cases[] = {{0.35f, 1.0f, 0.35f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.8f, 1.0f}, {1.7f, 1.0f, 1.0f},
               {-0.2f, 1.0f, 0.0f},  {nan, 0.8f, 0.8f},  {inf, 1.0f, 1.0f},  {-inf, 0.8f, 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_FLOAT_EQ(StoredVolume(c.stored, c.fallback), c.expected);
  }
}

// The first and last rows keep a missing value apart from a stored zero: nothing stored means full
// volume, while a stored 0 means silence.
TEST(SoundVolumeAdjuster, GivesItsSourceTheStoredEffectVolume) {
  const struct {
    bool stored;
    float value, expected;
  } cases[] = {{false, 0.0f, 1.0f}, {true, 0.4f, 0.4f}, {true, 3.0f, 1.0f}, {true, 0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Device d;
    if (c.stored) keys::Write(d.stores(), keys::soundvolume, c.value);
    engine::AudioSource& source = d.Source("Effect", "drop");
    // 0.5 is not the expected value of any row, so an adjuster that did nothing would fail all of
    // them.
    source.SetVolume(0.5f);
    source.gameObject().AddComponent<SoundVolumeAdjuster>();
    d.Frames(1);
    EXPECT_FLOAT_EQ(source.volume(), c.expected);
  }
}

// Track 0 and a negative volume are marks used by this table: the writes below are skipped, and
// the script must fall back to "bgm1" at 0.8.
TEST(MainSoundScript, StartsTheStoredTrackAtTheStoredVolume) {
  const struct {
    int track;  // 0: never chosen
    float bgm;  // below 0: never set
    const char* clip;
    float volume;
  } cases[] = {{0, -1.0f, "bgm1", 0.8f}, {1, 0.3f, "bgm1", 0.3f}, {2, 0.5f, "bgm2", 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    Device d;
    if (c.track) keys::Write(d.stores(), keys::BGMSelect, c.track);
    if (c.bgm >= 0.0f) keys::Write(d.stores(), keys::bgmvolume, c.bgm);
    d.MusicObject();
    d.Frames(1);
    engine::AudioSource* music = MainMusicSource(*d.rt);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip, c.clip);
    EXPECT_FLOAT_EQ(music->volume(), c.volume);
    // The effect volume is written back, so every reader finds it stored.
    EXPECT_TRUE(keys::Has(d.stores(), keys::soundvolume));
    // Reading a key that was not stored can still give a default, so the Has check above is what
    // proves the write; this line adds that the value written is full volume.
    EXPECT_FLOAT_EQ(keys::Read(d.stores(), keys::soundvolume), 1.0f);
  }
}

// The play count is noted before the scene change and compared afterwards. A pointer to the same
// source would not be enough, because a restarted track would keep the same source.
TEST(MainSoundScript, ASecondCopyGoesAndTheFirstPlaysOnAcrossScenes) {
  Device d;
  d.MusicObject();
  d.Frames(1);
  engine::AudioSource* first = MainMusicSource(*d.rt);
  ASSERT_NE(first, nullptr);
  const int plays = first->playCount();
  d.rt->LoadSceneNow("Other");
  // A weak reference, so that the test does not keep the copy alive and can see that the whole
  // object is gone, not just its script.
  const engine::ObjectRef copy = d.MusicObject().weak_from_this();  // the title scene built again
  d.Frames(2);
  EXPECT_TRUE(copy.expired()) << "the second copy went with its whole object";
  EXPECT_EQ(MainMusicSource(*d.rt), first);
  EXPECT_EQ(first->playCount(), plays) << "the music must not restart";
  int musicObjects = 0;
  // Destroyed objects are passed over, so the count holds the live music objects only.
  d.rt->ForEachObject([&](engine::GameObject& go) { musicObjects += go.name() == "MainSoundScript" && !go.destroyed(); });
  EXPECT_EQ(musicObjects, 1);
}

// Follows one voice through its life. Volume, mute, pause and resume must act on the voice that is
// already there, so the same id is checked after each change; only playing a new clip may bring a
// new voice.
TEST(SoundPlayer, TheMusicSourceHoldsOneLoopingVoiceThatFollowsIt) {
  Device d;
  d.StartSound();
  d.MusicObject();
  d.Frames(2);
  std::vector<platform::VoiceId> voices = d.audio->VoicesOf("bgm1");
  ASSERT_EQ(voices.size(), 1u);
  const auto* voice = d.audio->voice(voices[0]);
  EXPECT_TRUE(voice->loop);
  EXPECT_FLOAT_EQ(voice->volume, 0.8f);
  EXPECT_EQ(voice->state, RecordingAudio::State::Playing);

  engine::AudioSource& music = *MainMusicSource(*d.rt);
  music.SetVolume(0.25f);
  d.Frames(1);
  EXPECT_FLOAT_EQ(d.audio->voice(voices[0])->volume, 0.25f);
  // Muting sets the voice's volume to 0 and does not start another voice.
  music.mute = true;
  d.Frames(1);
  EXPECT_FLOAT_EQ(d.audio->voice(voices[0])->volume, 0.0f);
  music.mute = false;

  auto& script = *MainSoundScript::Existing(*d.rt);
  script.PauseBGM();
  d.Frames(1);
  EXPECT_EQ(d.audio->voice(voices[0])->state, RecordingAudio::State::Paused);
  script.UnPauseBGM();
  d.Frames(1);
  EXPECT_EQ(d.audio->voice(voices[0])->state, RecordingAudio::State::Playing);

  // A new track: the old voice ends, one new one starts.
  music.clip = "bgm2";
  // Changing the clip is followed by Play, and one frame later the voice of "bgm1" must be stopped
  // and a single voice of "bgm2" must exist.
  music.Play();
  d.Frames(1);
  EXPECT_EQ(d.audio->voice(voices[0])->state, RecordingAudio::State::Stopped);
  ASSERT_EQ(d.audio->VoicesOf("bgm2").size(), 1u);
  music.Stop();
  d.Frames(1);
  EXPECT_EQ(d.audio->voice(d.audio->VoicesOf("bgm2")[0])->state, RecordingAudio::State::Stopped);
}

// A shot's volume is the source's volume times its own: 0.5 × 0.5 = 0.25. Running two frames after
// one call shows that the shot is not started again on the second frame.
TEST(SoundPlayer, OneShotsPlayOnceAtTheirVolumeAndSilentOrUnknownOnesNotAtAll) {
  Device d;
  d.StartSound();
  engine::AudioSource& effects = d.Source("kiraSound", "kiraSound");
  effects.SetVolume(0.5f);
  d.Frames(1);
  EXPECT_TRUE(d.audio->voices().empty()) << "a source that played nothing is silent";
  effects.PlayOneShot("makeSound", 0.5f);
  d.Frames(2);
  const auto shots = d.audio->VoicesOf("makeSound");
  ASSERT_EQ(shots.size(), 1u) << "one play is one voice, however many frames pass";
  EXPECT_FLOAT_EQ(d.audio->voice(shots[0])->volume, 0.25f);
  EXPECT_FALSE(d.audio->voice(shots[0])->loop);

  effects.Play();
  d.Frames(1);
  EXPECT_EQ(d.audio->VoicesOf("kiraSound").size(), 1u);

  // A muted source starts no voice for a one-shot, unlike the music above, whose running voice
  // stays and drops to volume 0.
  effects.mute = true;
  effects.PlayOneShot("drop");
  engine::AudioSource& unknown = d.Source("Odd", "no-such-clip");
  unknown.Play();
  d.Frames(1);
  EXPECT_TRUE(d.audio->VoicesOf("drop").empty());
  EXPECT_TRUE(d.audio->VoicesOf("no-such-clip").empty());
}

// The loop sits on an ordinary object, which goes with its scene, unlike the music object. A
// looping voice would not end by itself, so it must be stopped when its source disappears. The
// recording adapter keeps stopped voices, so the id can still be looked up.
TEST(SoundPlayer, AVoiceEndsWithItsSourcesObject) {
  Device d;
  d.StartSound();
  engine::AudioSource& loop = d.Source("Loop", "bgm2", true);
  loop.Play();
  d.Frames(1);
  const auto voices = d.audio->VoicesOf("bgm2");
  ASSERT_EQ(voices.size(), 1u);
  d.rt->LoadSceneNow("Other");
  d.Frames(1);
  EXPECT_EQ(d.audio->voice(voices[0])->state, RecordingAudio::State::Stopped);
}

TEST(BuiltInClips, EveryClipTheScenesNameIsAudibleAndTheMusicLoopsWithoutAClick) {
  Device d;
  d.StartSound();
  for (const char* name : {"bgm1", "bgm2", "bubble", "drop", "cloud", "kiraSound", "makeSound", "button", "error", "coin",
                           "gift", "trade_complete"}) {
    SCOPED_TRACE(name);
    // An assertion that ends the test here keeps the next line from using the result of a failed
    // search.
    ASSERT_TRUE(d.audio->HasClip(name));
    const platform::PcmClip& clip = d.audio->clips().find(name)->second;
    int peak = 0;
    // Samples have 16 bits and are widened to int before abs, because -32768 has no positive
    // counterpart in 16 bits. The limits are on that scale: a peak of 3000 is about 9 percent of
    // 32767, and a last sample of 400 about 1 percent.
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "loud enough to hear";
    EXPECT_GT(clip.seconds(), 0.05f) << "long enough to be heard";
    // Every note fades out inside its clip: the loop point and the end of an effect are quiet.
    EXPECT_LT(std::abs(static_cast<int>(clip.samples.back())), 400);
  }
  for (const char* music : {"bgm1", "bgm2"}) EXPECT_GT(d.audio->clips().find(music)->second.seconds(), 5.0f);
}

}  // namespace
}  // namespace zt::core::sound
